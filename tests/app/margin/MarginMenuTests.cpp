/*
 * Drives the selection menu and the ask box with real clicks, keys and screen reader presses, and
 * reads the outcome from the margin: its focus, its drafts and the threads in its ledger. A test
 * selects words, puts the margin in the matching focus and then builds the view, because the view
 * acts on what the margin holds at that time. No overlay runs here, so a view outlives a focus
 * change unless the test deletes it; one test copies the overlay's way of dropping views at once.
 * The ledger keeps its threads throughout a test, so counts add up.
 */
#include "Reading/WordDiff.h"
#include "app/margin/MarginTestSupport.h"
#include "app/style/ClimbedKeys.h"
#include "canvas/PageSelection.h"
#include "margin/MarginAskBox.h"
#include "margin/MarginMenu.h"
#include "margin/MarginMenuRow.h"
#include "style/Pressable.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

// The floating views stand in a window of their own, as the overlay puts them in the hub's.
class MarginFloatTest : public MarginPageTest {
protected:
    QWidget window;

    // The window must be active before a view appears, because Qt gives keyboard focus only to
    // widgets in the active window and several tests check hasFocus.
    void SetUp() override {
        MarginPageTest::SetUp();
        host.route = MemoryHold::aiOff;
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The interface size is shared by the whole process, and two tests change it.
    void TearDown() override { Typography::shared().setInterfaceSize(13); }

    // Builds the view as a child of the window, which then owns it, and calls appear only after
    // position and size are set. expandedTo takes the larger value in each direction, so a hint of
    // 228 by 172 would become a request for 320 by 172.
    template <class View> View* shown(QPoint at = {640, 120}) {
        auto* view = new View(*margin, &window);
        view->placeAt(at);
        view->resize(view->sizeHint().expandedTo(QSize(320, 0)));
        view->appear();
        QCoreApplication::processEvents();
        return view;
    }
    void select() { margin->page().setSelection(wordRange(plan, 3, 5)); }
    void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(MarginFloatTest, TheMenuListsItsRowsInOrderAtItsFixedSize) {
    auto* menu = shown<MarginMenu>();
    // The helper asked for a width of at least 320, so 228 shows that the menu holds on to its own
    // size. Five rows of 31 and the 9 for the divider take up 164 of the 172.
    EXPECT_EQ(menu->size(), QSize(228, 172));
    const std::vector<std::pair<QString, QString>> expected{
        {"Explain", "E"}, {"Ask", "Q"}, {"Visualize", "V"}, {"Change", "W"}, {"Highlight", "H"}};
    ASSERT_EQ(menu->rows().size(), expected.size());
    // Starting at -1 lets the first row sit at the very top, at 0; after that each row must be
    // lower than the one before.
    int lastTop = -1;
    for (size_t i = 0; i < expected.size(); ++i) {
        const MarginMenuRow* row = menu->rows()[i];
        EXPECT_EQ(row->title(), expected[i].first);
        EXPECT_EQ(row->key(), expected[i].second);
        EXPECT_EQ(row->accessibleDescription(), "Key " + expected[i].second);
        EXPECT_EQ(row->height(), 31);
        EXPECT_GT(row->y(), lastTop);
        lastTop = row->y();
        EXPECT_EQ(row->focusPolicy(), Qt::NoFocus) << "Tab never lands on a row";
    }
    EXPECT_EQ(menu->rows()[4]->y() - menu->rows()[3]->y(), 31 + 9) << "the divider's room";
    EXPECT_EQ(menu->accessibleName(), "Selection");
    EXPECT_TRUE(menu->hasFocus()) << "the keys reach the menu as soon as it shows";

    EXPECT_EQ(MarginMenuRow::titleStyle().size, 15);
    EXPECT_EQ(MarginMenuRow::titleStyle().line, 20);
    // The title is 2 larger than the interface size, 13 + 2 = 15 and 16 + 2 = 18, and it must
    // follow a change made while the menu is already showing.
    Typography::shared().setInterfaceSize(16);
    EXPECT_EQ(MarginMenuRow::titleStyle().size, 18);
    EXPECT_EQ(MarginMenuRow::titleStyle().line, 25);
}

// An ASSERT inside a check leaves just that lambda, so the loop still goes on to the remaining
// rows. Threads from earlier rows stay in the ledger, which is why the checks look at the last
// one.
TEST_F(MarginFloatTest, EachRowReachesItsOperationOnTheSelectedWords) {
    struct Case {
        int row;
        std::function<void(const MarginFloatTest&)> check;
    };
    const WordRange words = wordRange(plan, 3, 5);
    const std::vector<Case> cases{
        {0,
         [&](const MarginFloatTest&) {
             ASSERT_FALSE(margin->ledger().threads().empty());
             EXPECT_EQ(margin->ledger().threads().back().kind, Kind::explain);
             EXPECT_EQ(margin->ledger().threads().back().range, words);
         }},
        {1,
         [&](const MarginFloatTest&) {
             ASSERT_TRUE(margin->focus().is<MarginFocus::Asking>());
             EXPECT_EQ(margin->focus().as<MarginFocus::Asking>()->range, words);
             EXPECT_FALSE(margin->changing());
         }},
        {2,
         [&](const MarginFloatTest&) {
             ASSERT_FALSE(margin->ledger().threads().empty());
             EXPECT_EQ(margin->ledger().threads().back().kind, Kind::draw);
         }},
        {3,
         [&](const MarginFloatTest&) {
             ASSERT_TRUE(margin->focus().is<MarginFocus::Asking>());
             // Change works on whole blocks, so the range grows from the selected words to the
             // blocks that contain them, while Ask keeps the words as they are.
             EXPECT_EQ(margin->focus().as<MarginFocus::Asking>()->range, wholeBlocks(plan, words));
             EXPECT_TRUE(margin->changing());
         }},
        {4,
         [&](const MarginFloatTest&) {
             ASSERT_EQ(host.toggled.size(), 1u);
             EXPECT_EQ(host.toggled[0].at(0).words, words);
         }},
    };
    for (const Case& c : cases) {
        // The row before may have left a box or a note in focus. Clearing comes first and
        // selecting second, so that the new selection is there when the menu opens.
        margin->clearFocus();
        select();
        margin->setFocus({MarginFocus::Menu{120}});
        auto* menu = shown<MarginMenu>();
        MarginMenuRow* row = menu->rows()[size_t(c.row)];
        // Between the title and the key letter: the whole row takes the click.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
        settle();
        SCOPED_TRACE(row->title().toStdString());
        c.check(*this);
        // The menu stays until the check is done because the trace reads its row title; deleting
        // it then keeps old menus from piling up in the window.
        delete menu;
    }
}

TEST_F(MarginFloatTest, TheKeysChooseAndRunARowAndEscapeClosesTheMenu) {
    select();
    margin->setFocus({MarginFocus::Menu{120}});
    auto* menu = shown<MarginMenu>();
    // -1 means that no row is chosen. From there the keys go up to 4, down past the end to 0, and
    // down again to 1, which is Ask.
    EXPECT_EQ(menu->current(), -1);
    QTest::keyClick(menu, Qt::Key_Up);
    EXPECT_EQ(menu->current(), 4) << "up from nothing chooses the last row";
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->current(), 0) << "the arrows wrap around";
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_TRUE(menu->rows()[1]->isWashed());
    EXPECT_FALSE(menu->rows()[0]->isWashed());
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    EXPECT_TRUE(margin->focus().is<MarginFocus::Asking>()) << "Return ran Ask";

    // The same menu object is used again after Ask has run, so it must still take keys once the
    // focus returns to it. Ask opened a box without starting a thread, hence the single thread
    // after V.
    select();
    margin->setFocus({MarginFocus::Menu{120}});
    QTest::keyClick(menu, Qt::Key_V);
    settle();
    ASSERT_EQ(margin->ledger().threads().size(), 1u);
    EXPECT_EQ(margin->ledger().threads()[0].kind, Kind::draw) << "a row's letter runs it";

    select();
    margin->setFocus({MarginFocus::Menu{120}});
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_FALSE(margin->page().selection());
}

// The view is deleted inside the changed signal, while its own key or mouse handler is still
// running. After it moves the focus, a handler must therefore not touch the view or its members
// again. Using deleteLater here would hide such a mistake.
TEST_F(MarginFloatTest, TheOverlayMayDropAViewTheMomentTheFocusChanges) {
    // As the overlay does: the view goes as soon as the focus moves off it.
    const auto dropOnFocus = [this](QWidget* view) {
        QPointer<QWidget> guarded(view);
        // Passing the view as context ends the connection when the view dies, and the QPointer
        // turns null at the same moment, so a second focus change can't delete it twice.
        QObject::connect(margin.get(), &MarginModel::changed, view,
                         [guarded](MarginModel::Field f) {
                             if (f == MarginModel::Field::focus && guarded) delete guarded.data();
                         });
        return guarded;
    };
    select();
    margin->setFocus({MarginFocus::Menu{120}});
    QPointer<QWidget> menu = dropOnFocus(shown<MarginMenu>());
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(menu);

    select();
    margin->setFocus({MarginFocus::Menu{120}});
    auto* clicked = shown<MarginMenu>();
    menu = dropOnFocus(clicked);
    // The row is a child of the menu, so it is destroyed in the middle of its own click. The raw
    // pointer is not used after this line.
    QTest::mouseClick(clicked->rows()[1], Qt::LeftButton);
    settle();
    EXPECT_FALSE(menu);
    EXPECT_TRUE(margin->focus().is<MarginFocus::Asking>());

    // The click on Ask has already put the margin in the asking focus, so the box can be shown
    // directly. Sending the question moves the focus on, and that drops the box.
    auto* box = shown<MarginAskBox>();
    QPointer<QWidget> boxGone = dropOnFocus(box);
    QTest::keyClicks(box->field(), "and this?");
    QTest::keyClick(box->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(boxGone);
    EXPECT_FALSE(margin->askFrame()) << "a dropped box leaves no frame behind";
}

TEST_F(MarginFloatTest, AScreenReaderHearsMenuItemsAndCanPressThem) {
    select();
    margin->setFocus({MarginFocus::Menu{120}});
    auto* menu = shown<MarginMenu>();
    // Qt owns the interface it returns, so the test must not delete it. The press goes through the
    // accessibility action and not through a mouse event, and must end in the same explain thread.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(menu->rows()[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::MenuItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Explain");
    EXPECT_EQ(row->text(QAccessible::Description), "Key E");
    ASSERT_TRUE(row->actionInterface());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    ASSERT_EQ(margin->ledger().threads().size(), 1u);
    EXPECT_EQ(margin->ledger().threads()[0].kind, Kind::explain);
}

class AskBoxTest : public MarginFloatTest {
protected:
    // Skips the menu: the words are selected first because ask and change start from the
    // selection. It checks with EXPECT since an ASSERT can't be used in a function that returns a
    // value.
    MarginAskBox* openBox(bool changing) {
        select();
        changing ? margin->change() : margin->ask();
        EXPECT_TRUE(margin->focus().is<MarginFocus::Asking>());
        return shown<MarginAskBox>();
    }
};

TEST_F(AskBoxTest, AskAndChangeShowTheirPromptAndOnlyChangeOffersSuggestions) {
    auto* box = openBox(false);
    EXPECT_EQ(box->field()->placeholderText(), "Ask about this");
    EXPECT_EQ(box->field()->accessibleName(), "Ask about this");
    EXPECT_FALSE(box->suggestionButtons().front()->isVisible());
    EXPECT_TRUE(box->field()->hasFocus()) << "typing goes into the field without a click";
    // Two boxes on one margin would share its draft and frame, so the first goes before the second
    // opens.
    delete box;

    box = openBox(true);
    EXPECT_EQ(box->field()->placeholderText(), "Change how");
    QStringList names;
    for (Pressable* button : box->suggestionButtons()) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        names << button->accessibleName();
    }
    // The order counts too: ASuggestionStartsAChangeWithoutTyping takes the last button to be "Fix
    // typos".
    EXPECT_EQ(names, QStringList({"Shorter", "Clearer", "Simpler", "Fix typos"}));

    EXPECT_EQ(MarginAskBox::fieldStyle().size, 16);
    EXPECT_EQ(MarginAskBox::fieldStyle().line, 23);
    // The field is 3 larger than the interface size: 13 + 3 = 16 and 15 + 3 = 18.
    Typography::shared().setInterfaceSize(15);
    EXPECT_EQ(MarginAskBox::fieldStyle().size, 18);
    EXPECT_EQ(MarginAskBox::fieldStyle().line, 27);
}

TEST_F(AskBoxTest, ReturnSendsTheTrimmedQuestionAndBlankTextStays) {
    auto* box = openBox(false);
    // Copied before sending, because the focus turns into a note afterwards and no longer holds
    // the asked range.
    const WordRange asked = margin->focus().as<MarginFocus::Asking>()->range;
    QTest::keyClicks(box->field(), "   ");
    QTest::keyClick(box->field(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(margin->focus().is<MarginFocus::Asking>()) << "nothing but spaces sends nothing";
    EXPECT_EQ(margin->askDraft(), "   ");

    // The three spaces are still in the field, so the new text is added after them. The draft
    // keeps the spaces on both sides; they are cut off when the question is sent.
    QTest::keyClicks(box->field(), "why here?  ");
    EXPECT_EQ(margin->askDraft(), "   why here?  ");
    QTest::keyClick(box->field(), Qt::Key_Return);
    settle();
    ASSERT_EQ(margin->ledger().threads().size(), 1u);
    const MarginThread& sent = margin->ledger().threads()[0];
    EXPECT_EQ(sent.kind, Kind::ask);
    EXPECT_EQ(sent.range, asked);
    ASSERT_EQ(sent.messages.size(), 1u);
    EXPECT_EQ(sent.messages[0].text, "why here?");
    EXPECT_TRUE(box->field()->text().isEmpty());
    // Sending closes the box by moving the focus to the note of the thread just made.
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{sent.id}});
}

TEST_F(AskBoxTest, EscapeClosesTheBoxAndTheHalfTypedQuestionIsGone) {
    auto* box = openBox(false);
    QTest::keyClicks(box->field(), "half a quest");
    QTest::keyClick(box->field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_TRUE(margin->askDraft().isEmpty());
    EXPECT_TRUE(margin->ledger().threads().empty());
    // A fresh box shows that the words are gone from the margin too, and not just from the field
    // that was deleted.
    delete box;
    box = openBox(false);
    EXPECT_TRUE(box->field()->text().isEmpty());
}

// The box's letters would be the page's one-key commands, its Return the page's own.
TEST_F(AskBoxTest, NothingTypedIntoTheBoxNorTheKeyThatEndsItReachesTheWindow) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers held;
        // The total number of threads after this case, not the number it adds: Return and keypad
        // Enter send one question each, giving 1 and 2, and Escape leaves it at 2.
        size_t sent;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 2},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 2},
    };
    ClimbedKeys climbed(window);
    for (const Case& c : cases) {
        auto* box = openBox(false);
        // Without this the count of zero would prove little, since the keys might have gone
        // somewhere other than the field.
        ASSERT_EQ(QApplication::focusWidget(), box->field()) << c.name;
        QTest::keyClicks(box->field(), "keep wrong");
        // A line edit has no use for Up and ignores it, and Qt passes an ignored key on to the
        // parent widgets. The box has to stop it on the way.
        QTest::keyClick(box->field(), Qt::Key_Up);
        QTest::keyClick(box->field(), c.key, c.held);
        settle();
        EXPECT_EQ(climbed.keys.size(), 0) << c.name;
        EXPECT_EQ(margin->ledger().threads().size(), c.sent) << c.name;
        EXPECT_FALSE(margin->focus().is<MarginFocus::Asking>()) << c.name;
        delete box;
    }
}

TEST_F(AskBoxTest, ASuggestionStartsAChangeWithoutTyping) {
    auto* box = openBox(true);
    Pressable* fix = box->suggestionButtons().back();
    // Clicks 2 pixels from the left edge, so the area around the label must react as well. The
    // button's name becomes the message of the new thread.
    QTest::mouseClick(fix, Qt::LeftButton, {}, QPoint(2, fix->height() / 2));
    settle();
    ASSERT_EQ(margin->ledger().threads().size(), 1u);
    EXPECT_EQ(margin->ledger().threads()[0].kind, Kind::change);
    ASSERT_EQ(margin->ledger().threads()[0].messages.size(), 1u);
    EXPECT_EQ(margin->ledger().threads()[0].messages[0].text, "Fix typos");
}

TEST_F(AskBoxTest, TheBoxTellsItsFrameInTheWindowWhileItShows) {
    EXPECT_FALSE(margin->askFrame());
    auto* box = openBox(false);
    // The frame is given in the window's coordinates, so it must match the position passed here
    // and follow later moves and changes of size.
    box->placeAt({600, 180});
    ASSERT_TRUE(margin->askFrame());
    EXPECT_EQ(margin->askFrame()->topLeft(), QPointF(600, 180));
    EXPECT_EQ(margin->askFrame()->size(), QSizeF(box->size()));
    // Stands in for the overlay setting its own width. Switching to change may then alter the
    // height but not these 360.
    box->resize(360, box->height());
    const int asking = box->height();
    margin->setChanging(true);
    EXPECT_EQ(box->width(), 360) << "the overlay's width stays";
    EXPECT_GT(box->height(), asking) << "room for the suggestions";
    EXPECT_EQ(margin->askFrame()->height(), box->height());
    // Hiding must withdraw the frame and showing must report it again; deleting a visible box has
    // to clear it too, or the margin would keep a frame for a box that is gone.
    box->hide();
    EXPECT_FALSE(margin->askFrame());
    box->show();
    EXPECT_TRUE(margin->askFrame());
    delete box;
    EXPECT_FALSE(margin->askFrame());
}

} // namespace
} // namespace lumera::testing
