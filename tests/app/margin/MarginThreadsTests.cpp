/*
 * Checks the ledger that keeps a document's margin threads, what each is doing at the moment, and
 * what reaches the store. No real request is made: a test gives run() a piece of work that only
 * records its task, then calls deliver() with that task as an arriving reply would. Memory can be
 * checked at once through the ledger, but saves finish later, so the store is read through
 * storedThreads(), which first waits for the writes to end. Marks that fade are tested by
 * advancing the fixture's clock.
 */
#include "app/margin/MarginTestSupport.h"

namespace lumera::testing {
namespace {

using Who = MarginThread::Message::Who;
using Kind = MarginThread::Kind;

// Work that records its task and ends without an outcome, as a request still out would.
MarginTask::Work recordLedgerTask(std::vector<MarginTask>& tasks) {
    // The vector is captured by reference and must outlive the work. The body reaches its end
    // within run(), so tests can read the recorded task on the next line, while the ledger still
    // counts the thread as working.
    return [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    };
}

bool isWorking(const MarginThreads& ledger, const QUuid& id) {
    // A thread with nothing going on has no activity at all, so the pointer is tested before the
    // variant behind it.
    const auto* activity = ledger.activityOf(id);
    return activity && std::holds_alternative<MarginThreads::Working>(*activity);
}

std::optional<MarginHold> holdOf(const MarginThreads& ledger, const QUuid& id) {
    const auto* activity = ledger.activityOf(id);
    // Idle and working threads both give nullopt; a test that must tell them apart also needs
    // isWorking or activityOf.
    if (!activity || !std::holds_alternative<MarginHold>(*activity))
        return std::nullopt;
    return std::get<MarginHold>(*activity);
}

class MarginThreadsTest : public MarginStoreTest {};

// An id the ledger does not hold must neither start the work nor leave an activity behind that no
// thread would ever clear.
TEST_F(MarginThreadsTest, RunOfAnUnknownThreadStartsNothing) {
    std::vector<MarginTask> tasks;
    ledger->run(QUuid::createUuid(), recordLedgerTask(tasks));
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(ledger->activity().empty());
}

TEST_F(MarginThreadsTest, RunningAgainCancelsTheFirstTaskAndDropsItsLateReply) {
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?")});
    ledger->add(asked);
    std::vector<MarginTask> tasks;
    ledger->run(asked.id, recordLedgerTask(tasks));
    ASSERT_TRUE(isWorking(*ledger, asked.id));
    EXPECT_EQ(std::get<MarginThreads::Working>(*ledger->activityOf(asked.id)).label,
              QStringLiteral("Reading"));
    // The second run takes the place of the first: the old task is cancelled and ended, and the
    // activity now carries the new one.
    ledger->run(asked.id, recordLedgerTask(tasks));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(tasks[0].isCancelled());
    EXPECT_TRUE(tasks[0].hasEnded());
    EXPECT_EQ(std::get<MarginThreads::Working>(*ledger->activityOf(asked.id)).task, tasks[1]);

    // The reply comes with the cancelled task, so it must change nothing: no message, no fresh
    // mark, and the second request still counts as working.
    ledger->deliver(claudeSays(QStringLiteral("Late.")), asked.id, tasks[0]);
    EXPECT_EQ(ledger->thread(asked.id)->messages.size(), 1u);
    EXPECT_TRUE(ledger->fresh().isEmpty());
    EXPECT_TRUE(isWorking(*ledger, asked.id));

    const auto reply = claudeSays(QStringLiteral("Current."));
    // The task in hand is accepted: the message is appended, the activity is cleared and the
    // thread is saved with both messages.
    ledger->deliver(reply, asked.id, tasks[1]);
    ASSERT_EQ(ledger->thread(asked.id)->messages.size(), 2u);
    EXPECT_EQ(ledger->thread(asked.id)->messages[1], reply);
    EXPECT_EQ(ledger->activityOf(asked.id), nullptr);
    const auto kept = storedThreads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].messages.size(), 2u);
}

// A question is the reader's own text and is saved by add(). A request without messages has
// nothing worth keeping yet, so it reaches the store only when deliver() brings its reply. Both
// count as new lines in the margin straight away.
TEST_F(MarginThreadsTest, AddKeepsAQuestionAtOnceAndARequestOnlyWithItsReply) {
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?")});
    const MarginThread explained = thread(Kind::explain);
    ledger->add(asked);
    ledger->add(explained);
    EXPECT_EQ(ledger->newLines(), (QSet<QUuid>{asked.id, explained.id}));
    auto kept = storedThreads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, asked.id);

    std::vector<MarginTask> tasks;
    ledger->run(explained.id, recordLedgerTask(tasks));
    EXPECT_EQ(std::get<MarginThreads::Working>(*ledger->activityOf(explained.id)).label,
              QStringLiteral("Reading"));
    ledger->deliver(claudeSays(QStringLiteral("It means this.")), explained.id, tasks[0]);
    EXPECT_EQ(storedThreads().size(), 2u);
}

// What dismiss() removes depends on whether the thread holds a reply. The first has none and goes
// entirely. The second has question, reply, question, so only the last question goes and 3
// messages become 2, in memory and in the store alike.
TEST_F(MarginThreadsTest, DismissTakesAThreadWithoutReplyAwayAndOnlyTheWaitingQuestionOfOneWithIt) {
    const MarginThread held = thread(Kind::explain);
    const MarginThread answered = thread(Kind::ask, {MarginThread::Message::you("why?"),
                                                     claudeSays(QStringLiteral("Because.")),
                                                     MarginThread::Message::you("and then?")});
    ledger->append(answered);
    ledger->add(held);
    ledger->apply(MarginThreadState::Held{MarginHold::blocked(MemoryHold::aiOff)}, held.id);
    ledger->apply(MarginThreadState::Held{MarginHold::failed(QStringLiteral("Down."))}, answered.id);
    ASSERT_TRUE(holdOf(*ledger, held.id));
    // The single stored thread is the answered one, as the held request has no message to save.
    ASSERT_EQ(storedThreads().size(), 1u);

    ledger->dismiss(held.id);
    ledger->dismiss(answered.id);
    EXPECT_EQ(ledger->thread(held.id), nullptr);
    ASSERT_NE(ledger->thread(answered.id), nullptr);
    EXPECT_EQ(ledger->thread(answered.id)->messages.size(), 2u);
    EXPECT_TRUE(ledger->activity().empty());
    const auto kept = storedThreads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].messages.size(), 2u);
}

TEST_F(MarginThreadsTest, DroppingEmptyHoldsKeepsTheReadersQuestions) {
    const MarginThread empty = thread(Kind::draw);
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?")});
    ledger->add(empty);
    ledger->add(asked);
    // Both threads get the same kind of hold, so only their messages can decide which one
    // dropEmptyHolds() removes. The question keeps its hold too.
    for (const auto& id : {empty.id, asked.id})
        ledger->apply(MarginThreadState::Held{MarginHold::blocked(MemoryHold::notSignedIn)}, id);
    ledger->dropEmptyHolds();
    EXPECT_EQ(ledger->thread(empty.id), nullptr);
    ASSERT_NE(ledger->thread(asked.id), nullptr);
    EXPECT_TRUE(holdOf(*ledger, asked.id));
}

TEST_F(MarginThreadsTest, ARepliesMarksLastFourSecondsEachOnItsOwnTimer) {
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?"),
                                                  MarginThread::Message::you("and?")});
    std::vector<QUuid> replied;
    ledger->setOnReply([&replied](const QUuid& id) { replied.push_back(id); });
    ledger->add(asked);
    std::vector<MarginTask> tasks;
    ledger->run(asked.id, recordLedgerTask(tasks));
    const auto first = claudeSays(QStringLiteral("One."));
    ledger->deliver(first, asked.id, tasks[0]);
    EXPECT_EQ(replied, std::vector<QUuid>{asked.id});
    EXPECT_TRUE(ledger->fresh().contains(first.id));

    // Timeline in seconds: the first reply is marked at 0 and the second at 2. At 4.1 the first
    // mark has run out and the second has not; at 6.1 both are gone. Marking the thread again at 2
    // must not lengthen the first mark.
    time->advance(2);
    ledger->markFresh(*ledger->thread(asked.id));
    const auto second = claudeSays(QStringLiteral("Two."));
    ledger->deliver(second, asked.id, tasks[0]);
    time->advance(2.1);
    EXPECT_FALSE(ledger->fresh().contains(first.id));
    EXPECT_TRUE(ledger->fresh().contains(second.id));
    EXPECT_FALSE(ledger->newLines().contains(asked.id)); // the first timer takes the line
    time->advance(2);
    EXPECT_FALSE(ledger->fresh().contains(second.id));
}

TEST_F(MarginThreadsTest, StoppingAllWorkHoldsOrDropsAsAsked) {
    for (const bool holding : {true, false}) {
        SCOPED_TRACE(holding);
        // A new ledger for each round, so no activity from the holding round is left in the other.
        ledger = std::make_unique<MarginThreads>([this] { return &host; }, time);
        const MarginThread working = thread(Kind::ask, {MarginThread::Message::you("why?")});
        const MarginThread held = thread(Kind::ask, {MarginThread::Message::you("how?")});
        ledger->add(working);
        ledger->add(held);
        std::vector<MarginTask> tasks;
        ledger->run(working.id, recordLedgerTask(tasks));
        ledger->apply(MarginThreadState::Held{MarginHold::failed(QStringLiteral("No."))}, held.id);

        // Only running work is stopped and returned, hence one task for two threads. The earlier
        // failure is cleared in both rounds; the flag decides only whether the interrupted thread
        // is held as unanswered or left without activity.
        const auto stopped = ledger->stopAll(holding);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_TRUE(stopped[0].isCancelled());
        EXPECT_EQ(holdOf(*ledger, held.id), std::nullopt);
        if (holding)
            EXPECT_EQ(holdOf(*ledger, working.id), MarginHold::unanswered());
        else
            EXPECT_TRUE(ledger->activity().empty());
        // Called for its wait alone: this round's saves finish before the ledger is replaced or
        // the test ends.
        storedThreads();
    }
}

// One thread for each case: the first ends with the reader's question and is held, the second also
// does but has a request running, and the third ends with a reply, so there is nothing to hold.
TEST_F(MarginThreadsTest, HoldUnansweredSparesThreadsInHand) {
    const MarginThread left = thread(Kind::ask, {MarginThread::Message::you("why?")});
    const MarginThread busy = thread(Kind::chat, {MarginThread::Message::you("hi")});
    const MarginThread done = thread(Kind::ask, {MarginThread::Message::you("what?"),
                                                 claudeSays(QStringLiteral("That."))});
    ledger->setThreads({left, busy, done});
    std::vector<MarginTask> tasks;
    ledger->run(busy.id, recordLedgerTask(tasks));
    ledger->holdUnanswered();
    EXPECT_EQ(holdOf(*ledger, left.id), MarginHold::unanswered());
    EXPECT_TRUE(isWorking(*ledger, busy.id));
    EXPECT_EQ(ledger->activityOf(done.id), nullptr);
    EXPECT_EQ(holdOf(*ledger, left.id)->line().text, QStringLiteral("Not answered."));
}

TEST_F(MarginThreadsTest, AFailedSaveTellsTheReaderAndAGoneHostSavesNothing) {
    MarginThread elsewhere = thread(Kind::ask, {MarginThread::Message::you("why?")});
    elsewhere.documentID = QUuid::createUuid(); // not in the library
    ledger->add(elsewhere);
    // Waits for the failed write, as the announcement comes only with its outcome. The message
    // begins with the fixed text and goes on after it, and the thread stays in memory although it
    // was not saved.
    storedThreads();
    ASSERT_EQ(host.announced.size(), 1);
    EXPECT_TRUE(host.announced[0].startsWith(MarginThreads::couldNotSave));
    EXPECT_GT(host.announced[0].size(), MarginThreads::couldNotSave.size());
    EXPECT_NE(ledger->thread(elsewhere.id), nullptr);

    // From here the ledger's host lookup returns null. The new question must be neither stored nor
    // announced as a failure, so the count stays at 1.
    hostGone = true;
    ledger->add(thread(Kind::ask, {MarginThread::Message::you("how?")}));
    EXPECT_TRUE(storedThreads().empty());
    EXPECT_EQ(host.announced.size(), 1);
}

TEST_F(MarginThreadsTest, SettlingMovesThreadsWhoseWordsStillStandAndLeavesLostOnes) {
    // Words 130 to 132 lie beyond the first block and survive the edit below, while words 3 to 5
    // are inside it and vanish.
    const MarginThread moved = thread(Kind::ask, {MarginThread::Message::you("why?")}, 130, 132);
    const MarginThread lost = thread(Kind::ask, {MarginThread::Message::you("how?")}, 3, 5);
    ledger->add(moved);
    ledger->add(lost);
    storedThreads();

    Document edited = doc;
    edited.blocks.edit().erase(edited.blocks.edit().begin()); // the first block's words are gone
    // The new block is much shorter than the one it replaces, so all later words shift and the
    // surviving thread needs a new range.
    edited.blocks.edit().insert(
        edited.blocks.edit().begin(),
        paragraph(QStringLiteral("b9"), QStringLiteral("A new opening line.")));
    const ReadingPlan after(edited, sectionSizes, true);
    ledger->settle(after);

    // The expected place comes from the range's own settled(). It must hold a value, or the next
    // check could pass by comparing two empty ranges.
    const auto settled = moved.range->settled(after);
    ASSERT_TRUE(settled);
    EXPECT_EQ(ledger->thread(moved.id)->range, settled);
    EXPECT_EQ(ledger->thread(lost.id)->range, lost.range);
    // Settling has to reach the store as well, with the lost thread keeping its old range there.
    for (const auto& kept : storedThreads())
        EXPECT_EQ(kept.range, kept.id == moved.id ? settled : lost.range);
}

} // namespace
} // namespace lumera::testing
