/*
 * Tests the chat view in a shown window, over a model whose focus is on the chat: the starters,
 * the field, the working row, the takeaway quote and the scroll to a new question. The tests act
 * through the view or change the ledger beneath it, then compare what is shown with the model's
 * thread. Layout, scrolling and focus settle on the event loop, so events are processed before
 * geometry is read. One test saves pictures instead and is skipped unless an environment variable
 * names a folder.
 */
#include "app/margin/MarginTestSupport.h"

#include "margin/MarginAction.h"
#include "margin/MarginChatView.h"
#include "margin/MarginField.h"
#include "margin/MarginLineView.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Labels.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using Message = MarginThread::Message;

class MarginChatViewTest : public MarginPageTest {
protected:
    // The window owns the chat view as its child and deletes it, so the view is held by a plain
    // pointer. As a member of this class, the window is destroyed before the base class's members,
    // among them the model the view refers to.
    QWidget window;
    MarginChatView* chat = nullptr;

    void SetUp() override {
        // Done ahead of the base set-up, so the fonts are registered before anything there or in
        // the view can ask for them, and only when pictures are wanted.
        if (!qEnvironmentVariableIsEmpty("LUMERA_CARD_SHOTS")) Faces::registerBundledFonts();
        MarginPageTest::SetUp();
        // Set before the view is built, because the column too shows this view only once the focus
        // is on the chat.
        margin->setFocus({MarginFocus::Chat{}});
        chat = new MarginChatView(*margin, &window);
        chat->setGeometry(0, 0, 320, 600);
        window.resize(320, 600);
        window.show();
        QApplication::processEvents();
    }
};

TEST_F(MarginChatViewTest, AnEmptyChatOffersStartersAndAStarterIsTheFirstQuestion) {
    EXPECT_EQ(chat->readLabel()->text(), QStringLiteral("Nothing sent yet"));
    // The label keeps its text as written and only its style turns it into capitals, so text() and
    // the shown form differ.
    EXPECT_EQ(chat->readLabel()->style().shown(chat->readLabel()->text()), QStringLiteral("NOTHING SENT YET"));
    EXPECT_EQ(chat->starters(), (QStringList{QStringLiteral("What have we figured out so far?"),
                                             QStringLiteral("What am I still missing?"),
                                             QStringLiteral("What should I reread?")}));
    // A starter is sent as if it had been typed. Once the thread exists the starters go, and rows
    // found by message id take their place.
    ASSERT_TRUE(chat->pressStarter(QStringLiteral("What am I still missing?")));
    const MarginThread* thread = margin->chatThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->messages.at(0).text, QStringLiteral("What am I still missing?"));
    EXPECT_TRUE(chat->starters().isEmpty());
    EXPECT_NE(chat->messageRow(thread->messages[0].id), nullptr);
    // Read with AI is off here: the question is held with its line and buttons.
    EXPECT_TRUE(waitFor([&] { return chat->holdLine() != nullptr; }));
    EXPECT_EQ(chat->holdLine()->first()->title(), QStringLiteral("Settings"));
}

TEST_F(MarginChatViewTest, TheFieldSendsTrimmedTextClearsABlankOneAndEscapeLeavesItFirst) {
    EXPECT_TRUE(chat->field()->typing()) << "the chat takes the focus when shown";
    QLineEdit* edit = chat->field()->edit();
    // Three spaces trim to nothing: Return empties the field, yet no thread is made.
    QTest::keyClicks(edit, QStringLiteral("   "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(margin->chatThread(), nullptr);

    std::optional<bool> typingAtEscape;
    // The handler runs inside the focus change, so it sees false only if the field gave up the
    // keys before the model moved the focus. It records the first such change alone; later ones
    // find the optional already set.
    QObject::connect(margin.get(), &MarginModel::changed, [&](MarginModel::Field field) {
        if (field == MarginModel::Field::focus && !typingAtEscape) typingAtEscape = chat->field()->typing();
    });
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(typingAtEscape, false);
    EXPECT_EQ(margin->focus(), MarginFocus{});

    margin->setFocus({MarginFocus::Presence{true}});
    // Switched off by hand, so the last check cannot pass on a state left from before. The view is
    // not shown anew here: the field has to take the keys on the model's focus change alone.
    chat->field()->setTyping(false);
    margin->setFocus({MarginFocus::Chat{}});
    EXPECT_TRUE(chat->field()->typing()) << "closing presence back to the chat gives the field the focus";
}

TEST_F(MarginChatViewTest, WhileClaudeAnswersTheWorkingRowStopsTheChatsWork) {
    // The local variable hides the helper of the same name even in its own initializer, so the
    // helper is called through this.
    MarginThread thread = this->thread(MarginThread::Kind::chat, {Message::you("one")});
    thread.range.reset();
    margin->ledger().add(thread);
    std::vector<MarginTask> tasks;
    // No reply is ever delivered for this task, so the chat stays working until stop() ends it.
    margin->ledger().run(thread.id, [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    });
    EXPECT_TRUE(chat->working());
    chat->stop();
    EXPECT_FALSE(chat->working());
}

TEST_F(MarginChatViewTest, TheTakeawayBlockQuotesTheSelectedTakeawaysSentenceOnly) {
    // Built before there are any takeaways and never refreshed by hand, so the checks below also
    // show that it follows the session's changes.
    TakeawaySentence takeaway(*session);
    EXPECT_EQ(takeaway.quoted(), std::nullopt) << "nothing selected";
    const auto& sentences = session->plan().sentences;
    ASSERT_GE(sentences.size(), 2u);
    Salience salience = Salience::empty(session->plan(), QStringLiteral("model"));
    // The first takeaway points at a sentence of the plan, the second at an id the plan does not
    // have: it can be selected but has nothing to quote.
    salience.takeaways = std::vector<Salience::Takeaway>{{QStringLiteral("One."), sentences[1].id()},
                                                         {QStringLiteral("Two."), QStringLiteral("s999999")}};
    session->setSalience(salience);
    const auto last = session->plan().sections.back();
    // Moves to the section's first token, so the session stands inside the section it then
    // finishes.
    session->go(last.tokens.lower);
    session->finishSection(last);
    session->selectTakeaway(0);
    EXPECT_EQ(takeaway.quoted(), session->plan().text(sentences[1]));
    EXPECT_FALSE(takeaway.isHidden());
    // Going from a takeaway with a sentence to one without must drop the old quote, not leave it
    // standing, and an empty block hides itself.
    session->selectTakeaway(1);
    EXPECT_EQ(takeaway.quoted(), std::nullopt) << "its evidence names no sentence of the plan";
    EXPECT_TRUE(takeaway.isHidden());
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

TEST_F(MarginChatViewTest, ANewQuestionComesToTheTopAndItsAnswerFollowsUnderIt) {
    // Low enough for the eight messages below to overflow. Without overflow the scroll bar could
    // not move and its value would stay 0.
    chat->resize(320, 260);
    MarginThread thread = this->thread(MarginThread::Kind::chat, {});
    thread.range.reset();
    for (int i = 0; i < 4; ++i) {
        thread.messages.push_back(Message::you(QStringLiteral("Question %1 about the ledger and its day book?").arg(i)));
        thread.messages.push_back(claudeSays(QStringLiteral("A long answer that takes a few lines of the margin to say what the ledger keeps.")));
    }
    margin->ledger().append(thread);
    QApplication::processEvents();
    std::vector<MarginTask> tasks;
    // The open run keeps the chat working while the next question is typed, so that question is
    // the last message and its id can be read from back().
    margin->ledger().run(thread.id, [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    });
    margin->ledger().type(QStringLiteral("And the journal?"), thread.id);
    const QUuid waiting = margin->chatThread()->messages.back().id;
    // The new row's layout and the scroll that depends on it can take more than one turn of the
    // event loop, so two are run before positions are read.
    QApplication::processEvents();
    QApplication::processEvents();
    QWidget* row = chat->messageRow(waiting);
    ASSERT_NE(row, nullptr);
    EXPECT_GT(chat->conversation()->verticalScrollBar()->value(), 0);
    // The row's top goes to the top of the view unless the content ends too soon. With the row at
    // 500 and a maximum of 700 the bar stands at 500; with a maximum of 430 it stops at 430.
    EXPECT_EQ(chat->conversation()->verticalScrollBar()->value(),
              std::min(row->y(), chat->conversation()->verticalScrollBar()->maximum()));
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

// Pictures of the chat for a person to look at; only with LUMERA_CARD_SHOTS naming a folder.
TEST_F(MarginChatViewTest, Shots) {
    const QString folder = qEnvironmentVariable("LUMERA_CARD_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set LUMERA_CARD_SHOTS to a folder";
    MarginThread thread = this->thread(MarginThread::Kind::chat, {});
    thread.range.reset();
    thread.messages = {Message::you("What have we figured out so far?"),
                       claudeSays(QStringLiteral("The ledger keeps every entry twice, so a slip in the day book shows against the ledger.")),
                       Message::you("What should I reread?")};
    thread.messages[1].read = QStringLiteral("Read sections 1 to 3");
    margin->ledger().append(thread);
    std::vector<MarginTask> tasks;
    // Left open on purpose, so that the pictures show a question still being answered.
    margin->ledger().run(thread.id, [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    });
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        AppearanceState::shared().setTheme(theme);
        window.setAutoFillBackground(true);
        QPalette colors = window.palette();
        // Looked up after the theme is set and again on each pass, so the ground behind the chat
        // matches the theme being drawn.
        colors.setColor(QPalette::Window, Palette::color(Palette::paper));
        window.setPalette(colors);
        chat->setGeometry(20, 16, 300, 460);
        window.resize(340, 490);
        QApplication::processEvents();
        // One picture for each theme, chat-light.png and chat-dark.png, in the named folder.
        window.grab().save(folder + QStringLiteral("/chat-") + theme + QStringLiteral(".png"));
    }
    // The theme is shared by the whole process. Without this, tests that run later would go on in
    // dark, the last theme of the loop.
    AppearanceState::shared().setTheme(QStringLiteral("system"));
}

} // namespace
} // namespace lumera::testing
