// Where the reader column and the key ideas put the aids: the rail beside the page when
// there is room, the aids button in the page's foot when there is not, the pace controls
// in the foot while the guide is on.

#include "AidsTestSupport.h"
#include "aids/AidsButton.h"
#include "aids/AidsRail.h"
#include "aids/AidsRailTool.h"
#include "aids/AidsViews.h"
#include "aids/GuidePaceControls.h"
#include "panes/KeyIdeasView.h"
#include "panes/ReadingColumn.h"
#include "style/WidgetEffect.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QPointer>

namespace lumera::testing {
namespace {

using FootAid = ReadingColumn::FootAid;

TEST_F(AidsTest, TheRailNeedsFiftySixPointsBesideThePageElseTheFootHoldsTheButton) {
    auto session = onPage();
    AidsPanesHost host;
    ReadingColumn column(*session, &host);
    column.setAids(&AidsViews::shared());
    column.resize(1000, 760);
    // Besides the widths, the rows show that folding removes the rail even at 1000, where 190 is
    // free on each side. A folded pane shows the pace controls with the guide on and nothing with
    // it off, while a pane too narrow for the rail shows the aids button either way.
    struct Case {
        double pane;
        bool folds;
        bool guide;
        bool rail;
        FootAid foot;
    };
    // The page is 620 wide here: 731.8 leaves 55.9 on each side, 732 leaves 56.
    const Case cases[] = {
        {731.8, false, false, false, FootAid::aidsButton}, {732, false, false, true, FootAid::none},
        {732, false, true, true, FootAid::paceControls},   {731.8, false, true, false, FootAid::aidsButton},
        {731.8, true, false, false, FootAid::none},        {1000, true, true, false, FootAid::paceControls},
    };
    // The same column goes through all the rows, so the rail and the foot must also change
    // correctly from one state to the next.
    for (const Case& c : cases) {
        host.folds = c.folds;
        session->guide().setPace(c.guide ? std::optional<GuideState::Pace>(GuideState::Pace::steps) : std::nullopt);
        session->setPaneSize({c.pane, 700});
        // Makes the column take up the fold, the pace and the pane size set above. The checks
        // follow without running the event loop, so the new layout must be in place when this
        // returns.
        column.followDesk();
        // The widths in the table mean something only for a page of 620: (732 - 620) / 2 is
        // exactly 56.
        ASSERT_EQ(session->pageWidth(), 620);
        const std::string name = std::to_string(c.pane) + (c.folds ? " folded" : "") + (c.guide ? " guide" : "");
        EXPECT_EQ(column.rail() != nullptr, c.rail) << name;
        EXPECT_EQ(column.shownFootAid(), c.foot) << name;
        if (c.rail) {
            EXPECT_TRUE(qobject_cast<AidsRail*>(column.rail()));
            // The rail sits at the column's left edge, not against the page.
            EXPECT_EQ(column.rail()->geometry().topLeft(), QPoint(0, ReadingColumn::railTop));
        }
        if (c.foot == FootAid::aidsButton) {
            EXPECT_TRUE(qobject_cast<AidsButton*>(column.footAidView())) << name;
        }
        if (c.foot == FootAid::paceControls) {
            EXPECT_TRUE(qobject_cast<GuidePaceControls*>(column.footAidView())) << name;
        }
    }
}

TEST_F(AidsTest, TheAidsLeaveWithThePageAndComeBackWithIt) {
    auto session = onPage();
    AidsPanesHost host;
    ReadingColumn column(*session, &host);
    column.setAids(&AidsViews::shared());
    column.resize(1000, 760);
    ASSERT_TRUE(column.rail());
    auto* rail = qobject_cast<AidsRail*>(column.rail());
    // The click removes the rail that holds the clicked tool, so the rail pointer is not used
    // again below; the column is asked afresh.
    click(rail->tool(ReadingAids::Aid::speedRead));
    EXPECT_EQ(column.shownScreen(), ReaderSession::Screen::speed);
    EXPECT_FALSE(column.rail()) << "the speed-read stage takes the rail away";
    EXPECT_EQ(column.shownFootAid(), FootAid::none);
    session->toggleStyle();
    EXPECT_EQ(column.shownScreen(), ReaderSession::Screen::page);
    EXPECT_TRUE(column.rail()) << "back on the page, the rail is back";
}

// How far a view has faded in: 1 without an effect of its own.
double shownOpacity(QWidget* view) {
    return WidgetEffect::opacityOf(view);
}

TEST_F(AidsTest, TheRailAndThePaceControlsFadeInAndOutUnlessMotionIsReduced) {
    // Motion comes first and reduced motion second, with a new session and column each time, so no
    // fade carries over.
    for (const bool still : {false, true}) {
        AppearanceState::shared().setReduceMotion(still);
        const std::string name = still ? "reduced motion" : "motion";
        auto session = onPage();
        AidsPanesHost host;
        ReadingColumn column(*session, &host);
        column.setAids(&AidsViews::shared());
        column.resize(1000, 760);
        column.show();
        // A QPointer becomes null when its widget is deleted, which is how the end of the test
        // sees that the old views are gone.
        QPointer<QWidget> rail = column.rail();
        ASSERT_TRUE(rail) << name;
        session->guide().setPace(GuideState::Pace::steps);
        column.followDesk();
        QPointer<QWidget> pace = column.footAidView();
        ASSERT_TRUE(qobject_cast<GuidePaceControls*>(pace)) << name;
        if (still) {
            EXPECT_EQ(shownOpacity(rail), 1) << name;
            EXPECT_EQ(shownOpacity(pace), 1) << name;
        } else {
            // Only "less than 1" can be checked, because the exact opacity depends on how much
            // time has passed since the fade began.
            EXPECT_LT(shownOpacity(rail), 1) << "the rail fades in";
            EXPECT_LT(shownOpacity(pace), 1) << "the pace controls fade in";
            // The effect is removed when the fade ends, not just left at full opacity.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !rail->graphicsEffect() && !pace->graphicsEffect(); }, 3000))
                << "and both end drawn as themselves";
        }

        // The rail and the controls leave: the new ones come at once, the old ones take no
        // input while they fade and are gone after.
        session->guide().setPace(std::nullopt);
        // A pane of 700 is narrower than the 732 a page of 620 needs for the rail, so the aids
        // button takes over the foot.
        session->setPaneSize({700, 700});
        column.followDesk();
        // The column already reports the new state while the old widgets may still be fading:
        // rail() and shownFootAid() describe what is current, not what can still be seen.
        EXPECT_FALSE(column.rail()) << name;
        EXPECT_EQ(column.shownFootAid(), FootAid::aidsButton) << name;
        if (!still) {
            // Checked with motion only, since without a fade the old widgets may already be
            // deleted and the pointers null.
            ASSERT_TRUE(rail && pace) << "still fading out";
            EXPECT_TRUE(rail->testAttribute(Qt::WA_TransparentForMouseEvents));
            EXPECT_TRUE(pace->testAttribute(Qt::WA_TransparentForMouseEvents));
            // indexOf gives -1 for a widget the layout does not hold. The fading controls must
            // give up their place so that the new button can take it.
            EXPECT_FALSE(pace->parentWidget()->layout()->indexOf(pace) >= 0) << "out of the foot's row";
        }
        // Holds in both modes: after the fade, or without one, the old widgets are deleted and not
        // just hidden.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rail && !pace; }, 3000)) << name;
    }
    // The appearance state is shared by the whole process, so the test leaves it on reduced
    // motion.
    AppearanceState::shared().setReduceMotion(true);
}

TEST_F(AidsTest, TheKeyIdeasCarryTheRailAsARowAtTheirFoot) {
    auto session = onPage();
    KeyIdeasView ideas(*session);
    ideas.resize(KeyIdeasView::paneWidth, 700);
    ideas.setAids(&AidsViews::shared());
    auto* rail = qobject_cast<AidsRail*>(ideas.rail());
    ASSERT_TRUE(rail);
    EXPECT_TRUE(rail->isRow());
    // Inset from the left and inside the band of footHeight at the bottom of the 700 high view;
    // the next two checks bound it from above and below.
    EXPECT_EQ(rail->geometry().left(), KeyIdeasView::footInset);
    EXPECT_GE(rail->geometry().top(), 700 - KeyIdeasView::footHeight);
    EXPECT_LE(rail->geometry().bottom(), 700);
}

} // namespace
} // namespace lumera::testing
