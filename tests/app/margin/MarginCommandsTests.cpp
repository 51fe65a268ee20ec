/*
 * Tests the margin's commands on the words selected in the page. Explain and draw start a thread
 * at once; ask and change open a box whose draft becomes a thread only when it is sent. The route
 * is off by default here, so what is sent ends as a hold and the thread can be examined without an
 * answer; the reply test puts a small script in its place to have work that is still running.
 * Threads change at once, holds arrive through the event loop.
 */
#include "app/margin/MarginTestSupport.h"

#include "Quiz/QuizTestSupport.h"
#include "Reading/WordDiff.h"
#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

class MarginCommandsTest : public MarginModelTest {
protected:
    void SetUp() override {
        // Typography is shared by the process, so the size is set here and not left to an earlier
        // test, and before the section is opened.
        Typography::shared().setReadingSize(15);
        session->setPaneSize({800, 600});
        session->goToSection(0);
        host.route = MemoryHold::aiOff;
    }
    // Gives a reference into the ledger's list, good only until the threads change. Callers ask
    // again after each step.
    const MarginThread& onlyThread() {
        EXPECT_EQ(margin->ledger().threads().size(), 1u);
        return margin->ledger().threads().front();
    }
};

TEST_F(MarginCommandsTest, CommandsWithoutWordsOrWithTheMarginHiddenOnlyHint) {
    ASSERT_EQ(session->screen(), ReaderSession::Screen::page);
    // Pointers to members let one loop run all four commands. Each must leave exactly one hint,
    // hence the list of four equal strings below.
    for (auto command : {&MarginModel::explain, &MarginModel::draw, &MarginModel::ask,
                         &MarginModel::change})
        (margin.get()->*command)();
    EXPECT_EQ(host.captured, QStringList(4, MarginModel::noWordsHint));

    host.captured.clear();
    display.setShow(MarginShow::off);
    // Words are selected this time, so the hidden margin alone stops the commands. No thread is
    // made and the focus stays empty.
    margin->page().setSelection(wordRange(plan, 3, 5));
    for (auto command : {&MarginModel::explain, &MarginModel::draw, &MarginModel::ask,
                         &MarginModel::change})
        (margin.get()->*command)();
    EXPECT_EQ(host.captured, QStringList(4, MarginModel::hiddenHint));
    EXPECT_TRUE(margin->ledger().threads().empty());
    EXPECT_EQ(margin->focus(), MarginFocus{});
}

TEST_F(MarginCommandsTest, AQuestionIsSentTrimmedKeptAtOnceAndFocused) {
    const WordRange words = wordRange(plan, 3, 5);
    margin->page().setSelection(words);
    margin->ask();
    ASSERT_EQ(margin->focus(), (MarginFocus{MarginFocus::Asking{words, MarginFocus::unplacedY}}))
        << "words without a line on the page place the box at the fallback height";
    // The words have moved into the Asking focus, so the page gives up its selection.
    EXPECT_FALSE(margin->page().selection());
    EXPECT_TRUE(margin->used());
    EXPECT_FALSE(margin->changing());

    margin->setAskDraft(QStringLiteral("   \n"));
    margin->sendAsk();
    EXPECT_TRUE(margin->focus().is<MarginFocus::Asking>()) << "a blank draft keeps the box open";
    EXPECT_TRUE(margin->ledger().threads().empty());

    margin->setAskDraft(QStringLiteral("  why?\n"));
    margin->sendAsk();
    const MarginThread& asked = onlyThread();
    EXPECT_EQ(asked.kind, Kind::ask);
    EXPECT_EQ(asked.range, words);
    ASSERT_EQ(asked.messages.size(), 1u);
    EXPECT_EQ(asked.messages[0].text, QStringLiteral("why?"));
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{asked.id}});
    EXPECT_TRUE(margin->askDraft().isEmpty());
    // Already stored before the hold is waited for: keeping a question does not depend on its
    // being sent.
    EXPECT_EQ(storedThreads().size(), 1u);
    ASSERT_TRUE(waitFor([&] { return holdOf(asked.id).has_value(); }));
    EXPECT_EQ(holdOf(asked.id), MarginHold::blocked(MemoryHold::aiOff));
}

TEST_F(MarginCommandsTest, AChangeAsksAboutTheWholeBlock) {
    const WordRange word = wordRange(plan, 4, 4);
    margin->page().setSelection(word);
    margin->change();
    // The selection is the single word 4, but the command widens it to the whole block. Both the
    // box and the thread made from it must carry the wider range.
    const auto block = wholeBlocks(plan, word);
    ASSERT_TRUE(block);
    ASSERT_TRUE(margin->focus().is<MarginFocus::Asking>());
    EXPECT_EQ(margin->focus().as<MarginFocus::Asking>()->range, *block);
    EXPECT_TRUE(margin->changing());
    margin->setAskDraft(QStringLiteral("Shorter"));
    margin->sendAsk();
    EXPECT_EQ(onlyThread().kind, Kind::change);
    EXPECT_EQ(onlyThread().range, *block);
}

TEST_F(MarginCommandsTest, ExplainAndDrawStartEmptyThreadsKeptOnlyWithTheirReply) {
    for (auto [command, kind] : {std::pair{&MarginModel::explain, Kind::explain},
                                 std::pair{&MarginModel::draw, Kind::draw}}) {
        margin->page().setSelection(wordRange(plan, 3, 5));
        (margin.get()->*command)();
        const MarginThread& started = margin->ledger().threads().back();
        EXPECT_EQ(started.kind, kind);
        EXPECT_TRUE(started.messages.empty());
        EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{started.id}});
    }
    // Neither thread has a message yet, so there is nothing to store until a reply comes.
    EXPECT_TRUE(storedThreads().empty());
    // Each new thread drops the held requests the reader never typed into.
    ASSERT_EQ(margin->ledger().threads().size(), 1u);
    // Draw ran second, so the empty thread dropped is the one explain had started.
    EXPECT_EQ(margin->ledger().threads()[0].kind, Kind::draw);
}

TEST_F(MarginCommandsTest, AReplyRestartsTheThreadsWorkAndABlankOneDoesNothing) {
    MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?"),
                                            claudeSays(QStringLiteral("So."))});
    margin->ledger().append(asked);
    margin->reply(QStringLiteral(" \n "), asked.id);
    // Still the two messages it began with, and no work started.
    EXPECT_EQ(inMargin(asked.id)->messages.size(), 2u);
    EXPECT_EQ(margin->ledger().activityOf(asked.id), nullptr);

    QTemporaryDir programs;
    // The script reads its input to the end and then sleeps for five seconds without answering, so
    // the thread is still working when the next reply is typed.
    QuizTest::writeProgram(programs.filePath("claude"), QStringLiteral("cat > /dev/null\nsleep 5"));
    host.route = ModelConnection::claudeCode({programs.filePath("claude")});
    margin->reply(QStringLiteral(" and then?\n"), asked.id);
    ASSERT_EQ(inMargin(asked.id)->messages.size(), 3u);
    EXPECT_EQ(inMargin(asked.id)->messages[2].text, QStringLiteral("and then?"));
    ASSERT_TRUE(isWorking(asked.id));
    // Copied out first, because the next reply replaces the thread's activity. The copy shares its
    // cancelled state with the running task, so the cancelling can be seen through it.
    const MarginTask first = std::get<MarginThreads::Working>(*margin->ledger().activityOf(asked.id)).task;
    margin->reply(QStringLiteral("and?"), asked.id);
    EXPECT_TRUE(first.isCancelled());
}

TEST_F(MarginCommandsTest, AskingInSpeedReadingWaitsForTheSentenceOnThePage) {
    session->setStyle(ReaderSession::Style::speed);
    session->setPosition(12);
    const auto sentence = plan.sentenceOf(12);
    ASSERT_TRUE(sentence);
    // Speed reading has no page to place the box on, so asking changes the style and remembers the
    // sentence around token 12 as pending. The focus stays empty: the box is not open yet.
    margin->ask();
    EXPECT_EQ(session->style(), ReaderSession::Style::dizera);
    EXPECT_EQ(margin->pendingAsk(), sentence);
    EXPECT_EQ(margin->page().pointerSentence(), sentence);
    EXPECT_EQ(margin->focus(), MarginFocus{});
}

TEST_F(MarginCommandsTest, AskFrameTellsOnlyOfChanges) {
    int told = 0;
    QObject::connect(margin.get(), &MarginModel::changed, [&told](MarginModel::Field field) {
        // The comparison adds 1 or 0, so only changes of the ask frame are counted.
        told += field == MarginModel::Field::askFrame;
    });
    // Of the four calls two are told: clearing what is already clear and repeating the same frame
    // change nothing, so 0 + 1 + 0 + 1 = 2.
    margin->setAskFrame(std::nullopt);
    margin->setAskFrame(QRectF(0, 10, 100, 40));
    margin->setAskFrame(QRectF(0, 10, 100, 40));
    margin->setAskFrame(std::nullopt);
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace lumera::testing
