/*
 * Tests the state of one margin thread: an optional thread together with an activity, which is
 * working, held or quiet. Each event passed to apply() may change both in place, and the returned
 * effect tells the caller whether the thread is to be saved, removed or left alone. The tests
 * therefore check thread, activity and effect side by side, mostly from several starting
 * activities.
 */
#include "Library/Highlights/MarginThreadFixture.h"
#include "Library/Highlights/MarginThreadState.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

using ThreadState = MarginThreadState;
using Effect = ThreadState::Effect;
using Kind = MarginThread::Kind;

// These three serve as starting activities and as expected results, so their type is the general
// Activity rather than the single alternative.
const ThreadState::Activity working = ThreadState::Working{"Reading"};
const ThreadState::Activity held = MarginHold::unanswered();
const ThreadState::Activity quiet = ThreadState::Quiet{};

// One event of each kind used in these tests. The list is kept by hand: a kind left out here is
// not tried against a state without a thread.
std::vector<ThreadState::Event> everyEvent() {
    return {ThreadState::Typed{"more"}, ThreadState::Held{MarginHold::unanswered()},
            ThreadState::Replied{claude("answer")}, ThreadState::Sent{}, ThreadState::Dismissed{}};
}

} // namespace

TEST(MarginThreadStateTests, WithoutAThreadNothingHappens) {
    for (const ThreadState::Activity& activity : {working, held, quiet})
        for (const ThreadState::Event& event : everyEvent()) {
            // Without a thread the activity must stay too, even for events such as Sent that would
            // otherwise replace it.
            ThreadState state{std::nullopt, activity};
            EXPECT_EQ(state.apply(event), Effect::none);
            EXPECT_EQ(state, (ThreadState{std::nullopt, activity}));
        }
}

TEST(MarginThreadStateTests, AReplyLandsAfterTheFirstWaitingQuestion) {
    struct Case {
        std::vector<QString> before; // "Q…" the reader's, "A…" Claude's
        std::vector<QString> after;
    };
    // A reply goes directly behind the oldest question still waiting, so later questions keep
    // waiting after it. In A0, Q1, Q2, Q3 the last answer is at index 0 and the first waiting
    // question at 1, so R lands at 2. With no question waiting, R goes to the end.
    const std::vector<Case> cases{
        {{"Q1"}, {"Q1", "R"}},
        {{"A0"}, {"A0", "R"}},
        {{"Q1", "Q2"}, {"Q1", "R", "Q2"}},
        {{"A0", "Q1", "Q2", "Q3"}, {"A0", "Q1", "R", "Q2", "Q3"}},
        {{}, {"R"}},
    };
    for (const Case& each : cases) {
        std::vector<MarginThread::Message> messages;
        // The first letter decides the speaker: Q makes a message of the reader's, any other
        // letter one of Claude's.
        for (const QString& text : each.before)
            messages.push_back(text.startsWith('Q') ? you(text) : claude(text));
        ThreadState state{thread(Kind::ask, messages), working};
        EXPECT_EQ(state.apply(ThreadState::Replied{claude("R")}), Effect::save);
        EXPECT_EQ(texts(*state.thread), each.after);
        // The work is over once its reply lands, even when further questions are still waiting.
        EXPECT_EQ(state.activity, quiet);
    }
}

TEST(MarginThreadStateTests, TypingAppendsTheReadersWordsAndKeepsWorkOnItsWay) {
    ThreadState busy{thread(Kind::ask, {you("Q1")}), ThreadState::Working{"Reading"}};
    EXPECT_EQ(busy.apply(ThreadState::Typed{"  and Q2 "}), Effect::save);
    // The typed words are stored with their outer spaces; nothing is trimmed.
    EXPECT_EQ(texts(*busy.thread), (std::vector<QString>{"Q1", "  and Q2 "}));
    EXPECT_EQ(busy.thread->messages.back().who, MarginThread::Message::Who::you);
    // The new message needs an id of its own, different from the one before it.
    EXPECT_NE(busy.thread->messages.back().id, busy.thread->messages.front().id);
    // Typing while work is under way must not cancel it or change its label.
    EXPECT_EQ(busy.activity, (ThreadState::Activity{ThreadState::Working{"Reading"}}));

    // A hold, unlike work, is cleared by typing, and the thread becomes quiet.
    ThreadState waiting{thread(Kind::ask, {you("Q1")}), held};
    EXPECT_EQ(waiting.apply(ThreadState::Typed{"again"}), Effect::save);
    EXPECT_EQ(waiting.activity, quiet);
}

TEST(MarginThreadStateTests, SendingWorksUnderTheThreadsLabel) {
    struct Case {
        Kind kind;
        std::vector<MarginThread::Message> messages;
        QString label;
    };
    // A draw thread works as "Drawing" as long as the reader has not written in it; with a
    // question after the figure it is "Reading". A change thread is "Writing" even though its
    // message is the reader's.
    const std::vector<Case> cases{
        {Kind::draw, {claude("figure")}, "Drawing"},
        {Kind::draw, {}, "Drawing"},
        {Kind::draw, {claude("figure"), you("and this?")}, "Reading"},
        {Kind::change, {you("shorter")}, "Writing"},
        {Kind::ask, {you("why?")}, "Reading"},
        {Kind::chat, {you("hi")}, "Reading"},
    };
    for (const Case& each : cases)
        for (const ThreadState::Activity& activity : {quiet, held, working}) {
            ThreadState state{thread(each.kind, each.messages), activity};
            // Copied first because apply() changes the state in place.
            const MarginThread before = *state.thread;
            // Sending touches only the activity, so there is nothing to save, and the label is set
            // anew from any starting activity.
            EXPECT_EQ(state.apply(ThreadState::Sent{}), Effect::none);
            EXPECT_EQ(state.activity, (ThreadState::Activity{ThreadState::Working{each.label}}));
            EXPECT_EQ(state.thread, before);
        }
}

TEST(MarginThreadStateTests, AHoldChangesOnlyTheActivity) {
    ThreadState state{thread(Kind::ask, {you("Q")}), working};
    const MarginThread before = *state.thread;
    // The reason for the hold lives in the activity and not in the thread, hence no save.
    EXPECT_EQ(state.apply(ThreadState::Held{MarginHold::failed("Offline")}), Effect::none);
    EXPECT_EQ(state.activity, (ThreadState::Activity{MarginHold::failed("Offline")}));
    EXPECT_EQ(state.thread, before);
}

TEST(MarginThreadStateTests, DismissingRemovesOnlyWhatClaudeNeverAnswered) {
    struct Case {
        std::vector<QString> before;
        std::optional<std::vector<QString>> after; // none: the thread is gone
        Effect effect;
    };
    // Dismissing cuts the reader's messages after the last answer. From Q, A, Q2, Q3 the last two
    // go and the rest is saved; Q, A loses nothing, so there is no effect. A thread with no answer
    // at all, an empty one included, is removed whole.
    const std::vector<Case> cases{
        {{"Q"}, std::nullopt, Effect::remove},
        {{}, std::nullopt, Effect::remove},
        {{"Q", "A"}, std::vector<QString>{"Q", "A"}, Effect::none},
        {{"Q", "A", "Q2", "Q3"}, std::vector<QString>{"Q", "A"}, Effect::save},
        {{"A0", "Q1"}, std::vector<QString>{"A0"}, Effect::save},
    };
    for (const Case& each : cases)
        for (const ThreadState::Activity& activity : {quiet, held, working}) {
            std::vector<MarginThread::Message> messages;
            for (const QString& text : each.before)
                messages.push_back(text.startsWith('Q') ? you(text) : claude(text));
            ThreadState state{thread(Kind::ask, messages), activity};
            EXPECT_EQ(state.apply(ThreadState::Dismissed{}), each.effect);
            EXPECT_EQ(state.thread.has_value(), each.after.has_value());
            // After a removal there is no thread to read the texts from.
            if (state.thread) {
                EXPECT_EQ(texts(*state.thread), *each.after);
            }
            // The activity ends quiet in every case, also when the thread itself did not change.
            EXPECT_EQ(state.activity, quiet);
        }
}
