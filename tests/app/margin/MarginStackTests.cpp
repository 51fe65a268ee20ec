/*
 * Checks vertical placement in the margin at two levels: the plain arithmetic of
 * MarginArrangement::arrange, and MarginStack, which gives real widgets their places. The first
 * two tests hand anchors and heights straight to arrange and compare tops and bottom. The other
 * two drive a stack through addWidget, setAnchor and setGeometry, then read the outcome from the
 * children's geometry. Two small widgets serve as children, one of fixed height and one that
 * counts how often it is measured, so needless measuring shows up as a number.
 */
#include "margin/MarginStack.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using MarginArrangement::arrange;
using Result = MarginArrangement::Result;

// Anchors and heights run in parallel, one entry per child. The expected tops keep that same
// order, followed by the bottom of the whole pile.
struct Case {
    const char* name;
    std::vector<double> anchors;
    std::vector<double> heights;
    double height;
    Result expected;
};

TEST(MarginArrangementTest, PlacesChildrenAsTheTableSays) {
    // Children may lie between 8 and the height less 8, and the bottom is the lowest child's end
    // plus the gap of 24. For anchor 500 and height 100 in 550, the top is 550 - 8 - 100 = 442 and
    // the bottom 442 + 100 + 24 = 566. With no children the bottom is just the inset. Tops come
    // back in input order, so anchors 300 and 100 give 300 and 100, not a sorted list.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, 400, {{}, 8}},
        {"anchor above the inset", {-5}, {40}, 400, {{8}, 72}},
        {"unset anchor counts as 0", {0}, {40}, 400, {{8}, 72}},
        {"at its anchor", {100}, {50}, 400, {{100}, 174}},
        {"pulled up above the bottom inset", {500}, {100}, 550, {{442}, 566}},
        {"equal anchors keep the given order", {100, 100}, {50, 50}, 400, {{100, 174}, 248}},
        {"given out of anchor order", {300, 100}, {50, 50}, 800, {{300, 100}, 374}},
        {"taller than the band starts at the inset", {200}, {600}, 400, {{8}, 632}},
        // A crowded paragraph: three notes wishing one height are pushed down 24 apart.
        {"crowded section", {120, 125, 130}, {80, 80, 80}, 900, {{120, 224, 328}, 432}},
        // Notes past the page's end: the pile is pulled up from the bottom, each 24 above
        // the next, and a note with room above stays.
        {"past the page end", {50, 860, 870}, {100, 60, 60}, 900, {{50, 748, 832}, 916}},
        // More than fit in a 900-high window: the inset wins, gaps stay 24, and the pile
        // overflows downwards.
        {"more than fit in 900", {10, 20, 30, 40}, {300, 300, 300, 300}, 900,
         {{8, 332, 656, 980}, 1304}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrange(c.anchors, c.heights, c.height, 8), c.expected);
    }
}

// Whatever the input, no two children are closer than the gap and none starts above the
// inset.
TEST(MarginArrangementTest, NeverOverlapsNorRisesAboveTheInset) {
    std::vector<double> anchors;
    std::vector<double> heights;
    // Fixed arithmetic gives scattered but repeatable input: anchors within -100 to 1099, heights
    // within 30 to 199. Forty heights add up to at least 1200, so the pile must overflow the 900
    // band.
    for (int i = 0; i < 40; ++i) {
        anchors.push_back((i * 7919) % 1200 - 100);
        heights.push_back(30 + (i * 31) % 170);
    }
    const Result result = arrange(anchors, heights, 900, 8);
    std::vector<std::pair<double, double>> spans;
    for (size_t i = 0; i < anchors.size(); ++i) {
        EXPECT_GE(result.tops[i], 8);
        spans.emplace_back(result.tops[i], result.tops[i] + heights[i]);
    }
    // Tops follow the input order, so the spans are sorted by top before neighbours in the list
    // can be compared as neighbours on the page.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first - spans[i - 1].second, MarginArrangement::gap - 1e-9);
    EXPECT_DOUBLE_EQ(result.bottom, spans.back().second + MarginArrangement::gap);
}

// Its height does not depend on width. The hinted width of 100 should have no effect, since the
// stack places children at its own full width.
class Sized : public QWidget {
public:
    explicit Sized(int height) : height_(height) {}
    QSize sizeHint() const override { return {100, height_}; }

private:
    int height_;
};

TEST(MarginStackTest, MeasuresAtLeastTheBandAndPlacesAtFullWidth) {
    QWidget area;
    auto* stack = new MarginStack(400, 8, &area);
    EXPECT_EQ(stack->heightForWidth(300), 400) << "never less than the visible height";
    EXPECT_EQ(stack->sizeHint().width(), 320) << "no width proposed";
    auto* low = new Sized(50);
    auto* high = new Sized(50);
    stack->addWidget(low, 300);
    stack->addWidget(high, 100);
    // Were it counted, this child would fill 8 to 508 and push the others down to 532 and beyond.
    // The other two are never shown either, yet get places: it is the explicit hide() that leaves
    // a child out.
    auto* hidden = new Sized(500);
    stack->addWidget(hidden, 0);
    hidden->hide();
    stack->setGeometry(QRect(0, 0, 280, 400));
    EXPECT_EQ(low->geometry(), QRect(0, 300, 280, 50));
    EXPECT_EQ(high->geometry(), QRect(0, 100, 280, 50));
    // The band now ends at 200 - 8 = 192, so the lower child starts at 142 and the upper one at
    // 142 - 24 - 50 = 68.
    stack->setHeight(200);
    EXPECT_EQ(stack->heightForWidth(280), 142 + 50 + 24) << "both pulled up into the smaller band";
}

// A child whose height is its area over the width, counting the times it is measured.
class Measured : public QWidget {
public:
    explicit Measured(int area) : area_(area) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Counting happens inside a const override, which is why the counter is mutable.
        ++asked;
        return area_ / width;
    }
    void setArea(int area) {
        area_ = area;
        // Tells the layout that the size has changed; without it the stack would have no sign that
        // its kept height is out of date.
        updateGeometry();
    }
    mutable int asked = 0;

private:
    int area_;
};

// Scrolling moves anchors only and measures nothing again; a new width, new content, a new
// child or a wrapped label with longer text are measured anew.
TEST(MarginStackTest, KeepsHeightsWhileAnchorsMoveAndMeasuresAgainOnChange) {
    QWidget area;
    auto* stack = new MarginStack(900, 8, &area);
    auto* card = new Measured(6000);
    stack->addWidget(card, 100);
    card->show();
    const QRect wide(0, 0, 300, 900);
    stack->setGeometry(wide);
    EXPECT_EQ(card->geometry(), QRect(0, 100, 300, 20));
    // Taken after the first layout, since only a later rise matters, not how many times one layout
    // asks.
    const int asked = card->asked;
    const int generation = stack->measureGeneration();
    for (int step = 1; step <= 10; ++step) {
        stack->setAnchor(card, 100 + step);
        EXPECT_EQ(stack->heightForWidth(300), 900);
        stack->setGeometry(wide);
    }
    EXPECT_EQ(card->asked, asked) << "moved, not measured";
    EXPECT_EQ(stack->measureGeneration(), generation);
    EXPECT_EQ(card->geometry(), QRect(0, 110, 300, 20));

    // The height is area over width: 6000 / 200 = 30 here, and 12000 / 200 = 60 once the area is
    // doubled. The top stays at the last anchor, 110.
    stack->setGeometry(QRect(0, 0, 200, 900));
    EXPECT_EQ(card->geometry(), QRect(0, 110, 200, 30)) << "a new width";
    card->setArea(12000);
    EXPECT_NE(stack->measureGeneration(), generation) << "a child asking for room is told apart";
    stack->setGeometry(QRect(0, 0, 200, 900));
    EXPECT_EQ(card->geometry(), QRect(0, 110, 200, 60)) << "new content";

    const int askedBeforeLabel = card->asked;
    auto* label = new QLabel(QStringLiteral("Short."));
    label->setWordWrap(true);
    stack->addWidget(label, 400);
    label->show();
    stack->setGeometry(QRect(0, 0, 200, 900));
    const int oneLine = label->height();
    EXPECT_GT(oneLine, 0) << "a new child";
    EXPECT_EQ(card->asked, askedBeforeLabel) << "a new child leaves the others' heights";
    label->setText(QStringLiteral("A much longer text that cannot fit on one line of two hundred "
                                  "points and so wraps over several lines of the narrow column."));
    stack->setGeometry(QRect(0, 0, 200, 900));
    EXPECT_GT(label->height(), 2 * oneLine) << "a wrapped label with longer text";
    EXPECT_EQ(card->asked, askedBeforeLabel) << "another child's new text";

    // Removing the label from the stack does not delete it, so the test does so itself afterwards.
    stack->removeWidget(label);
    delete label;
    stack->setGeometry(QRect(0, 0, 200, 900));
    EXPECT_EQ(card->asked, askedBeforeLabel) << "a child gone";
    EXPECT_EQ(card->geometry(), QRect(0, 110, 200, 60));
}

} // namespace
} // namespace lumera::testing
