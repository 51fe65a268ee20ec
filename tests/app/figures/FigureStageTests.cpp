/*
 * Checks a figure at note size and on the larger stage. A FigureFrame takes its height from the
 * source's viewBox until the page reports one, and gives its height up if the page fails. The
 * stage reads which figure to show and whether it is full from the margin, and its buttons call
 * back into that same margin, so the tests steer it by changing StageCalls and read the outcome
 * there. Sizes are read after rendered(), which shows the widget so that its resize takes effect.
 */
#include "figures/FigureFrame.h"
#include "figures/FigureRules.h"
#include "figures/FigureStage.h"
#include "figures/NoteFigure.h"
#include "figures/StageCloseButton.h"

#include "app/figures/FiguresTestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

// The default viewBox is 3 to 2, so at a width of 300 the expected height is 300 * 400 / 600 =
// 200.
MarginThread::Figure figure(const QString& title, const QString& source = "<svg viewBox=\"0 0 600 400\"></svg>") {
    return {title, "", "A caption under it.", source, {"s1"}};
}

// A margin kept in plain fields: tests set index and full directly, and count or list the calls
// that leave no other trace.
struct StageCalls : FigureStageMargin {
    int index = 0;
    bool full = false;
    int closes = 0;
    std::vector<QStringList> cites;
    int largerIndex() const override { return index; }
    bool largerFull() const override { return full; }
    // The index stays within 0 and count - 1: from 2, a step of 1 with three figures gives min(3,
    // 2) = 2. With no figures the upper bound is held at 0, so the index never becomes negative.
    void stepLarger(int by, int count) override { index = std::max(0, std::min(index + by, std::max(0, count - 1))); }
    void toggleFull() override { full = !full; }
    void closeLarger() override { ++closes; }
    void setFigureCite(const QStringList& ids) override { cites.push_back(ids); }
};

} // namespace

TEST(FigureFrame, SizedFromItsViewBoxUntilThePageReports) {
    FigureFrame framed(figure("Flow"), false, std::nullopt, true, {});
    framed.resize(300, 10);
    rendered(framed);
    EXPECT_EQ(framed.naturalHeight(), 200);
    EXPECT_EQ(framed.heightForWidth(300), 200);
    FigureFrame plain(figure("Flow", "<svg></svg>"), false, std::nullopt, true, {});
    plain.resize(300, 10);
    rendered(plain);
    EXPECT_EQ(plain.naturalHeight(), 150);
    // Before the first layout the note's width is assumed.
    FigureFrame fresh(figure("Flow"), false, std::nullopt, true, {});
    // 280 is two thirds of 420, the width assumed here. A source with no viewBox, as above, falls
    // back to 150 instead.
    EXPECT_EQ(fresh.naturalHeight(), 280);

    // The first report is taken at once. A later one is moved to gradually, so the height read
    // right after it is still below 240 and reaches it as events are run.
    framed.report(180);
    EXPECT_EQ(framed.heightForWidth(300), 180);
    framed.report(240);
    EXPECT_LT(framed.heightForWidth(300), 240); // on its way
    QElapsedTimer timer;
    timer.start();
    while (framed.heightForWidth(300) != 240 && timer.elapsed() < 3000) QCoreApplication::processEvents();
    EXPECT_EQ(framed.heightForWidth(300), 240);
}

// The third argument limits the shown height, not the natural one. A square figure at width 300 is
// 300 high: a limit of 120 cuts it, while 400 leaves it whole.
TEST(FigureFrame, ANoteMayCutAFigureToItsTop) {
    FigureFrame cut(figure("Tall", "<svg viewBox=\"0 0 100 100\"></svg>"), false, 120, true, {});
    cut.resize(300, 10);
    rendered(cut);
    EXPECT_EQ(cut.naturalHeight(), 300);
    EXPECT_EQ(cut.shownHeight(), 120);
    EXPECT_TRUE(cut.isCut());
    FigureFrame whole(figure("Tall", "<svg viewBox=\"0 0 100 100\"></svg>"), false, 400, true, {});
    whole.resize(300, 10);
    rendered(whole);
    EXPECT_EQ(whole.shownHeight(), 300);
    EXPECT_FALSE(whole.isCut());
}

TEST(FigureFrame, AFailedPageCollapsesTheFigure) {
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    NoteFigure note(figure("Broken"), false, std::nullopt, false, false, {});
    // Asserted because the loop below goes through this pointer.
    ASSERT_TRUE(note.frame());
    QElapsedTimer timer;
    timer.start();
    while (!note.frame()->hasFailed() && timer.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_TRUE(note.frame()->hasFailed());
    EXPECT_EQ(note.frame()->heightForWidth(300), 0);
    NoteFigure titled(figure("Only a title"), false, std::nullopt, true, false, {});
    EXPECT_FALSE(titled.frame());
    FigureRules::reset();
}

TEST(FigureStage, ShowsTheFigureTheMarginNamesAtMostTheLast) {
    // An index past the end falls back to the last figure, 5 of 3 giving 2, but a negative index
    // or an empty list shows nothing.
    EXPECT_EQ(FigureStage::shownIndex(5, 3), 2);
    EXPECT_EQ(FigureStage::shownIndex(0, 0), std::nullopt);
    EXPECT_EQ(FigureStage::shownIndex(-2, 3), std::nullopt);
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    // Declared before the stage and so destroyed after it, since the stage keeps reading and
    // calling the margin for as long as it lives.
    StageCalls margin;
    margin.index = 5;
    FigureStage stage({figure("One"), figure("Two"), figure("Three")}, QString("the ledger"), margin);
    stage.resize(640, 480);
    rendered(stage);
    EXPECT_EQ(stage.position(), "3 of 3");
    EXPECT_TRUE(stage.previousButton()->isVisible());
    EXPECT_EQ(stage.previousButton()->accessibleName(), "Previous figure");
    EXPECT_EQ(stage.nextButton()->accessibleName(), "Next figure");
    EXPECT_EQ(stage.closeButton()->accessibleName(), "Close figure");
    EXPECT_EQ(stage.resting(), "");
    QTest::mouseClick(stage.sizeButton(), Qt::LeftButton);
    EXPECT_TRUE(margin.full);
    EXPECT_EQ(stage.sizeButton()->accessibleName(), "Beside the page");
    // The line naming the source appears once the stage is full; beside the page it is empty. It
    // also stays empty when no source name was given, as the single stage below shows.
    EXPECT_EQ(stage.resting(), "from \u201Cthe ledger\u201D");
    // Stepping takes the old figure down, which clears what it marked, then shows the next.
    margin.index = 2;
    // Index 2 replaces the 5, from which one step back would be clamped to 2 again and show the
    // same figure. The cites are emptied so that the first one seen comes from this step.
    margin.cites.clear();
    QTest::mouseClick(stage.previousButton(), Qt::LeftButton);
    EXPECT_EQ(stage.position(), "2 of 3");
    ASSERT_FALSE(margin.cites.empty());
    EXPECT_TRUE(margin.cites.front().isEmpty());
    QTest::mouseClick(stage.closeButton(), Qt::LeftButton);
    EXPECT_EQ(margin.closes, 1);
    rendered(stage);

    StageCalls alone;
    FigureStage single({figure("Only")}, std::nullopt, alone);
    single.resize(640, 480);
    rendered(single);
    // With one figure there is nowhere to step, so both the button and the "1 of 1" are left out.
    EXPECT_FALSE(single.previousButton()->isVisible());
    EXPECT_EQ(single.position(), "");
    alone.full = true;
    single.refresh();
    EXPECT_EQ(single.resting(), "");
    StageCalls none;
    FigureStage empty({}, std::nullopt, none);
    EXPECT_FALSE(empty.figure());
    FigureRules::reset();
}
