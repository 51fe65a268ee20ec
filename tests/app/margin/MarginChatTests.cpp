/*
 * Tests the margin's chat in the model, without a view: how a typed message becomes a thread, when
 * it is sent or held, what was read for the last answer, which line heads the margin, and how the
 * chat and presence focuses toggle. The tests drive the model or plant threads in its ledger, and
 * steer sending through the host's route, whose routeAsks count shows that a send was tried.
 * Threads change at once and are checked directly; holds and sends come later from the event loop,
 * so they are polled with waitFor.
 */
#include "app/margin/MarginTestSupport.h"

#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

class MarginChatTest : public MarginModelTest {
protected:
    void SetUp() override {
        // The head line depends on this setting: the credentials test switches it off at its end
        // and expects the line to go.
        settingsFile->setValue("readWithClaude", true);
        session->setPaneSize({800, 600});
        session->goToSection(0);
        // The first page change checks sending; the tests count the requests after it.
        host.routeAsks = 0;
    }
};

TEST_F(MarginChatTest, TheFirstMessageMakesTheChatAndLaterOnesJoinIt) {
    host.route = MemoryHold::aiOff;
    // Blank once trimmed, so no thread is made and the margin does not count as used.
    margin->sendChat(QStringLiteral("  \n"));
    EXPECT_EQ(margin->chatThread(), nullptr);
    EXPECT_FALSE(margin->used());

    margin->sendChat(QStringLiteral(" What is this about? "));
    ASSERT_NE(margin->chatThread(), nullptr);
    const QUuid id = margin->chatThread()->id;
    EXPECT_EQ(margin->chatThread()->kind, MarginThread::Kind::chat);
    // A chat is about no particular words, which is why the tests that build one by hand reset the
    // range the thread helper gives it.
    EXPECT_FALSE(margin->chatThread()->range);
    EXPECT_TRUE(margin->used());
    ASSERT_TRUE(waitFor([&] { return margin->chatHeld().has_value(); }));
    EXPECT_EQ(margin->chatHeld()->text, QStringLiteral("Read with AI is off"));
    EXPECT_EQ(margin->chatWaitingID(), margin->chatThread()->messages[0].id);

    margin->sendChat(QStringLiteral("And then?"));
    EXPECT_EQ(margin->chatThread()->id, id);
    ASSERT_EQ(margin->chatThread()->messages.size(), 2u);
    EXPECT_EQ(margin->lastQuestionID(), margin->chatThread()->messages[1].id);
    // One ask for each message, 1 + 1 = 2: the hold on the first does not keep the second back,
    // unlike work that is still running.
    EXPECT_TRUE(waitFor([&] { return host.routeAsks == 2; })) << "a held chat sends at once";
    const auto kept = storedThreads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].messages.size(), 2u);
}

TEST_F(MarginChatTest, AMessageTypedWhileClaudeWorksWaitsForTheReply) {
    host.route = MemoryHold::aiOff;
    MarginThread chat = thread(MarginThread::Kind::chat, {MarginThread::Message::you("one")});
    chat.range.reset();
    margin->ledger().add(chat);
    std::vector<MarginTask> tasks;
    // The body only records its task and delivers nothing, so the ledger treats the chat as
    // working until a reply is handed in with this same task.
    margin->ledger().run(chat.id, [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    });
    ASSERT_TRUE(margin->chatWorking());
    margin->sendChat(QStringLiteral("two"));
    EXPECT_EQ(tasks.size(), 1u) << "not sent while the first is answered";
    const QUuid second = margin->chatThread()->messages[1].id;

    auto reply = claudeSays(QStringLiteral("One."));
    reply.read = QStringLiteral("Read the gist");
    // The reply goes in after the message it answers, not at the end: [one, two] becomes [one,
    // One., two], which leaves the second message at index 2 and now waiting.
    margin->ledger().deliver(reply, chat.id, tasks[0]);
    ASSERT_EQ(margin->chatThread()->messages.size(), 3u);
    EXPECT_EQ(margin->chatThread()->messages[2].id, second);
    EXPECT_EQ(margin->chatWaitingID(), second);
    EXPECT_EQ(margin->chatRead(), QStringLiteral("Read the gist"));
    EXPECT_TRUE(waitFor([&] { return host.routeAsks == 1; })) << "the waiting message goes out";
}

TEST_F(MarginChatTest, WhatClaudeReadIsTheLastAnswersOnly) {
    EXPECT_EQ(margin->chatRead(), MarginModel::nothingSentYet);
    auto first = claudeSays(QStringLiteral("A."));
    first.read = QStringLiteral("Read 3 passages");
    MarginThread chat = thread(MarginThread::Kind::chat, {MarginThread::Message::you("a"), first,
                                                          MarginThread::Message::you("b"),
                                                          claudeSays(QStringLiteral("B."))});
    chat.range.reset();
    margin->ledger().setThreads({chat});
    // The first answer says what was read, but the last one does not. The older text is not used
    // in its place.
    EXPECT_EQ(margin->chatRead(), MarginModel::nothingSentYet);
    EXPECT_FALSE(margin->chatWaitingID());
}

TEST_F(MarginChatTest, TheHeadLineTellsOfHeldCredentialsUnlessANoteDoes) {
    host.secretHolds[doc.id] = {QStringLiteral("AWS key")};
    ASSERT_TRUE(margin->headLine());
    const MarginLine line = margin->headLine()->line();
    EXPECT_EQ(line.text, QStringLiteral("AWS key in this text. Not sent."));
    EXPECT_EQ(line.first.title, QStringLiteral("Don’t send"));

    // Both answers reach the host with the document's id, one as confirmed and one as declined.
    // The host's hold itself stays, so the head line is still there for the second answer and can
    // return further down.
    margin->answer(MarginLine::Answer::sendAnyway, *margin->headLine());
    EXPECT_EQ(host.confirmed, std::vector<QUuid>{doc.id});
    margin->answer(MarginLine::Answer::dismiss, *margin->headLine());
    EXPECT_EQ(host.declined, std::vector<QUuid>{doc.id});

    const MarginThread held = thread(MarginThread::Kind::ask, {MarginThread::Message::you("why?")});
    margin->ledger().add(held);
    // A note held for the same secret already tells the reader, so the head line gives way until
    // that note is dismissed.
    margin->ledger().apply(MarginThreadState::Held{MarginHold::secret({QStringLiteral("AWS key")})}, held.id);
    EXPECT_FALSE(margin->headLine());
    margin->ledger().dismiss(held.id);
    ASSERT_TRUE(margin->headLine());
    settingsFile->setValue("readWithClaude", false);
    EXPECT_FALSE(margin->headLine());
}

TEST_F(MarginChatTest, ChatAndPresenceToggleBetweenEachOther) {
    struct Case {
        MarginFocus from;
        MarginFocus chat;
        MarginFocus presence;
    };
    const QUuid note = QUuid::createUuid();
    // The flag in Presence remembers where it was opened. From the chat it is true, and toggling
    // presence again leads back to the chat; from the notes it is false and leads back to no
    // focus.
    const std::vector<Case> cases{
        {{}, {MarginFocus::Chat{}}, {MarginFocus::Presence{false}}},
        {{MarginFocus::Chat{}}, {}, {MarginFocus::Presence{true}}},
        {{MarginFocus::Presence{true}}, {}, {MarginFocus::Chat{}}},
        {{MarginFocus::Presence{false}}, {MarginFocus::Chat{}}, {}},
        {{MarginFocus::Note{note}}, {MarginFocus::Chat{}}, {MarginFocus::Presence{false}}},
    };
    for (const Case& c : cases) {
        margin->setFocus(c.from);
        margin->toggleChat();
        EXPECT_EQ(margin->focus(), c.chat);
        // The first toggle has moved the focus, so the starting point is set again before the
        // second.
        margin->setFocus(c.from);
        margin->togglePresence();
        EXPECT_EQ(margin->focus(), c.presence);
    }
}

} // namespace
} // namespace lumera::testing
