#include "Quiz/FakeClaudeProgram.h"
#include "Quiz/QuizTestSupport.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace lumera;
using WriterTest::hit;

namespace {

const QString awsKey = QStringLiteral("AKIAABCDEFGHIJKLMNOP");

using QuizTest::FakeClaudeProgram;

const std::string answered =
    R"({"answerable":true,"sentences":[{"text":"They flood.","cites":[{"passage":"p1","quote":"flood twice a day"}]}],"unsaid":""})";

std::vector<PassageHit> ninePassages() {
    std::vector<PassageHit> passages{hit(1, QStringLiteral("Marshes flood twice a day."))};
    for (int i = 2; i <= 9; ++i) passages.push_back(hit(i, QStringLiteral("Plain %1.").arg(i)));
    return passages;
}

} // namespace

TEST(AnswerRequestRun, ScansOnlyWhatWouldBeSentUnlessConfirmed) {
    struct Case {
        const char* name;
        QString question;
        std::optional<QString> context;
        bool confirmed;
        QString ninth;
        std::optional<QString> blockedAt; // none: answered
    };
    const std::vector<Case> cases{
        {"a credential in the question", "What is " + awsKey + "?", std::nullopt, false, "Plain.",
         QStringLiteral("your question")},
        {"a credential in the context", "Why?", "notes " + awsKey, false, "Plain.",
         QStringLiteral("what goes with it")},
        {"a credential past the passage limit", "Why?", std::nullopt, false, "key " + awsKey,
         std::nullopt},
        {"confirmed: sent without a scan", "What is " + awsKey + "?", std::nullopt, true,
         "Plain.", std::nullopt},
    };
    for (const Case& c : cases) {
        FakeClaudeProgram program(answered);
        std::vector<PassageHit> passages = ninePassages();
        passages[8].text = c.ninth;
        AnswerRequest request(c.question, passages, c.confirmed, QStringLiteral("Asking"),
                              QStringLiteral("m"), true, c.context);
        const std::optional<AnswerPhase> phase = request.run(program.connection());
        ASSERT_TRUE(phase) << c.name;
        if (c.blockedAt) {
            EXPECT_EQ(phase->kind, AnswerPhase::Kind::blocked) << c.name;
            ASSERT_EQ(phase->hits.size(), 1u) << c.name;
            EXPECT_EQ(phase->hits[0].place, *c.blockedAt) << c.name;
            EXPECT_EQ(program.runs(), 0) << c.name;
        } else {
            EXPECT_EQ(phase->kind, AnswerPhase::Kind::answered) << c.name;
            EXPECT_EQ(phase->answer->sentences.size(), 1u) << c.name;
            EXPECT_EQ(program.runs(), 1) << c.name;
        }
    }
}

TEST(AnswerRequestRun, EndsInOnePhaseWithTheReadersSentence) {
    struct Case {
        const char* name;
        std::string reply;
        AnswerPhase::Kind kind;
        QString failure;
    };
    const std::vector<Case> cases{
        {"not answerable", R"({"answerable":false,"sentences":[],"unsaid":""})",
         AnswerPhase::Kind::notFound, {}},
        // The call succeeded: the reader is told what was wrong with the reply.
        {"a passage it was not given",
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p9","quote":"Plain 9."}]}],"unsaid":""})",
         AnswerPhase::Kind::failed, QStringLiteral("Answer not shown: it cited a passage it was not given")},
        {"nothing traced to the passages",
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p1","quote":"words found nowhere"}]}],"unsaid":""})",
         AnswerPhase::Kind::failed, QStringLiteral("Answer not shown: none of it traced back to the passages")},
        {"a reply of the wrong shape", R"({"answer":"free text"})", AnswerPhase::Kind::failed,
         QStringLiteral("The model call failed")},
    };
    for (const Case& c : cases) {
        FakeClaudeProgram program(c.reply);
        AnswerRequest request(QStringLiteral("Why?"), ninePassages(), false, QStringLiteral("Asking"),
                              QStringLiteral("m"), true);
        const std::optional<AnswerPhase> phase = request.run(program.connection());
        ASSERT_TRUE(phase) << c.name;
        EXPECT_EQ(phase->kind, c.kind) << c.name;
        EXPECT_EQ(phase->failure, c.failure) << c.name;
    }
}

TEST(AnswerRequestRun, ACancelledRunReportsNothing) {
    FakeClaudeProgram program(answered, 5);
    AnswerRequest request(QStringLiteral("Why?"), ninePassages(), false, QStringLiteral("Asking"),
                          QStringLiteral("m"));
    CancelToken before;
    before.cancel();
    EXPECT_FALSE(request.run(program.connection(), before));
    EXPECT_EQ(program.runs(), 0);

    CancelToken during;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        during.cancel();
    });
    EXPECT_FALSE(request.run(program.connection(), during));
    canceller.join();
}

TEST(MemoryHoldLines, NameEachHold) {
    EXPECT_EQ(MemoryHolds::line(MemoryHold::aiOff), QStringLiteral("Read with AI is off"));
    EXPECT_EQ(MemoryHolds::line(MemoryHold::nothingConnected), QStringLiteral("Nothing connected"));
    EXPECT_EQ(MemoryHolds::line(MemoryHold::notSignedIn), QStringLiteral("Claude Code is not signed in"));
}
