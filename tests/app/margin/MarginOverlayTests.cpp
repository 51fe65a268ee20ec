/*
 * Checks what the margin draws over and beside the page: the lines from words to their marks, the
 * small marks, the menu and ask box, the divider, the figure stages and the citation slip. The
 * placing functions are tested with plain numbers, the rest with widgets in a window whose state
 * follows the model's focus. In the overlay fixture a new thread goes to the ledger and then into
 * the column by a refresh, before the overlay is asked for its lines. The divider tests need no
 * model, because a set of callbacks stands in for the share they read and write.
 */
#include "app/margin/MarginTestSupport.h"

#include "canvas/PageSelection.h"
#include "figures/FigureRules.h"
#include "margin/MarginAskBox.h"
#include "margin/MarginColumn.h"
#include "margin/MarginDivider.h"
#include "margin/MarginOverlay.h"
#include "margin/MarginSlip.h"
#include "margin/MarginStages.h"
#include "style/Appearance.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include "app/margin/MarginMouse.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;
using Inputs = MarginOverlay::LineInputs;

TEST(MarginOverlayLineTest, JoinsTheLastLineOfTheWordsToTheMarkWhenBothShow) {
    Inputs base;
    base.lastRect = QRectF(100, 200, 300, 20);
    base.pageOrigin = QPointF(40, 60);
    base.pageWidth = 560;
    base.dot = QRectF(900, 300, 6, 14); // middle 307, the mark's own 311
    base.height = 700;
    const auto made = MarginOverlay::line(base);
    ASSERT_TRUE(made);
    // The line starts 4 beyond the page's right edge, at 40 + 560 + 4 = 604, and at the middle of
    // the words' last line, 210, moved by the page's top of 60.
    EXPECT_EQ(made->start, QPointF(40 + 560 + 4, 210 + 60));
    // The end lies 2 left of the mark, 900 - 2. Its height is the bottom of the rectangle less
    // half the width, 314 - 3 = 311, so that space above the mark does not pull the line upwards.
    EXPECT_EQ(made->end, QPointF(898, 311)) << "at the mark, below the room above it";

    struct Case {
        const char* name;
        std::function<void(Inputs&)> change;
        bool drawn;
    };
    // Whether a mark shows is decided by the middle of its whole rectangle, here y + 7, and not by
    // the point where the line ends. Both limits belong to the range: at height 700 it runs from
    // 56 to 696, so y = 49 and y = 689 are drawn and y = 48 and y = 690 are not. At the start
    // height the lower limit is 764, and 758 + 7 = 765 is just past it.
    const std::vector<Case> cases{
        {"scrolled out", [](Inputs& in) { in.scrolledOut = true; }, false},
        {"under the ask box", [](Inputs& in) { in.underAskBox = true; }, false},
        {"words off the page", [](Inputs& in) { in.lastRect.reset(); }, false},
        {"no mark yet", [](Inputs& in) { in.dot.reset(); }, false},
        {"mark middle at 55", [](Inputs& in) { in.dot = QRectF(900, 48, 6, 14); }, false},
        {"mark middle at 56", [](Inputs& in) { in.dot = QRectF(900, 49, 6, 14); }, true},
        {"mark middle at height - 4", [](Inputs& in) { in.dot = QRectF(900, 689, 6, 14); }, true},
        {"mark middle one lower", [](Inputs& in) { in.dot = QRectF(900, 690, 6, 14); }, false},
        {"unmeasured overlay hides marks below 764",
         [](Inputs& in) { in.height = MarginOverlay::startHeight; in.dot = QRectF(900, 758, 6, 14); }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so one change does not reach the next.
        Inputs in = base;
        c.change(in);
        EXPECT_EQ(MarginOverlay::line(in).has_value(), c.drawn) << c.name;
    }
}

TEST(MarginOverlayLineTest, WordsRunningPastThePagesFootAreJoinedFromTheirLastLineOnIt) {
    // The middles of these lines are at 570, 590 and 610, and the middle decides whether a line is
    // on the page.
    const std::vector<QRectF> lines{{0, 560, 300, 20}, {0, 580, 300, 20}, {0, 600, 300, 20}};
    struct Case {
        const char* name;
        double foot;
        std::optional<double> middle;
    };
    // A foot at 600 leaves out 610 and gives 590, and a foot at exactly 590 still takes that line.
    // At 560 no middle is left, so there is no rectangle. A foot of 0 means it is not known, so
    // nothing is cut and the last line is taken.
    const std::vector<Case> cases{
        {"all on the page", 640, 610},
        {"last line below the foot", 600, 590},
        {"a line whose middle is the foot", 590, 590},
        {"every line below the foot", 560, std::nullopt},
        {"foot not known yet", 0, 610},
    };
    for (const auto& c : cases) {
        const auto chosen = MarginOverlay::lastShownRect(lines, c.foot);
        EXPECT_EQ(chosen ? std::optional<double>(chosen->center().y()) : std::nullopt, c.middle) << c.name;
    }
    EXPECT_FALSE(MarginOverlay::lastShownRect({}, 600));
}

TEST(MarginOverlayLineTest, TheCurveLeavesAndMeetsLevel) {
    const QPainterPath path = marginCurve({100, 200}, {300, 260});
    // QPainterPath keeps a cubic curve as three elements after the starting point. Both control
    // points lie halfway across, at x = 200, at the height of their own end, which makes the curve
    // level where it leaves and where it arrives.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(200, 200));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(200, 260));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(300, 260));
}

TEST(MarginOverlayPlaceTest, FloatingViewsKeepClearOfTheWindowsEdges) {
    // The menu stands 8 above the height it is given, so 300 becomes 292. It is held between 56
    // and the window's height less 208: 30 is raised to 56, and 600 is brought back to 700 - 208 =
    // 492.
    EXPECT_DOUBLE_EQ(MarginOverlay::menuTop(700, 30), 56);
    EXPECT_DOUBLE_EQ(MarginOverlay::menuTop(700, 600), 492);
    EXPECT_DOUBLE_EQ(MarginOverlay::menuTop(700, 300), 292);
    // The ask box has its own lower limit, 148 above the bottom: 700 - 148 = 552.
    EXPECT_DOUBLE_EQ(MarginOverlay::askTop(700, 640), 552);
    // The corner is 1 left of and 9 above the point given.
    EXPECT_EQ(MarginOverlay::markCorner(604, 210), QPointF(603, 201));
}

// The overlay over a window with the column beside the page.
class MarginOverlayTest : public MarginWindowTest {
protected:
    // The column and the overlay are children of the window, which deletes them.
    MarginColumn* column = nullptr;
    MarginOverlay* overlay = nullptr;
    int menusMade = 0;

    void SetUp() override {
        MarginWindowTest::SetUp();
        column = new MarginColumn(*margin, &window);
        column->setGeometry(840, 52, 320, 648);
        MarginFloatingViews floating;
        // Counts the menus made, so a test can tell a moved menu from a new one. The fixed size,
        // 228 by 172, shows again in the expected geometry.
        floating.menu = [this](MarginModel&, QWidget* parent) {
            ++menusMade;
            auto* menu = new QWidget(parent);
            menu->setFixedSize(228, 172);
            return menu;
        };
        // Functions and not numbers supply these two measures, so the overlay can ask again. Here
        // they are constant: the figure stage beside the notes opens at 828, and 320 equals the
        // column's width.
        overlay = new MarginOverlay(*margin, {[] { return 828.0; }, [] { return 320.0; }}, floating, &window);
        overlay->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    // Adds a question on the given words behind the threads already there. The refresh is needed
    // because a line ends at the mark's place in margin->dots(), so the column has to take in the
    // new thread first.
    MarginThread placed(int first, int last) {
        MarginThread made = thread(Kind::ask, {MarginThread::Message::you(QStringLiteral("why?"))}, first, last);
        auto threads = margin->ledger().threads();
        threads.push_back(made);
        margin->ledger().setThreads(threads);
        column->refresh();
        return made;
    }
};

TEST_F(MarginOverlayTest, EveryShownNoteGetsALineThatEndsAtItsMark) {
    const MarginThread a = placed(3, 5);
    const MarginThread b = placed(120, 160); // over several lines
    const auto lines = overlay->lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        const QRectF dot = margin->dots().at(line.id);
        // The same rule as in the plain line test, now with the mark the column really measured.
        EXPECT_EQ(line.end, QPointF(dot.left() - 2, dot.bottom() - dot.width() / 2));
        EXPECT_DOUBLE_EQ(line.start.x(), 40 + 560 + 4);
    }
    const auto rects = margin->page().rects(b.range->first, b.range->last, std::nullopt, false);
    ASSERT_GT(rects.size(), 1u);
    // Word rectangles count from the page's top, which stands 100 down in this window.
    EXPECT_DOUBLE_EQ(lines[1].start.y(), rects.back().center().y() + 100) << "from the last line";
    // The page's foot cuts the second note's words after their first line.
    margin->page().setViewport(rects.front().bottom() + 1);
    const auto cut = overlay->lines();
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_DOUBLE_EQ(cut[1].start.y(), rects.front().center().y() + 100) << "never past the foot";
    // The full page height comes back before the remaining checks.
    margin->page().setViewport(600);
    // A line is dim until the note it belongs to is the open one.
    EXPECT_DOUBLE_EQ(overlay->lineOpacity(a.id), MarginOverlay::dimLine);
    margin->setFocus({MarginFocus::Note{a.id}});
    EXPECT_DOUBLE_EQ(overlay->lineOpacity(a.id), MarginOverlay::brightLine);

    // In these states something other than the list of notes is showing, so there are no marks for
    // lines to end at.
    for (const MarginFocus& hides : {MarginFocus{MarginFocus::Chat{}}, MarginFocus{MarginFocus::Presence{true}},
                                     MarginFocus{MarginFocus::Larger{a.id}}}) {
        margin->setFocus(hides);
        EXPECT_TRUE(overlay->lines().empty());
    }
    margin->setFocus({});
    session->toggleKeys();
    EXPECT_TRUE(overlay->lines().empty()) << "the key list takes the column";
}

TEST_F(MarginOverlayTest, MarksStandBesideTheFirstLineAndOpenTheirNote) {
    const MarginThread a = placed(120, 160);
    // With the full margin showing, the notes stand in the column and the page carries no marks.
    EXPECT_TRUE(overlay->marks().empty());
    display.setShow(MarginShow::marks);
    ASSERT_EQ(overlay->marks().size(), 1u);
    QWidget* mark = overlay->marks().at(a.id);
    const auto rects = margin->page().rects(a.range->first, a.range->last, std::nullopt, false);
    // A widget's position is in whole pixels, so the computed corner is rounded before the
    // comparison.
    EXPECT_EQ(QPointF(mark->pos()), MarginOverlay::markCorner(604, rects.front().center().y() + 100).toPoint());
    leftClick(mark, QPoint(9, 9));
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{a.id}}));
    // The second click on the same mark closes the note, because a mark toggles it.
    leftClick(mark, QPoint(9, 9));
    EXPECT_EQ(margin->focus(), MarginFocus{});
    margin->setFocus({MarginFocus::Chat{}});
    EXPECT_TRUE(overlay->marks().empty());
}

TEST_F(MarginOverlayTest, TheMenuOpensBesideTheColumnAtTheHeightOfTheWords) {
    margin->setFocus({MarginFocus::Menu{30}});
    ASSERT_TRUE(overlay->floatingView());
    // A height of 30 would put the menu too near the top, so it stands at 56. Its left edge, 840,
    // is the column's.
    EXPECT_EQ(overlay->floatingView()->geometry(), QRect(840, 56, 228, 172));
    margin->setFocus({MarginFocus::Menu{650}});
    EXPECT_EQ(overlay->floatingView()->y(), 700 - 208);
    // A new height with the menu already open must move the same widget. The factory's count stays
    // at 1, which a rebuilt menu would raise.
    EXPECT_EQ(menusMade, 1) << "moved, not made again";
    margin->setFocus({});
    EXPECT_FALSE(overlay->floatingView());
}

// The ask box drops its frame from the model as it goes, which brings the overlay back while
// it is deleting the box: the box must be deleted once.
TEST_F(MarginOverlayTest, TheAskBoxGoesOnceWhenTheQuestionIsSent) {
    // The fixture's overlay knows a menu but no ask box, so this test replaces it with one that
    // makes the real box.
    MarginFloatingViews floating;
    floating.ask = [](MarginModel& model, QWidget* parent) { return new MarginAskBox(model, parent); };
    // Deleting a child takes it out of its parent's list, so the window will not delete it again.
    delete overlay;
    overlay = new MarginOverlay(*margin, {[] { return 828.0; }, [] { return 320.0; }}, floating, &window);
    overlay->setGeometry(window.rect());
    margin->openAsk(wordRange(plan, 3, 5), false);
    QApplication::processEvents();
    ASSERT_TRUE(qobject_cast<MarginAskBox*>(overlay->floatingView()));
    ASSERT_TRUE(margin->askFrame()) << "the shown box told the model where it stands";
    margin->setAskDraft(QStringLiteral("why here?"));
    // Sending closes the box, which clears its frame in the model while the overlay is already
    // removing it. Afterwards the view and the frame must both be gone and the question must be in
    // the ledger once.
    margin->sendAsk();
    QApplication::processEvents();
    EXPECT_FALSE(overlay->floatingView());
    EXPECT_FALSE(margin->askFrame());
    EXPECT_EQ(margin->ledger().threads().size(), 1u);
}

// A desk whose boundary is the share times 1000, in whole tenths.
struct FakeDesk {
    std::optional<double> share;
    int writes = 0;
    MarginDividerDesk desk() {
        MarginDividerDesk made;
        made.window = [] { return 1200.0; };
        made.boundary = [](std::optional<double> s) { return 1200 - 1000 * s.value_or(0.4); };
        made.shareAt = [](double x) { return std::clamp((1200 - x) / 1000, 0.2, 0.7); };
        made.share = [this] { return share; };
        made.setShare = [this](std::optional<double> s) {
            share = s;
            // Counted even when the value is unchanged, so needless writes can be seen.
            ++writes;
        };
        return made;
    }
};

TEST(MarginDividerTest, DragsTheBoundaryAndDoubleClickReturnsToAutomatic) {
    // With reduced motion the strip is at its new place as soon as the share is set, with no
    // animation to wait for. The state is shared by the whole program, so the test turns it back
    // off at the end.
    AppearanceState::shared().setReduceMotion(true);
    QWidget window;
    window.resize(1200, 700);
    FakeDesk fake;
    auto* divider = new MarginDivider(fake.desk(), &window);
    window.show();
    // The strip is 24 wide and centred on the boundary: 800 - 12 = 788. It runs from 52 down to 12
    // above the bottom, 700 - 52 - 12 = 636.
    EXPECT_EQ(divider->geometry(), QRect(788, 52, 24, 636));
    EXPECT_EQ(divider->accessibleName(), QStringLiteral("Margin width"));

    leftMouse(divider, QEvent::MouseButtonPress, QPoint(12, 100));
    leftMouse(divider, QEvent::MouseButtonRelease, QPoint(12, 100));
    EXPECT_EQ(fake.writes, 0) << "a press is no drag";

    leftMouse(divider, QEvent::MouseButtonPress, QPoint(12, 100));
    // The point is relative to the strip, so -400 is 788 - 400 = 388 in the window. That would be
    // a share of 0.812, which is held to 0.7, and the boundary lands at 1200 - 700 = 500.
    leftMouse(divider, QEvent::MouseMove, QPoint(-400, 100));
    ASSERT_TRUE(divider->landing());
    EXPECT_DOUBLE_EQ(*divider->landing(), 500) << "stops at the widest notes";
    EXPECT_EQ(divider->line()->x(), 499);
    // If the strip moved with the pointer, the positions of later moves, which are relative to it,
    // would shift under the drag.
    EXPECT_EQ(divider->x(), 788) << "the strip stays during the drag";
    leftMouse(divider, QEvent::MouseButtonRelease, QPoint(-400, 100));
    // The share is stored on release; until then landing() tells where the boundary would go.
    EXPECT_EQ(fake.share, 0.7);
    EXPECT_FALSE(divider->landing());
    EXPECT_EQ(divider->x(), 500 - 12);

    // The double click contains two presses and releases of its own. They must not count as drags,
    // or a share would be written over the automatic one.
    leftDoubleClick(divider, QPoint(12, 100));
    EXPECT_EQ(fake.share, std::nullopt);
    const int writes = fake.writes;
    leftDoubleClick(divider, QPoint(12, 100));
    EXPECT_EQ(fake.writes, writes) << "already automatic: nothing written";
    AppearanceState::shared().setReduceMotion(false);
}

// The drag has no screen-reader form; the double-click's return to the automatic width does.
TEST(MarginDividerTest, AScreenReaderMeetsASeparatorThatReturnsToTheAutomaticWidth) {
    QWidget window;
    window.resize(1200, 700);
    FakeDesk fake;
    // Starts away from the automatic width, with the boundary at 600, so the action has something
    // to change and the strip has to move to 788.
    fake.share = 0.6;
    auto* divider = new MarginDivider(fake.desk(), &window);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(divider);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Separator);
    EXPECT_EQ(read->text(QAccessible::Name), "Margin width");
    EXPECT_TRUE(read->text(QAccessible::Description).startsWith("Drag to widen"));
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_EQ(read->actionInterface()->actionNames(), QStringList{QStringLiteral("Automatic width")});
    // The action is called by name through the accessibility interface, as assistive software
    // does, and has to end like the double click.
    read->actionInterface()->doAction(QStringLiteral("Automatic width"));
    EXPECT_EQ(fake.share, std::nullopt);
    EXPECT_EQ(divider->x(), 788) << "the strip follows the boundary";
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

TEST(MarginStagesTest, StagesKeepTheirSizeInSmallWindows) {
    // At full size the stage keeps 80 free on the left, 44 above, 24 on the right and 20 below:
    // 600 - 104 = 496 and 700 - 64 = 636. The notes' edge, 300, plays no part.
    EXPECT_EQ(MarginStages::threadStageFrame(true, 600, 700, 300), QRectF(80, 44, 496, 636));
    // 250 - 104 would leave 146, so the least width of 200 applies.
    EXPECT_EQ(MarginStages::threadStageFrame(true, 250, 700, 100).width(), 200);
    // Beside the notes the stage starts at their edge, 800, and stops 12 short of the window: 1200
    // - 800 - 12 = 388.
    EXPECT_EQ(MarginStages::threadStageFrame(false, 1200, 700, 800), QRectF(800, 52, 388, 636));
    EXPECT_EQ(MarginStages::pageStageFrame(1200, 800), QRectF(80, 44, 1096, 736));
}

TEST_F(MarginOverlayTest, TheFigureStageBesideTheNotesLeavesThePageClickable) {
    // No figure assets: the stage shows its frame without starting a web page.
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    MarginThread drawn = thread(Kind::draw, {}, 3, 5);
    MarginThread::Message reply = claudeSays(QStringLiteral("Drawn."));
    reply.figures.push_back({QStringLiteral("Boats"), QString(), QString(), QStringLiteral("<p>boats</p>"), {}});
    drawn.messages.push_back(reply);
    margin->ledger().setThreads({drawn});
    // False opens the figure beside the notes and not at full size, so the stage starts at 828,
    // the edge the fixture gives.
    margin->openLarger(drawn.id, false);
    MarginStages* stages = overlay->stages();
    ASSERT_TRUE(stages && stages->threadStage());
    EXPECT_EQ(stages->threadStage()->geometry().topLeft(), QPoint(828, 52));
    ASSERT_TRUE(stages->veil());
    // The veil is there in both sizes. Beside the notes it lets mouse events through to the page;
    // at full size it takes them, and a click on it closes the stage.
    EXPECT_TRUE(stages->veil()->testAttribute(Qt::WA_TransparentForMouseEvents));
    margin->toggleLargerFull();
    EXPECT_EQ(stages->threadStage()->geometry().topLeft(), QPoint(80, 44));
    EXPECT_FALSE(stages->veil()->testAttribute(Qt::WA_TransparentForMouseEvents));
    leftClick(stages->veil(), QPoint(10, 10));
    // Closing returns to the note the figure belongs to, so the reader is back where the figure
    // was opened.
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{drawn.id}}));
    EXPECT_FALSE(stages->threadStage());
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

TEST(MarginSlipTest, StandsBelowTheCitationUnlessItWouldOverflow) {
    // The slip stands 40 left of the citation and 8 below it: 500 - 40 = 460 and 100 + 20 + 8 =
    // 128.
    EXPECT_EQ(MarginSlip::place(QRectF(500, 100, 80, 20), 90, 1200, 700), QPointF(460, 128));
    // Below, it would end at 668 + 90 = 758, past 700, so it goes above: 640 - 8 - 90 = 542.
    EXPECT_EQ(MarginSlip::place(QRectF(500, 640, 80, 20), 90, 1200, 700), QPointF(460, 542));
    // With a height of 690 it fits neither below nor above, so its top is held at 8. Sideways,
    // 1180 - 40 = 1140 is held at 888.
    EXPECT_EQ(MarginSlip::place(QRectF(1180, 30, 10, 20), 690, 1200, 700), QPointF(888, 8));
    // 20 - 40 would be off the window, so the left edge is held at 12.
    EXPECT_EQ(MarginSlip::place(QRectF(20, 100, 10, 20), 50, 1200, 700).x(), 12);
}

TEST_F(MarginOverlayTest, ACitationOfASentenceOffScreenShowsItsSlipAndOneOnScreenItsLine) {
    const auto& sentences = plan.sentences;
    const auto shown = *margin->page().visibleTokens();
    const ReadingPlan::Sentence* here = nullptr;
    const ReadingPlan::Sentence* away = nullptr;
    for (const auto& sentence : sentences) {
        // A sentence counts as on screen when it is visible from its first token to its last. The
        // first match is kept.
        if (!here && sentence.tokens.lower >= shown.lower && sentence.tokens.upper <= shown.upper)
            here = &sentence;
        if (!away && sentence.tokens.lower >= plan.sections[2].tokens.lower)
            away = &sentence; // in a section not laid out
    }
    ASSERT_TRUE(here && away);
    MarginThread::Citation cited;
    cited.document = doc.id;
    cited.sentence = here->id();
    // The cited sentence can be seen, so a line joins it to the citation, ending at the citation's
    // middle height, 300 + 9 = 309, and no slip is needed.
    margin->setCiteHover(MarginModel::CitationHover{QRectF(900, 300, 60, 18), cited});
    EXPECT_FALSE(overlay->slip());
    ASSERT_TRUE(overlay->citeLine());
    EXPECT_EQ(overlay->citeLine()->end, QPointF(838, 309));
    cited.sentence = away->id();
    margin->setCiteHover(MarginModel::CitationHover{QRectF(900, 300, 60, 18), cited});
    // The same citation rectangle with a sentence out of view swaps the two: the slip quotes the
    // sentence, and there is no line because there is nothing on screen to join.
    ASSERT_TRUE(overlay->slip());
    EXPECT_EQ(overlay->slip()->body(), plan.text(*away));
    EXPECT_FALSE(overlay->citeLine());
    // An empty hover means the pointer has left the citation, and the slip goes with it.
    margin->setCiteHover(std::nullopt);
    EXPECT_FALSE(overlay->slip());
}

} // namespace
} // namespace lumera::testing
