#include "ShellTestSupport.h"
#include "Quiz/ModelError.h"
#include "shell/ClaudeWriters.h"

#include <QDir>
#include <QFileDevice>

namespace lumera::testing {
namespace {

// A claude program that notes each run and prints what "reply" holds, exiting with "status".
class FakeClaude {
public:
    explicit FakeClaude(const QString& folder) : folder_(folder) {
        path = folder + "/claude";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "d='%1'\n"
                                  "cat > /dev/null\n"
                                  "echo run >> \"$d/runs\"\n"
                                  "cat \"$d/reply\"\n"
                                  "exit $(cat \"$d/status\" 2>/dev/null || echo 0)\n")
                       .arg(folder)
                       .toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
    void replies(const QByteArray& printed, int status = 0) {
        QFile reply(folder_ + "/reply");
        reply.open(QIODevice::WriteOnly);
        reply.write(printed);
        QFile code(folder_ + "/status");
        code.open(QIODevice::WriteOnly);
        code.write(QByteArray::number(status));
    }
    int runs() const {
        QFile file(folder_ + "/runs");
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    QString path;

private:
    QString folder_;
};

// What the program prints for a structured answer.
QByteArray answered(const QByteArray& json) {
    return R"({"is_error":false,"stop_reason":"end_turn","structured_output":)" + json + "}";
}

const QByteArray onePlannedSection = answered(
    R"({"sections":[{"end":1,"title":"All of it","key_ideas":["Counting words"],"terms":[],"shape":null,"genre":"essay"}]})");

// One paragraph of sentences of ten words each.
QString sentences(int words, const QString& extra = {}) {
    QString text;
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("word%1").arg(i) + (i % 10 == 9 ? QStringLiteral(". ") : " ");
    return text + extra;
}

class ClaudePlans : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QDir(folder.path()).mkdir("claude-home");
        claude = std::make_unique<FakeClaude>(folder.path() + "/claude-home");
        QSettings().setValue("claudeCodePath", claude->path);
        ClaudeWriters::install(*app);
        wait(app->start());
    }

    std::unique_ptr<FakeClaude> claude;
};

TEST_F(ClaudePlans, ThePlannersPlanReachesTheOpenTab) {
    claude->replies(onePlannedSection);
    const auto added = wait(app->library().add(text(sentences(400))));
    wait(app->opening().open(added.entry, true));
    FakeTab* tab = hub.tab(added.entry.document.id);
    ASSERT_TRUE(tab->planPending);
    ASSERT_TRUE(settle([&] { return !tab->receivedPlans.empty(); }));
    ASSERT_TRUE(tab->receivedPlans.front());
    const SectionPlan& plan = *tab->receivedPlans.front();
    ASSERT_EQ(plan.sections.size(), 1u);
    EXPECT_EQ(plan.sections.front().title, "All of it");
    EXPECT_EQ(plan.model, "claude-sonnet-5-5") << "an unknown stored model resolves to the default";
    EXPECT_FALSE(tab->planPending);
    EXPECT_TRUE(app->plans().plansGivenUp().isEmpty());
}

TEST_F(ClaudePlans, OnlyAFinalFailureIsGivenUp) {
    struct Case {
        const char* name;
        QByteArray printed;
        int status;
        bool final;
    };
    const Case cases[] = {
        {"busy", R"({"is_error":true,"api_error_status":429,"result":"Slow down"})", 0, false},
        {"not signed in", R"({"is_error":true,"result":"Not logged in. Please run /login"})", 1,
         false},
        {"refused", R"({"is_error":false,"stop_reason":"refusal","result":""})", 0, true},
        {"unreadable answer", R"({"is_error":false,"result":"sections, roughly"})", 0, true},
        {"a plan that breaks the text wrongly",
         answered(R"({"sections":[{"end":7,"title":"","key_ideas":[],"terms":[],"shape":null,"genre":"essay"}]})"),
         0, true},
    };
    for (const Case& each : cases) {
        claude->replies(each.printed, each.status);
        const int before = claude->runs();
        const auto added = wait(app->library().add(text(sentences(400, each.name))));
        const QUuid id = added.entry.document.id;
        app->plans().planSections(added.entry.document);
        ASSERT_TRUE(settle([&] { return app->plans().plansInFlight().isEmpty(); })) << each.name;
        EXPECT_EQ(app->plans().plansGivenUp().contains(id), each.final) << each.name;
        app->plans().planSections(added.entry.document);
        ASSERT_TRUE(settle([&] { return app->plans().plansInFlight().isEmpty(); })) << each.name;
        EXPECT_EQ(claude->runs() - before, each.final ? 1 : 2)
            << each.name << ": asked again only when it may help";
        EXPECT_FALSE(app->store().loadEntry(id)->document.sectionPlan) << each.name;
    }
}

TEST_F(ClaudePlans, CredentialsHoldTheRequestUntilTheReaderSendsAnyway) {
    claude->replies(onePlannedSection);
    const auto added =
        wait(app->library().add(text(sentences(400, QStringLiteral("Key AKIAIOSFODNN7EXAMPLE.")))));
    const QUuid id = added.entry.document.id;
    app->plans().planSections(added.entry.document);
    ASSERT_TRUE(settle([&] { return app->plans().plansInFlight().isEmpty(); }));
    EXPECT_EQ(claude->runs(), 0) << "nothing left the machine";
    EXPECT_EQ(app->plans().secretHolds().value(id), QStringList{"AWS key"});
    EXPECT_TRUE(app->plans().plansGivenUp().contains(id));

    wait(app->plans().sendAnyway(id));
    ASSERT_TRUE(settle([&] { return app->plans().plansInFlight().isEmpty(); }));
    EXPECT_EQ(claude->runs(), 1) << "sent once the reader confirmed";
    EXPECT_TRUE(app->plans().secretHolds().isEmpty());
    EXPECT_TRUE(settle([&] { return app->store().loadEntry(id)->document.sectionPlan.has_value(); }))
        << "with no tab open the plan goes to the stored document";
}

TEST_F(ClaudePlans, WithoutAProgramNothingIsAskedAndTheTabIsFreed) {
    QSettings().setValue("claudeCodePath", folder.path() + "/missing-claude");
    const auto added = wait(app->library().add(text(sentences(400))));
    wait(app->opening().open(added.entry, true));
    FakeTab* tab = hub.tab(added.entry.document.id);
    ASSERT_TRUE(settle([&] { return app->plans().plansInFlight().isEmpty() && !tab->planPending; }));
    for (const auto& plan : tab->receivedPlans)
        EXPECT_FALSE(plan);
    EXPECT_FALSE(app->plans().plansGivenUp().contains(added.entry.document.id));
    EXPECT_EQ(claude->runs(), 0);
}

// The summaries of the reading sessions.
ReaderMarking::Outcome summarized(const Document& document, const ModelConnection& connection) {
    std::optional<ReaderMarking::Outcome> outcome;
    ClaudeWriters::summarize(document, connection, QStringLiteral("claude-sonnet-5-5"),
                             [&](ReaderMarking::Outcome given) { outcome = std::move(given); });
    EXPECT_TRUE(settle([&] { return outcome.has_value(); }));
    return outcome.value_or(std::exception_ptr());
}

TEST_F(ClaudePlans, TheSummaryWriterAnswersOnTheMainThread) {
    claude->replies(answered(R"({"gist":"Words are counted one by one.","takeaways":[]})"));
    const auto connection = ModelConnection::claudeCode(ClaudeCode{claude->path});
    const auto outcome = summarized(text(sentences(200)), connection);
    ASSERT_TRUE(std::holds_alternative<Salience>(outcome));
    EXPECT_EQ(std::get<Salience>(outcome).gist, "Words are counted one by one.");

    const Document secret = text(sentences(200, QStringLiteral("Key AKIAIOSFODNN7EXAMPLE.")));
    const auto held = summarized(secret, connection);
    ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(held));
    try {
        std::rethrow_exception(std::get<std::exception_ptr>(held));
    } catch (const SecretHeld& error) {
        EXPECT_EQ(error.kinds, std::vector<QString>{"AWS key"});
    } catch (...) {
        ADD_FAILURE() << "held back for its credential";
    }
    EXPECT_EQ(claude->runs(), 1);
    EXPECT_TRUE(std::holds_alternative<Salience>(summarized(secret, connection.confirmingSecrets())))
        << "a confirmed connection sends the text";
}

// The sessions' summaries reach the program the reader chose, and a confirmed document's
// connection carries the confirmation.
TEST_F(ClaudePlans, TheSavedConnectionIsTheReadersProgram) {
    const auto lookedUp = [](bool confirmed) {
        std::optional<std::optional<ModelConnection>> given;
        ClaudeWriters::savedConnection(confirmed, [&](std::optional<ModelConnection> connection) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            given = std::move(connection);
        });
        EXPECT_TRUE(settle([&] { return given.has_value(); }));
        return given.value_or(std::nullopt);
    };
    const auto plain = lookedUp(false);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->claudeCodeProgram());
    EXPECT_EQ(plain->claudeCodeProgram()->executable, claude->path);
    EXPECT_EQ(plain->confirmedInner(), nullptr);
    const auto confirmed = lookedUp(true);
    ASSERT_TRUE(confirmed);
    EXPECT_NE(confirmed->confirmedInner(), nullptr);

    QSettings().setValue("claudeCodePath", folder.path() + "/missing-claude");
    EXPECT_EQ(lookedUp(false), std::nullopt);
}

} // namespace
} // namespace lumera::testing
