/*
 * Plays the welcome screen on a clock the tests move by hand and checks what stands on it at each
 * moment: the opening, the touring demonstration, its tabs and panes, and what a screen reader
 * hears. The fixture owns the clock and the screen, and input goes in as key events, mouse clicks
 * or accessibility presses. Two kinds of time run side by side: the scene's steps follow the
 * hand-moved clock, while fades and entrances need real time and a running event loop. A check
 * made straight after a clock step therefore sees a fade at its start, and a waiting check sees
 * its end. The last tests call the blur, line and text-wrapping helpers directly, without a
 * screen.
 */
#include "../../reader/ReaderTestSupport.h"
#include "../../style/PaintRects.h"
#include "setup/welcome/HelloAsk.h"
#include "setup/welcome/HelloBlur.h"
#include "setup/welcome/HelloLines.h"
#include "setup/welcome/HelloRead.h"
#include "setup/welcome/HelloSend.h"
#include "setup/welcome/HelloStage.h"
#include "setup/welcome/HelloTabs.h"
#include "setup/welcome/SetupHello.h"
#include "setup/welcome/SpeedFrame.h"
#include "style/Appearance.h"
#include "style/Marks.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Pane = HelloDemo::Pane;
using Stage = SetupHello::Stage;

// The order of the fields matters: the screen is built from the clock and its callback writes to
// the counter, so both are declared before it. They are then built first and destroyed last. The
// screen is shown in the constructor, so the opening counts from zero on the clock.
struct Welcome {
    std::shared_ptr<testing::FakeReaderClock> clock = std::make_shared<testing::FakeReaderClock>();
    int begun = 0;
    SetupHello screen;

    explicit Welcome(bool reduceMotion = false, QSize size = {1440, 900})
        : screen([this] { ++begun; }, reduceMotion, clock) {
        // Sized before it is shown, so the opening is laid out for the test's area from its first
        // moment.
        screen.resize(size);
        screen.show();
    }
    // Goes to a moment counted from the clock's start, not by a step: after at(0.3), at(1.1)
    // advances by 0.8. The extra 1e-9 lets a timer due exactly at that moment fire in spite of
    // rounding. It is added to the target, so it does not pile up from call to call. Times must be
    // given in rising order, or the advance would be negative.
    void at(double seconds) { clock->advance(seconds + 1e-9 - clock->elapsed); }
    // Delivers the press straight to the screen and returns once it is handled, so the tests need
    // neither keyboard focus nor an active window.
    void key(Qt::Key key, const QString& text, Qt::KeyboardModifiers held = {}) {
        QKeyEvent press(QEvent::KeyPress, key, held, text);
        QCoreApplication::sendEvent(&screen, &press);
    }
};

// The cases stand on both sides of each change: one letter gives index 0, two to five give 1, six
// to nine give 2, and ten and fourteen give 3.
TEST(SpeedFrame, FocalLetterByLength) {
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {14, 3}};
    for (auto [length, focal] : cases)
        EXPECT_EQ(SpeedFrame::focalIndex(QString(length, QLatin1Char('a'))), focal) << length;
    // A single letter is its own focal letter and needs no shift. "handshake" has nine letters, so
    // its focal letter is the third, at index 2, and the shift must be above zero.
    EXPECT_EQ(SpeedFrame::shift(QStringLiteral("a"), TextStyle::body()), 0.0);
    EXPECT_GT(SpeedFrame::shift(QStringLiteral("handshake"), TextStyle::body()), 0.0);
}

TEST(SetupHello, CompactBelowTheLeastArea) {
    // One dimension a single pixel short is enough to be compact, at 1119 wide or at 649 high.
    // Exactly 1120 by 650 is still the full layout, so both limits belong to it.
    const std::pair<QSize, bool> cases[] = {
        {{1119, 900}, true}, {{1440, 649}, true}, {{1120, 650}, false}, {{1440, 900}, false}};
    for (auto [area, compact] : cases)
        EXPECT_EQ(SetupHello::isCompact(area), compact) << area.width() << "x" << area.height();
    // 1100 by 650 is high enough but too narrow, so the width alone makes this screen compact.
    Welcome small(false, {1100, 650});
    EXPECT_TRUE(small.screen.compact());
    EXPECT_EQ(small.screen.stageView()->size(), QSize(880, 262));
}

TEST(SetupHello, TheOpeningLeadsToTheDemonstration) {
    Welcome w;
    ASSERT_TRUE(w.screen.demo());
    EXPECT_EQ(w.screen.stage(), Stage::empty);
    EXPECT_FALSE(w.screen.demo()->pane());
    // Each stage is checked a millisecond before its time and at it, so one that comes early fails
    // as well as one that comes late. Stages are compared as integers, which needs the enumerators
    // to be declared in the order they appear.
    const std::pair<double, Stage> steps[] = {
        {0.3, Stage::point}, {1.1, Stage::frame}, {2.1, Stage::name}, {2.7, Stage::tabs}, {3.15, Stage::begin}};
    for (auto [at, stage] : steps) {
        w.at(at - 0.001);
        EXPECT_LT(int(w.screen.stage()), int(stage)) << at;
        w.at(at);
        EXPECT_EQ(w.screen.stage(), stage) << at;
    }
    // The tour's time counts from the tabs at 2.7 s, not from the last stage at 3.15 s. The read
    // pane is therefore looked for at 2.7 + 7.4 = 10.1 s.
    EXPECT_EQ(w.screen.demo()->pane(), Pane::send);
    EXPECT_TRUE(w.screen.demo()->isAuto());
    EXPECT_TRUE(qobject_cast<HelloSend*>(w.screen.stageView()->shownPane()));
    // The tour moves the stage on to the read pane.
    w.at(2.7 + 7.4);
    EXPECT_TRUE(qobject_cast<HelloRead*>(w.screen.stageView()->shownPane()));
}

TEST(SetupHello, ThePointBreathesWhileItStandsAloneAndNeverUnseen) {
    // The setting is shared by the whole process, so the test sets it itself rather than take what
    // an earlier test left.
    AppearanceState::shared().setReduceMotion(false);
    Welcome w;
    w.at(0.3);
    const auto points = w.screen.findChildren<ReadingPoint*>();
    ASSERT_EQ(points.size(), 1);
    EXPECT_TRUE(points.front()->isVisible());
    EXPECT_TRUE(points.front()->active());
    // A widget's geometry is in whole pixels, so its centre can miss the title's by half a pixel
    // each way, which adds up to the 1.0 allowed.
    EXPECT_LE((QRectF(points.front()->geometry()).center() - w.screen.titleRect().center()).manhattanLength(), 1.0);
    // The name takes its place: the point and its breath are gone.
    w.at(1.1);
    // The search also returns hidden children, so an empty list means the point has left the
    // screen's children and is not merely out of sight.
    EXPECT_TRUE(w.screen.findChildren<ReadingPoint*>().isEmpty());

    Welcome hidden;
    hidden.at(0.3);
    ASSERT_EQ(hidden.screen.findChildren<ReadingPoint*>().size(), 1);
    hidden.screen.hide();
    EXPECT_TRUE(hidden.screen.findChildren<ReadingPoint*>().isEmpty());
}

// The clock is never advanced here: all that is checked must already hold when the constructor has
// shown the screen.
TEST(SetupHello, ReduceMotionStandsAtTheEndAtOnce) {
    Welcome w(true);
    EXPECT_EQ(w.screen.stage(), Stage::begin);
    EXPECT_EQ(w.screen.demo()->pane(), Pane::send);
    EXPECT_FALSE(w.screen.demo()->isAuto());
    EXPECT_TRUE(w.screen.demo()->arrived());
    EXPECT_EQ(w.screen.tabs()->lineFill(), 1.0);
    // Only the stage's first fade runs; nothing waits on the clock.
    EXPECT_EQ(w.clock->pending(), 0u);
    EXPECT_FALSE(w.screen.tabs()->isAnimating());
}

TEST(SetupHello, HiddenItRunsNoTimer) {
    Welcome w;
    w.at(5);
    EXPECT_TRUE(w.screen.isTicking());
    w.screen.hide();
    EXPECT_FALSE(w.screen.isTicking());
    EXPECT_EQ(w.clock->pending(), 0u);
    // The count of typed characters is taken after hiding. If it is unchanged at 60 s, the typing
    // stopped with the screen and did not run on unseen.
    const int typed = w.screen.demo()->typed();
    w.at(60);
    EXPECT_EQ(w.screen.demo()->typed(), typed);

    // Shown again: a new scene plays from the start.
    w.screen.show();
    // No pane is shown right after the screen returns, because the opening plays again first. It
    // counts from the showing at 60 s, so by 70 s it is long past the 2.7 s at which the
    // demonstration begins.
    EXPECT_FALSE(w.screen.demo()->pane());
    w.at(70);
    EXPECT_TRUE(w.screen.demo()->pane());
}

TEST(SetupHello, LeavingDuringTheOpeningNeverStartsTheDemonstration) {
    Welcome w;
    // At 1.5 s the opening is between its frame (1.1 s) and its name (2.1 s), so steps are still
    // to come. Hiding must cancel them: at 30 s the stage is still short of the tabs.
    w.at(1.5);
    w.screen.hide();
    w.at(30);
    EXPECT_FALSE(w.screen.demo()->pane());
    EXPECT_LT(int(w.screen.stage()), int(Stage::tabs));
    EXPECT_EQ(w.clock->pending(), 0u);
}

TEST(SetupHello, KeysReachTheSceneWithoutCommandKeys) {
    // Reduce motion puts the demonstration in place at once, so the keys can be tried without
    // stepping the clock.
    Welcome w(true);
    HelloDemo& demo = *w.screen.demo();
    // With Control held the digit belongs to a command, so the pane must stay. Shift is different:
    // the R pressed with it below still counts.
    w.key(Qt::Key_3, QStringLiteral("3"), Qt::ControlModifier);
    EXPECT_EQ(demo.pane(), Pane::send);
    w.key(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(demo.pane(), Pane::read);
    EXPECT_TRUE(qobject_cast<HelloRead*>(w.screen.stageView()->shownPane()));
    w.key(Qt::Key_R, QStringLiteral("R"), Qt::ShiftModifier);
    EXPECT_EQ(demo.mode(), HelloDemo::ReadMode::speed);
    EXPECT_EQ(demo.word(), QStringLiteral("Your"));
    w.key(Qt::Key_3, QStringLiteral("3"));
    EXPECT_TRUE(qobject_cast<HelloAsk*>(w.screen.stageView()->shownPane()));
    EXPECT_TRUE(demo.cited());
}

TEST(SetupHello, TabsPickAndStageKeepsTheShownPane) {
    Welcome w;
    w.at(3.2);
    HelloTabs* tabs = w.screen.tabs();
    HelloDemo& demo = *w.screen.demo();
    // Kept to compare widgets by identity: after the click the very same pane must be shown, not a
    // new one of the same kind.
    QWidget* sendPane = w.screen.stageView()->shownPane();
    // The shown pane's tab only hands over; the pane goes on.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Pane::send).center().toPoint());
    EXPECT_FALSE(demo.isAuto());
    EXPECT_EQ(tabs->lineFill(), 1.0);
    EXPECT_EQ(w.screen.stageView()->shownPane(), sendPane);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Pane::ask).center().toPoint());
    EXPECT_EQ(demo.pane(), Pane::ask);
    EXPECT_TRUE(qobject_cast<HelloAsk*>(w.screen.stageView()->shownPane()));
}

// The line under the shown tab fills on the scene's own clock, so it is full as the tour moves
// on; it is drawn again only when its filled end reaches the next pixel, and only the line.
TEST(SetupHello, TheTabLineFillsWithTheTourAndDrawsOnlyItself) {
    Welcome w;
    w.at(2.7);
    HelloTabs* tabs = w.screen.tabs();
    ASSERT_EQ(w.screen.demo()->pane(), Pane::send);
    const QRectF tab = tabs->tabRect(Pane::send);
    // The line takes the lowest 1.5 points of the tab. It is widened to whole pixels because paint
    // rectangles come in whole pixels.
    const QRect line = QRectF(tab.left(), tab.bottom() - 1.5, tab.width(), 1.5).toAlignedRect();
    testing::PaintRects paints;
    // Past the opening: the strip's entrance and Begin's, which draw it whole.
    w.at(3.7);
    // The entrances run on real time, which stepping the scene's clock does not pass. The filter
    // goes in after this wait, so their drawings are not counted.
    QTest::qWait(800);
    tabs->installEventFilter(&paints);
    // A second of frames, the scene's clock beside the display's.
    for (int frame = 1; frame <= 60; ++frame) {
        w.at(3.7 + frame / 60.0);
        QTest::qWait(16);
    }
    // The loop ends at 4.7 s, which is 2 s after the line began at 2.7 s; hence 2 over the pane's
    // dwell.
    EXPECT_NEAR(tabs->lineFill(), 2 / HelloDemo::dwell(Pane::send), 0.05);
    EXPECT_GE(paints.rects.size(), 2u);
    // In the loop's one second the line grows by the tab's width over the dwell. Were the tab 100
    // pixels wide and the dwell 10 s, that would be 10 pixels, and at most 12 drawings would pass.
    // Drawing on each of the 60 frames would fail.
    EXPECT_LE(double(paints.rects.size()), tab.width() / HelloDemo::dwell(Pane::send) + 2)
        << "one drawing for each pixel the line grows";
    for (const QRect& drawn : paints.rects) EXPECT_TRUE(line.contains(drawn)) << drawn.y() << " " << drawn.height();
    w.at(2.7 + HelloDemo::dwell(Pane::send) - 0.01);
    QTest::qWait(200);
    EXPECT_GT(tabs->lineFill(), 0.97);
    w.at(2.7 + HelloDemo::dwell(Pane::send));
    EXPECT_EQ(w.screen.demo()->pane(), Pane::read);
    EXPECT_LT(tabs->lineFill(), 0.03) << "the read pane's line starts over";
}

// A screen reader meets the three tabs as page tabs, the shown pane's selected, and picks one
// by pressing it as a click does.
TEST(SetupHello, EachTabIsAPageTabAScreenReaderCanPick) {
    Welcome w;
    w.at(3.2);
    HelloDemo& demo = *w.screen.demo();
    // The tabs are parts of one widget, so they are reached as children of the strip's accessible
    // interface and not as widgets of their own.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w.screen.tabs());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::PageTabList);
    ASSERT_EQ(read->childCount(), 3);
    QStringList names;
    std::vector<bool> selected;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->child(i)->role(), QAccessible::PageTab);
        names << read->child(i)->text(QAccessible::Name);
        selected.push_back(read->child(i)->state().selected);
    }
    EXPECT_EQ(names, (QStringList{"Send", "Read", "Ask"}));
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false}));
    read->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(demo.isAuto());
    EXPECT_EQ(demo.pane(), Pane::ask);
    // Read again through the same interface, so the selection must follow the scene and not stay
    // as it was when first asked.
    EXPECT_TRUE(read->child(2)->state().selected);
    EXPECT_FALSE(read->child(0)->state().selected);
}

// What a screen reader hears of a pane: its parts' names, roles and whether each is pressed.
struct HelloHeardPart {
    QString name;
    QAccessible::Role role;
    bool pressable;
    bool selected;
    // Compares all the fields, so whole lists of parts can be checked at once, their order and
    // number included.
    friend bool operator==(const HelloHeardPart&, const HelloHeardPart&) = default;
    // GoogleTest finds this function through the argument's type and uses it when a comparison
    // fails. Without it a part would be printed as raw bytes.
    friend void PrintTo(const HelloHeardPart& part, std::ostream* out) {
        *out << part.name.toStdString() << " (role " << int(part.role) << (part.pressable ? ", pressed" : "")
             << (part.selected ? ", selected" : "") << ")";
    }
};

// Lists the pane's direct children in the order a screen reader meets them. A pane without an
// accessible interface gives an empty list, which then fails against the expected parts.
std::vector<HelloHeardPart> helloHeardOf(QWidget* pane) {
    std::vector<HelloHeardPart> heard;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(pane);
    if (!read) return heard;
    for (int i = 0; i < read->childCount(); ++i) {
        QAccessibleInterface* part = read->child(i);
        // A plain text or heading may have no action interface. It then counts as having no
        // actions, and so as not pressable.
        const QStringList actions = part->actionInterface() ? part->actionInterface()->actionNames() : QStringList{};
        heard.push_back({part->text(QAccessible::Name), part->role(),
                         actions.contains(QAccessibleActionInterface::pressAction()), bool(part->state().selected)});
    }
    return heard;
}

// Presses the first part with this name and returns. The named part must be one that offers
// actions. If the name is not found the failure is recorded, but the test goes on.
void pressHelloPart(QWidget* pane, const QString& name) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(pane);
    for (int i = 0; read && i < read->childCount(); ++i)
        if (read->child(i)->text(QAccessible::Name) == name)
            return read->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ADD_FAILURE() << "no part named " << name.toStdString();
}

// Each pane of the demonstration is a group named by its tab: the prompt is read whole while
// it is typed, the card only once it has arrived, the note only once it is whole, and the
// key caps and the aids are buttons whose press replays or chooses as a click does.
TEST(SetupHello, EachDemonstrationPaneTellsAScreenReaderWhatItShows) {
    using R = QAccessible::Role;
    Welcome w;
    w.at(3.2);
    HelloDemo& demo = *w.screen.demo();
    QWidget* send = w.screen.stageView()->shownPane();
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(send);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->role(), R::Grouping);
    EXPECT_EQ(pane->text(QAccessible::Name), "Send");
    const HelloHeardPart prompt{HelloDemo::prompt(), R::StaticText, false, false};
    const HelloHeardPart again{"Send again", R::Button, true, false};
    EXPECT_EQ(helloHeardOf(send), (std::vector<HelloHeardPart>{prompt, again})) << "typing, the card not come";
    // The wait grows with the prompt, so a change of its text needs no new number here: 50
    // characters would give 3.2 + 0.5 + 1.9 + 1.7 = 7.3 s.
    w.at(3.2 + 0.5 + HelloDemo::promptLength() * 0.038 + 1.7);
    ASSERT_TRUE(demo.arrived());
    // The order is part of the check: the card comes between the prompt and the button, and the
    // status line after both.
    EXPECT_EQ(helloHeardOf(send), (std::vector<HelloHeardPart>{
                                 prompt, {"Opened in Lumera", R::StaticText, false, false}, again,
                                 {"From Claude Code: What happens when you press Return", R::StaticText, false, false}}));
    // Sending again also ends the tour, so the pane cannot be changed under the checks that
    // follow. The card and the status line leave the list at once, although on the screen they
    // fade.
    pressHelloPart(send, "Send again");
    EXPECT_FALSE(demo.isAuto());
    EXPECT_FALSE(demo.arrived());
    EXPECT_EQ(helloHeardOf(send), (std::vector<HelloHeardPart>{prompt, again}));

    demo.pick(Pane::read);
    QWidget* read = w.screen.stageView()->shownPane();
    ASSERT_TRUE(qobject_cast<HelloRead*>(read));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(read)->text(QAccessible::Name), "Read");
    const HelloHeardPart title{"What happens when you press Return", R::Heading, false, false};
    const HelloHeardPart figure{"Figure for this sentence", R::Graphic, true, false};
    EXPECT_EQ(helloHeardOf(read), (std::vector<HelloHeardPart>{title, figure, {"Guide", R::Button, true, true},
                                                      {"Speed read", R::Button, true, false}}));
    pressHelloPart(read, "Speed read");
    EXPECT_EQ(demo.mode(), HelloDemo::ReadMode::speed);
    // The same parts in the same places as before: choosing an aid moves the selection from one
    // button to the other and changes nothing else.
    EXPECT_EQ(helloHeardOf(read), (std::vector<HelloHeardPart>{title, figure, {"Guide", R::Button, true, false},
                                                      {"Speed read", R::Button, true, true}}));
    const int replays = demo.replays();
    pressHelloPart(read, "Figure for this sentence");
    EXPECT_EQ(demo.replays(), replays + 1);

    // Noted because at() takes a moment on the clock and not a wait; the 12 s below are counted
    // from the asking.
    const double asked = w.clock->elapsed;
    demo.pick(Pane::ask);
    QWidget* ask = w.screen.stageView()->shownPane();
    ASSERT_TRUE(qobject_cast<HelloAsk*>(ask));
    const HelloHeardPart heading{"What happens when you press Return", R::Heading, false, false};
    const HelloHeardPart explain{"Explain again", R::Button, true, false};
    EXPECT_EQ(helloHeardOf(ask), (std::vector<HelloHeardPart>{heading, explain})) << "no note yet";
    w.at(asked + 12);
    // Stops the test here if the note is not yet whole, since the list checked next holds it only
    // when it is.
    ASSERT_EQ(demo.noteWords(), HelloDemo::answerWords());
    EXPECT_EQ(helloHeardOf(ask), (std::vector<HelloHeardPart>{heading, {HelloDemo::answer(), R::StaticText, false, false},
                                                     explain}));
    pressHelloPart(ask, "Explain again");
    EXPECT_EQ(demo.noteWords(), 0);
    EXPECT_EQ(helloHeardOf(ask), (std::vector<HelloHeardPart>{heading, explain}));
}

// The welcome's blur keeps a picture's transparent edges: what is blurred spreads into them
// and fades, instead of staying solid or darkening at the border.
TEST(HelloBlur, SofteningSpreadsIntoTheClearEdgesAndLeavesASharpPictureAlone) {
    // A black square over pixels 10 to 29 each way, with ten clear pixels around it for the blur
    // to spread into.
    QImage square(40, 40, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) square.setPixelColor(x, y, Qt::black);
    const QPixmap picture = QPixmap::fromImage(square);
    // Equal cache keys mean that the same picture came back, so a radius of zero costs no copy or
    // blur.
    EXPECT_EQ(HelloBlur::softened(picture, 0).cacheKey(), picture.cacheKey());
    const QImage soft = HelloBlur::softened(picture, 4).toImage();
    // The middle must stay nearly solid. The pixel just outside the left edge must gain some black
    // and the square's own corner must lose some, so both lie strictly between clear and solid.
    // The picture's corner, ten pixels away in each direction, must stay wholly clear.
    const struct {
        QPoint at;
        int least, most;
    } alphas[] = {{{20, 20}, 250, 255}, {{9, 20}, 1, 254}, {{10, 10}, 1, 254}, {{0, 0}, 0, 0}};
    for (const auto& c : alphas) {
        const int alpha = qAlpha(soft.pixel(c.at));
        EXPECT_GE(alpha, c.least) << c.at.x() << "," << c.at.y();
        EXPECT_LE(alpha, c.most) << c.at.x() << "," << c.at.y();
    }
}

TEST(SetupHello, PanesBlurInBeginAndTheCardSharpenAsTheyArrive) {
    AppearanceState::shared().setReduceMotion(false);
    Welcome w;
    auto* begin = w.screen.findChild<QWidget*>(QStringLiteral("SetupBegin"));
    ASSERT_TRUE(begin);
    // The pair is the blur radius and then the opacity: (6, 0) is blurred and unseen, (0, 1) is
    // sharp and whole.
    EXPECT_EQ(HelloBlur::lookOf(begin), std::pair(6.0, 0.0)) << "in place from the start, unseen and blurred";
    w.at(3.2);
    // The first pane comes in blurred by 4 points and unseen, and ends sharp and whole.
    QWidget* pane = w.screen.stageView()->shownPane();
    ASSERT_TRUE(pane);
    // Stepping the scene's clock started the fade, but no real time has gone to it yet, so the
    // pane still has its first look. The waiting checks below run the event loop and let it
    // finish.
    EXPECT_EQ(HelloBlur::lookOf(pane), std::pair(4.0, 0.0));
    QTRY_VERIFY_WITH_TIMEOUT(!w.screen.stageView()->isFading(), 3000);
    // Sharp and opaque, the pane draws plainly.
    QTRY_VERIFY_WITH_TIMEOUT(!pane->graphicsEffect(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(HelloBlur::lookOf(begin), std::pair(0.0, 1.0), 3000);

    auto* send = qobject_cast<HelloSend*>(pane);
    ASSERT_TRUE(send);
    w.at(3.2 + 5); // typed, sent and arrived
    ASSERT_TRUE(w.screen.demo()->arrived());
    // Checked before the event loop runs again. A card that jumped into place would already be at
    // 1.
    EXPECT_LT(send->cardShown(), 0.5) << "the card comes in, it does not appear";
    QTRY_COMPARE_WITH_TIMEOUT(send->cardShown(), 1.0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(send->statusShown(), 1.0, 3000);
    w.screen.demo()->replaySend();
    EXPECT_GT(send->cardShown(), 0.5) << "sent again, the card goes the same way";
    EXPECT_GT(send->statusShown(), 0.5) << "and the status line fades rather than vanishes";
    QTRY_COMPARE_WITH_TIMEOUT(send->cardShown(), 0.0, 3000);
    // Needs no wait of its own: by the time the card is gone, the status line must have gone too.
    EXPECT_EQ(send->statusShown(), 0.0);
}

TEST(SetupHello, UnderReduceMotionTheCardAndBeginStandInPlace) {
    // No check here waits: the values must be final as soon as the screen is shown, where the same
    // ones start at zero or blurred when motion is allowed.
    Welcome w(true);
    auto* send = qobject_cast<HelloSend*>(w.screen.stageView()->shownPane());
    ASSERT_TRUE(send);
    EXPECT_EQ(send->cardShown(), 1.0);
    EXPECT_EQ(send->statusShown(), 1.0);
    auto* begin = w.screen.findChild<QWidget*>(QStringLiteral("SetupBegin"));
    EXPECT_EQ(HelloBlur::lookOf(begin), std::pair(0.0, 1.0));
}

TEST(SetupHello, ReturnIsLeftToTheWindowAndBeginRuns) {
    Welcome w(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&w.screen, &press);
    // A key event starts out accepted, so finding it unaccepted shows that the screen turned it
    // down and left it to whatever stands above.
    EXPECT_FALSE(press.isAccepted());
    auto* begin = w.screen.findChild<QWidget*>(QStringLiteral("SetupBegin"));
    ASSERT_TRUE(begin);
    QTest::mouseClick(begin, Qt::LeftButton, {}, begin->rect().center());
    EXPECT_EQ(w.begun, 1);
}

} // namespace
} // namespace lumera

namespace lumera {
namespace {

TEST(HelloLines, CurvesBendByTheirOwnRules) {
    const QPointF start(0, 0), end(200, 100);
    const QPainterPath note = HelloLines::noteLine(start, end);
    // One cubic curve makes four elements: the start, two control points and the end. Elements 1
    // and 2 are thus the control points that shape the bend.
    ASSERT_EQ(note.elementCount(), 4);
    // The note's line has both control points halfway across, at x = 100, each level with its own
    // end. The cord's lie 30 in from each end, at 30 and 170, so it bends more sharply near its
    // ends.
    EXPECT_EQ(QPointF(note.elementAt(1)), QPointF(100, 0));
    EXPECT_EQ(QPointF(note.elementAt(2)), QPointF(100, 100));
    const QPainterPath cord = HelloLines::cord(start, end);
    EXPECT_EQ(QPointF(cord.elementAt(1)), QPointF(30, 0));
    EXPECT_EQ(QPointF(cord.elementAt(2)), QPointF(170, 100));
    // Trimmed to half its length, the line ends near its middle; whole, it is unchanged.
    const QPointF half = HelloLines::trimmed(note, 0.5).currentPosition();
    // The two halves of this curve mirror each other, so half its length falls at the middle, x =
    // 100, within the small error of the trimming.
    EXPECT_NEAR(half.x(), 100, 2);
    EXPECT_EQ(HelloLines::trimmed(note, 1.0), note);
    EXPECT_EQ(HelloLines::trimmed(note, 0.0).currentPosition(), start);
}

TEST(HelloLines, ATrimmedLineEndsWhereTheCurveHasRunItsShareOfLength) {
    const QPainterPath cord = HelloLines::cord(QPointF(10, 40), QPointF(300, 180));
    for (double drawn : {0.05, 0.3, 0.5, 0.77, 0.99}) {
        SCOPED_TRACE(drawn);
        const QPainterPath part = HelloLines::trimmed(cord, drawn);
        // Equal steps along a curve's parameter are not equal lengths, so the share of length is
        // first turned into the parameter. Passing the share in directly would give another point,
        // except where the two happen to agree.
        const QPointF expected = cord.pointAtPercent(cord.percentAtLength(cord.length() * drawn));
        EXPECT_LT(QLineF(part.currentPosition(), expected).length(), 0.1);
        EXPECT_NEAR(part.length(), cord.length() * drawn, 0.1);
        // Every point drawn lies on the curve.
        for (int i = 0; i < part.elementCount(); ++i) {
            // The loop takes in control points too, if there are any. On a bend like this they lie
            // off the curve, so a part made of long curved pieces would fail.
            const QPointF at = part.elementAt(i);
            double nearest = 1e9;
            // The ends are about 322 apart, so the 2001 samples stand about 0.16 from each other
            // on average. A point on the curve thus has a sample within the 0.2 allowed.
            for (int k = 0; k <= 2000; ++k)
                nearest = std::min(nearest, QLineF(at, cord.pointAtPercent(k / 2000.0)).length());
            EXPECT_LT(nearest, 0.2);
        }
    }
}

TEST(HelloPane, WrappedTextIsLaidOutForItsWidthAndFace) {
    const QString text = QStringLiteral("Three packets open the line to that number: SYN, SYN-ACK, ACK.");
    const TextStyle body = TextStyle::pageBody().sized(19, 28);
    QImage canvas(1300, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // Gives back the height the text took, and the test compares these heights and not pixels.
    const auto drawn = [&](const TextStyle& style, double width) {
        return HelloPane::drawWrapped(painter, QRectF(0, 0, width, 400), text, style, Qt::black);
    };
    // Asked again after other widths and faces, each answers as it did the first time.
    const double wide = drawn(body, 1200), narrow = drawn(body, 180);
    const double small = drawn(body.sized(11, 14), 180);
    // One line of 28 at a width of 1200. At 180 the height must pass 56, which takes at least
    // three lines.
    EXPECT_EQ(wide, 28);
    EXPECT_GT(narrow, 2 * 28);
    EXPECT_LT(small, narrow);
    // The questions are repeated in another order, so a layout kept from an earlier call and
    // handed out for the wrong width or face would show here.
    EXPECT_EQ(drawn(body, 180), narrow);
    EXPECT_EQ(drawn(body, 1200), wide);
    EXPECT_EQ(drawn(body.sized(11, 14), 180), small);
    // Counting the lines without drawing must agree with the height drawn, or space set aside by
    // the count would not fit the text.
    EXPECT_EQ(HelloPane::wrappedLines(text, body, 180) * 28, narrow);
}

} // namespace
} // namespace lumera
