/*
 * Tests the column that stands the margin's notes beside the page's words, together with its
 * parts: the fade at the top, the notes on highlights, the pills for notes out of view and the
 * scroll arithmetic. Threads go into the ledger and highlights into the session, the column is
 * built over them, and its views are looked up by id and measured against the page's word
 * positions. Cards are made over several turns of the event loop, so tests wait for them before
 * measuring. The fade, pill and arithmetic tests use no model.
 */
#include "app/margin/MarginTestSupport.h"
#include "app/style/ClimbedKeys.h"

#include "canvas/PageSelection.h"
#include "margin/MarginChatView.h"
#include "margin/MarginColumn.h"
#include "margin/MarginItemView.h"
#include "margin/MarginNote.h"
#include "margin/MarginPill.h"
#include "margin/MarginStack.h"
#include "margin/MarginTopFade.h"
#include "margin/MarginWhy.h"
#include "style/Appearance.h"
#include "style/Labels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include "app/margin/MarginMouse.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

// A window whose top 52 are the hub's bar, with the column beside a page at the window's
// left; the page's words are those of the model's laid-out section.
class MarginColumnTest : public MarginWindowTest {
protected:
    // Made by each test and not during set-up, so that notes can be in place first. The window
    // owns it as its parent.
    MarginColumn* column = nullptr;

    void makeColumn() {
        column = new MarginColumn(*margin, &window);
        // The column begins at 52, right under the bar, so a height in the window is the height in
        // the column plus 52.
        column->setGeometry(820, 52, 340, 648);
        window.show();
        QApplication::processEvents();
        // This refresh sets the making of cards going; the one after the wait arranges them with
        // the full set in place.
        column->refresh();
        // Many notes at once are made over a few turns of the event loop.
        ASSERT_TRUE(waitFor([this] { return allCardsMade(); }));
        column->refresh();
    }
    // Asks only about the threads the margin shows at present. Waiting for a card of any other
    // thread might never end.
    bool allCardsMade() {
        for (const MarginThread& shown : margin->visibleThreads())
            if (!column->card(shown.id))
                return false;
        return true;
    }
    // Adds to the notes already there: the list is copied, extended and set as a whole, so several
    // calls add up.
    MarginThread placed(int first, int last, const QString& said = QStringLiteral("why?")) {
        MarginThread made = thread(Kind::ask, {MarginThread::Message::you(said)}, first, last);
        auto threads = margin->ledger().threads();
        threads.push_back(made);
        margin->ledger().setThreads(threads);
        return made;
    }
    // Gives the top of the thread's first line in window coordinates. The page's rects are
    // relative to its origin, so that is added. The thread needs a range with words laid out on
    // the page, since both the range and the first rect are used unchecked.
    double firstLineTop(const MarginThread& made) {
        const auto rects = margin->page().rects(made.range->first, made.range->last, std::nullopt, false);
        return rects.front().top() + margin->page().pageOrigin().y();
    }
};

// The strip over the top of the notes shows the notes under it, clear at the top edge and
// whole at its foot, and nothing while the notes are not scrolled under it.
TEST(MarginTopFadeTest, NotesScrolledUnderTheStripFadeOutTowardsTheTop) {
    struct Case {
        const char* name;
        int scrolled;
        double opacity;
        int topAlphaAtMost;
        int footAlphaAtLeast;
        int footAlphaAtMost;
    };
    // The limits for the dimmed case follow from its opacity: a full foot of 255 becomes about 71
    // at 0.28, and 190, the least allowed undimmed, about 53. Both lie within 50 to 75.
    const std::vector<Case> cases{
        {"not scrolled", 0, 1, 0, 0, 0},
        {"scrolled under the strip", 20, 1, 40, 190, 255},
        {"dimmed by the menu", 20, 0.28, 12, 50, 75},
    };
    for (const Case& c : cases) {
        QWidget host;
        host.resize(100, 100);
        auto* notes = new QWidget(&host);
        // Scrolling is played by moving the notes up. At 0 the card starts just where the strip
        // ends, so nothing is under it; at 20 the card's top 20 pixels are.
        notes->setGeometry(0, -c.scrolled, 100, 200);
        auto* card = new QWidget(notes);
        card->setGeometry(0, int(MarginColumn::stackTop), 100, 150);
        // One plain colour over the whole card, so any red in the strip can only have come from
        // the notes.
        card->setAutoFillBackground(true);
        QPalette red = card->palette();
        red.setColor(QPalette::Window, Qt::red);
        card->setPalette(red);
        auto* fade = new MarginTopFade(notes, int(MarginColumn::stackTop), &host);
        fade->setGeometry(0, 0, 100, int(MarginColumn::stackTop));
        fade->setOpacity(c.opacity);
        host.show();
        QApplication::processEvents();
        // The strip's alpha tells how strongly the notes come through. Column 50 is the middle of
        // the width, away from the side edges.
        const QImage strip = fade->grab().toImage();
        const QColor top = strip.pixelColor(50, 0), foot = strip.pixelColor(50, strip.height() - 1);
        EXPECT_LE(top.alpha(), c.topAlphaAtMost) << c.name;
        EXPECT_GE(foot.alpha(), c.footAlphaAtLeast) << c.name;
        EXPECT_LE(foot.alpha(), c.footAlphaAtMost) << c.name;
        // A fully transparent pixel has no colour to compare, so the case that is not scrolled
        // skips this.
        if (foot.alpha() > 0) {
            EXPECT_EQ(foot.red(), 255) << c.name << ": the notes' own colour";
        }
    }
}

TEST_F(MarginColumnTest, AFreshMarginShowsOnlyTheHintAndOnlyInMarginMode) {
    makeColumn();
    auto* hint = qobject_cast<StyledLabel*>(column->headView());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), MarginColumn::selectHint);
    EXPECT_EQ(hint->y(), 66);
    for (MarginShow show : {MarginShow::marks, MarginShow::off}) {
        display.setShow(show);
        column->refresh();
        EXPECT_EQ(column->headView(), nullptr);
    }
    // Back in the mode that showed the hint at the start, so only the used flag can account for
    // its absence now.
    display.setShow(MarginShow::margin);
    margin->setUsed(true);
    column->refresh();
    EXPECT_EQ(column->headView(), nullptr) << "gone for good once the margin is used";
}

TEST_F(MarginColumnTest, NotesStandBesideTheirWordsWithoutOverlapAndReportTheirMarks) {
    // The first two notes belong to neighbouring words and want the same height, so the second has
    // to move down. The third stands far enough below to have room.
    const MarginThread first = placed(3, 5, QStringLiteral("First <b>question</b>"));
    const MarginThread crowded = placed(6, 8, QStringLiteral("Second on the same line"));
    const MarginThread lower = placed(180, 182, QStringLiteral("Third, lower down"));
    makeColumn();
    auto* top = column->card(first.id);
    auto* next = column->card(crowded.id);
    auto* low = column->card(lower.id);
    ASSERT_TRUE(top && next && low);
    // In the window: the column's top is the bar's bottom.
    EXPECT_EQ(top->mapTo(&window, QPoint(0, 0)).y(), int(std::lround(firstLineTop(first) - 2)));
    // QRect::bottom() is top + height - 1, hence the further 1: a card at 0 with height 50 has its
    // bottom at 49, and a next card at 60 leaves 60 - 49 - 1 = 10 free. One pixel less than the
    // gap is accepted for rounding.
    EXPECT_GE(next->geometry().top() - top->geometry().bottom() - 1, int(MarginArrangement::gap) - 1);
    EXPECT_GE(low->geometry().top(), next->geometry().bottom());
    for (const auto* label : column->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "markup stays text";
    // The model is told positions in the window, while markFrame() is relative to the card, so it
    // is moved by the card's place in the window before the two are compared.
    const QRectF dot = margin->dots().at(first.id);
    EXPECT_EQ(dot, top->markFrame().translated(top->mapTo(&window, QPointF(0, 0))));
    EXPECT_EQ(margin->noteFrames().at(lower.id).topLeft(), QPointF(low->mapTo(&window, QPoint(0, 0))));
}

TEST_F(MarginColumnTest, TheMenuDimsTheNotesAndTheChatReplacesThem) {
    const MarginThread note = placed(3, 5);
    makeColumn();
    // The opacity follows the focus at once, without a refresh. The later steps, which swap the
    // notes for the chat, call refresh before they look.
    margin->setFocus({MarginFocus::Menu{120}});
    EXPECT_DOUBLE_EQ(column->stackOpacity(), 0.28);
    margin->setFocus({});
    EXPECT_DOUBLE_EQ(column->stackOpacity(), 1.0);
    margin->setFocus({MarginFocus::Chat{}});
    column->refresh();
    EXPECT_EQ(column->card(note.id), nullptr);
    ASSERT_NE(column->chatView(), nullptr);
    EXPECT_TRUE(column->chatView()->isVisible());
    // The chat fills the column: its geometry, given in the column's own coordinates, equals the
    // column's rect.
    EXPECT_EQ(column->chatView()->geometry(), column->rect());
    margin->setFocus({MarginFocus::Presence{true}});
    column->refresh();
    EXPECT_NE(column->chatView(), nullptr) << "presence opened from the chat keeps it";
    margin->setFocus({MarginFocus::Presence{false}});
    column->refresh();
    EXPECT_EQ(column->chatView(), nullptr);
    EXPECT_NE(column->card(note.id), nullptr) << "presence opened from the notes keeps them";
}

TEST_F(MarginColumnTest, WhyNotesStandBesideTheirWordsAndKeepTheirViewWhileEdited) {
    // Builds a highlight over the given words of the plan; nullopt for why means that it has no
    // note.
    auto highlight = [&](int first, int last, std::optional<QString> why) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.words = wordRange(session->plan(), first, last);
        made.text = made.words->quote;
        made.why = std::move(why);
        return made;
    };
    const Highlight noted = highlight(2, 4, QStringLiteral("Because."));
    const Highlight bare = highlight(40, 42, std::nullopt);
    session->highlights().set({noted, bare});
    makeColumn();
    // Views are found by a key made of the word why, a space and the highlight's id in capitals
    // without braces. A key spelt otherwise finds nothing.
    const auto idOf = [](const Highlight& h) { return QStringLiteral("why ") + h.id.toString(QUuid::WithoutBraces).toUpper(); };
    MarginItemView* shown = column->itemView(idOf(noted));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(column->itemView(idOf(bare)), nullptr) << "a highlight without a note places nothing";

    margin->editWhy(bare.id);
    column->refresh();
    MarginItemView* editor = column->itemView(idOf(bare));
    ASSERT_NE(editor, nullptr) << "the note being written shows before anything is typed";
    EXPECT_GT(editor->y(), shown->y()) << "each item stands at its own words";
    // Compares pointers: the very same widget must come through the refresh, since one made anew
    // would lose the state it held, such as the keyboard focus.
    EXPECT_EQ(column->itemView(idOf(noted)), shown) << "the other item keeps its view";

    // From here until the chat is opened nothing calls refresh, so the added highlight's note can
    // appear only through the column's own reaction to the session.
    margin->skipWhy();
    QApplication::processEvents();
    const Highlight added = highlight(80, 82, QStringLiteral("Kept while the column shows."));
    session->highlights().set({noted, bare, added});
    QApplication::processEvents();
    EXPECT_NE(column->itemView(idOf(added)), nullptr) << "a new highlight's note shows at once";

    margin->setFocus({MarginFocus::Chat{}});
    column->refresh();
    EXPECT_EQ(column->itemView(idOf(noted)), nullptr) << "the chat places nothing beside the words";
}

// What the reader types after Highlight is the note: the field has the keys from the moment
// it shows and keeps them while the margin refreshes around it, and none of them, nor the
// Return that saves, climbs to the window, where the page's one-key commands would run.
TEST_F(MarginColumnTest, TheWhyFieldHasTheKeysFromHighlightToReturn) {
    makeColumn();
    // Keyboard focus belongs to the active window, and a window shown by a test is not sure to
    // become active by itself.
    QApplication::setActiveWindow(&window);
    ClimbedKeys climbed(window);
    margin->page().setSelection(wordRange(session->plan(), 3, 5));
    ASSERT_TRUE(margin->highlight());
    ASSERT_FALSE(host.toggled.empty());
    // The host only records the highlights it was handed. The test passes the latest list back to
    // the session, in the place of the store.
    session->highlights().set(host.toggled.back());
    ASSERT_TRUE(margin->focus().is<MarginFocus::Why>());
    // Read while the editor is open: the focus is cleared on Return, and the id is needed both to
    // find the item and to check what was saved.
    const QUuid made = margin->focus().as<MarginFocus::Why>()->id;
    column->refresh();
    QApplication::processEvents();
    MarginItemView* item = column->itemView("why " + made.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_NE(item, nullptr);
    auto* why = qobject_cast<MarginWhy*>(item->content());
    ASSERT_TRUE(why && why->field());
    QLineEdit* field = why->field();
    EXPECT_EQ(QApplication::focusWidget(), field) << "the field takes the keys as it shows";

    // A note arriving and the highlights coming back from the store refresh the margin.
    placed(60, 62);
    session->highlights().set(session->highlights().all());
    column->refresh();
    QApplication::processEvents();
    EXPECT_EQ(why->field(), field) << "the open editor keeps its field";
    // An ASSERT, because the keys below are sent to whichever widget has the focus; with none
    // there would be nothing to type into.
    ASSERT_EQ(QApplication::focusWidget(), field) << "and the field keeps the keys";

    QTest::keyClicks(QApplication::focusWidget(), "keep wrong place");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A few turns, so that work the keys set off has run before the count is read.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(climbed.keys.size(), 0) << "keys reached the window";
    EXPECT_EQ(margin->focus(), MarginFocus{});
    ASSERT_TRUE(waitFor([&] { return !host.whys.empty(); }));
    EXPECT_EQ(host.whys[0], (std::pair{made, std::optional<QString>("keep wrong place")}));
}

TEST(MarginPillTest, AScreenReaderMeetsAButtonNamedByItsTitleWhosePressLeadsOn) {
    int pressed = 0;
    MarginPill pill(QStringLiteral("2 notes below"), [&pressed] { ++pressed; });
    // Asked for once and used throughout, so the second name check shows that the name is taken
    // from the pill's present title and not from a copy made at the start.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&pill);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), "2 notes below");
    pill.setTitle(QStringLiteral("1 note below"));
    EXPECT_EQ(read->text(QAccessible::Name), "1 note below");
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_EQ(read->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Presses the way assistive software does, through the action and without a mouse event. It
    // must end in the same callback.
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);
}

TEST_F(MarginColumnTest, PillsLeadToNotesOutOfViewAndFocusThem) {
    EXPECT_EQ(MarginColumn::offViewTitle(1, true), QStringLiteral("1 note above"));
    EXPECT_EQ(MarginColumn::offViewTitle(2, false), QStringLiteral("2 notes below"));
    std::vector<MarginThread> notes;
    // Twenty-four tall notes on neighbouring words cannot all stand in the column, so the later
    // ones are pushed out of view below.
    for (int i = 0; i < 24; ++i)
        notes.push_back(placed(3 + i, 4 + i, QStringLiteral("A long question number %1 that takes a few lines of the margin to say in full, and then some more words to make it tall.").arg(i)));
    makeColumn();
    ASSERT_TRUE(column->belowPill()->isVisible());
    EXPECT_FALSE(column->abovePill()->isVisible());
    // Read before the press, since the press scrolls and so changes which notes are out of view.
    const QUuid first = margin->offView().below.front();
    column->belowPill()->press();
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{first}}));
    column->refresh();
    // The note ends up at the head of the stack. Note frames are in window coordinates, so the
    // bar's height is added to stackTop.
    EXPECT_NEAR(margin->noteFrames().at(first).top(), MarginColumn::barHeight + MarginColumn::stackTop, 1.0);
    EXPECT_TRUE(column->abovePill()->isVisible());
}

// A thousand stored notes may arrive at once: the column makes the open note's card first and
// the rest over the following turns, and in the end every note stands in order, apart.
TEST_F(MarginColumnTest, ManyNotesArrivingAtOnceAreMadeOpenNoteFirstAndAllInTheEnd) {
    std::vector<MarginThread> notes;
    for (int i = 0; i < 40; ++i) {
        MarginThread made = thread(Kind::ask, {MarginThread::Message::you(QStringLiteral("Question %1").arg(i))},
                                   3 + i * 4, 4 + i * 4);
        notes.push_back(made);
    }
    // Index 36 of 40: made in plain order, its card would be among the last. Finding it straight
    // away shows that the open note goes first.
    const QUuid open = notes[36].id;
    margin->ledger().setThreads(notes);
    margin->setFocus({MarginFocus::Note{open}});
    // Only a visible thread gets a card, so this makes sure that the open one is on the page
    // before its card is asked for.
    const auto& onPage = margin->visibleThreads();
    ASSERT_TRUE(std::any_of(onPage.begin(), onPage.end(), [&](const MarginThread& t) { return t.id == open; }));
    // Built here and not by makeColumn, whose wait for all the cards would hide which was made
    // first.
    column = new MarginColumn(*margin, &window);
    column->setGeometry(820, 52, 340, 648);
    EXPECT_NE(column->card(open), nullptr) << "the open note is made in the first turn";
    window.show();
    ASSERT_TRUE(waitFor([this] { return allCardsMade(); }));
    column->refresh();
    const auto& shown = margin->visibleThreads();
    // More than two lots of cardsAtOnce, so the notes are too many for the first turn and the
    // later turns are really tested.
    ASSERT_GT(shown.size(), MarginColumn::cardsAtOnce * 2);
    std::vector<QRect> frames;
    for (const MarginThread& note : shown)
        frames.push_back(column->card(note.id)->geometry());
    // Sorted from the top down, so that each frame is compared with the one right above it,
    // whatever order the threads come in.
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].top() - frames[i - 1].bottom() - 1, int(MarginArrangement::gap) - 1) << i;
}

TEST(MarginColumnBringTest, ScrollsAFocusedNoteIntoTheComfortableBand) {
    const double H = 600; // the band is 60 to 628
    struct Case {
        const char* name;
        QRectF frame;
        double scrolled;
        double expected;
    };
    // A frame is where the note stands at the present scroll, so the result is that scroll plus a
    // shift. A foot at 700 must come to 628: 40 + 72 = 112. A top at 20 must come to 60: 100 - 40
    // = 60, while from a scroll of 10 that would be -30 and is held at 0. The note 900 high cannot
    // fit, so its top decides: 300 - 60 = 240.
    const std::vector<Case> cases{
        {"inside", QRectF(0, 200, 300, 100), 40, 40},
        {"bottom below", QRectF(0, 600, 300, 100), 40, 40 + (700 + 24 - 652)},
        {"tall: its top stays at 60", QRectF(0, 300, 300, 900), 0, 240},
        {"above", QRectF(0, 20, 300, 100), 100, 60},
        {"above near the top", QRectF(0, 20, 300, 100), 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MarginColumn::bringTarget(c.frame, c.scrolled, H), c.expected) << c.name;
}

TEST(MarginColumnAnchorTest, FollowsTheFirstLineOfTheWords) {
    // The line's top in the window, less the bar's 52 and the 2 by which a note stands above its
    // line: 420 - 52 - 2 = 366.
    EXPECT_DOUBLE_EQ(MarginColumn::noteAnchor(300.0 + 120), 366);
    // Words without a line on the page have no height to follow, so a fixed one near the top is
    // used.
    EXPECT_DOUBLE_EQ(MarginColumn::noteAnchor(std::nullopt), 8);
}

} // namespace
} // namespace lumera::testing
