#include "app/margin/MarginTestSupport.h"

#include "Model/Salience.h"
#include "Quiz/FakeClaudeProgram.h"
#include "margin/MarginReads.h"
#include "reader/ReaderMarking.h"

namespace lumera::testing {
namespace {

using QuizTest::FakeClaudeProgram;

class MarginReadsTest : public MarginPageTest {
protected:
    void SetUp() override {
        MarginPageTest::SetUp();
        settingsFile->setValue("readWithClaude", true);
        display.setSpeak(MarginSpeak::reads);
    }
    MarginReads& reads() { return margin->reads(); }
    QString sectionKey() { return *Salience::key(session->plan().sections[0], session->plan()); }

    // Two notes on the first two sentences of the section, the second quoting words its
    // sentence does not hold.
    std::string notesReply(bool secondFits = false) {
        const ReadingPlan& plan = session->plan();
        const auto& sentences = plan.sentences;
        const auto firstWords = [](const QString& text) { return text.section(' ', 0, 1); };
        Json notes = Json::array();
        notes.push_back({{"kind", "key"},
                         {"sentence", sentences[0].id().toStdString()},
                         {"quote", firstWords(plan.text(sentences[0])).toStdString()},
                         {"text", "The rest rests on this."}});
        notes.push_back({{"kind", "check"},
                         {"sentence", sentences[1].id().toStdString()},
                         {"quote", secondFits ? firstWords(plan.text(sentences[1])).toStdString()
                                              : "no such words"},
                         {"text", "Worth checking."}});
        return Json{{"notes", notes}}.dump();
    }
    std::vector<MarginThread> readThreads() {
        std::vector<MarginThread> found;
        for (const auto& thread : margin->ledger().threads())
            if (thread.kind == MarginThread::Kind::read)
                found.push_back(thread);
        return found;
    }
};

TEST_F(MarginReadsTest, RestingOnASpotAsksTheSectionOnceAndItsNotesLand) {
    FakeClaudeProgram claude(notesReply());
    host.route = claude.connection();
    reads().update();
    EXPECT_EQ(reads().waiting(), std::optional<QString>(sectionKey()));
    EXPECT_TRUE(reads().isReading());
    time->advance(0.3);
    reads().update();
    time->advance(0.2);
    EXPECT_EQ(claude.runs(), 0) << "an update at the same spot leaves the wait running";
    time->advance(0.2);
    ASSERT_TRUE(waitFor([&] { return !readThreads().empty() && reads().requested().empty(); }, 20000));
    EXPECT_EQ(claude.runs(), 1);
    const auto threads = readThreads();
    ASSERT_EQ(threads.size(), 1u) << "a note quoting words its sentence lacks is dropped";
    EXPECT_EQ(threads.front().guide, std::optional(MarginThread::Guide::key));
    EXPECT_EQ(threads.front().messages.front().sentences.front().text, QStringLiteral("The rest rests on this."));
    const auto salience = session->currentSalience();
    ASSERT_TRUE(salience);
    EXPECT_TRUE(salience->isReadAlong(sectionKey())) << "the section is marked read along";
    EXPECT_EQ(storedThreads().size(), 1u);

    margin->resetForMove();
    reads().update();
    time->advance(1);
    EXPECT_EQ(reads().waiting(), std::nullopt) << "a section read along is never asked again";
    EXPECT_EQ(claude.runs(), 1);
}

TEST_F(MarginReadsTest, AHeldGateShowsItsLineAndNotNowStopsReadingAlong) {
    host.route = MemoryHold::aiOff;
    reads().setSpeak(MarginSpeak::reads);
    ASSERT_TRUE(waitFor([&] { return reads().blocked().has_value(); }));
    const auto line = reads().blockedLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, QStringLiteral("Read with AI is off"));

    reads().answerBlocked(MarginLine::Answer::settings);
    EXPECT_EQ(host.settingsShown, QStringList{QStringLiteral("agents")});
    EXPECT_EQ(display.speak(), MarginSpeak::ask);
    EXPECT_EQ(reads().blockedLine(), std::nullopt);
}

TEST_F(MarginReadsTest, HidingTheMarginStopsTheRequestAndLetsTheSectionBeAskedAgain) {
    FakeClaudeProgram claude(notesReply(), 5);
    host.route = claude.connection();
    reads().update();
    time->advance(reads().restSeconds);
    ASSERT_TRUE(waitFor([&] { return !reads().requested().empty(); }));
    EXPECT_TRUE(reads().asked().contains(sectionKey()));
    margin->setShow(MarginShow::off);
    EXPECT_TRUE(reads().requested().empty());
    EXPECT_FALSE(reads().asked().contains(sectionKey()));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(readThreads().empty()) << "a stopped request lands nothing";
}

// The first section holds a credential.
Document withKey() {
    Document made = blocksOf(3, 650);
    QString& text = made.blocks.edit().front().runs.front().text;
    text = QStringLiteral("The key AKIAABCDEFGHIJKLMNOP opens it. ") + text;
    return made;
}

class MarginReadsKeyTest : public MarginReadsTest {
protected:
    MarginReadsKeyTest() {
        doc = withKey();
        entry = stored(doc);
        plan = ReadingPlan(doc, sectionSizes, true);
        session = openWithHost();
        margin = std::make_unique<MarginModel>(*session, display);
    }
};

TEST_F(MarginReadsKeyTest, ASectionHeldForACredentialIsAskedAgainOnceSentAnyway) {
    FakeClaudeProgram claude(notesReply());
    host.route = claude.connection();
    reads().update();
    time->advance(reads().restSeconds);
    ASSERT_TRUE(waitFor([&] { return reads().heldBack().contains(sectionKey()); }, 20000))
        << "runs " << claude.runs() << " asked " << reads().asked().size() << " requested "
        << reads().requested().size() << " threads " << readThreads().size() << " waiting "
        << reads().waiting().value_or("none").toStdString() << " key " << sectionKey().toStdString();
    EXPECT_EQ(claude.runs(), 0) << "nothing was sent";
    ASSERT_EQ(host.holds.size(), 1u);
    EXPECT_EQ(host.holds.front().second, doc.id);
    waitFor([&] { return reads().requested().empty(); });
    reads().update();
    time->advance(1);
    EXPECT_EQ(claude.runs(), 0) << "a held section waits for the reader";

    session->marking().forgetHeld(); // as the app model's "Send anyway" does first
    reads().releaseHeld();
    time->advance(reads().restSeconds);
    ASSERT_TRUE(waitFor([&] { return !readThreads().empty(); }, 20000));
    EXPECT_EQ(claude.runs(), 1);
    EXPECT_TRUE(claude.input().contains("AKIAABCDEFGHIJKLMNOP")) << "sent as the reader allowed";
    EXPECT_TRUE(reads().heldBack().isEmpty());
}

} // namespace
} // namespace lumera::testing
