#include "project/PageChoice.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Mode = PageChoice::Mode;

struct Choice : ::testing::Test {
    std::vector<QUuid> r{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                         QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    PageChoice choice;

    QSet<QUuid> rows(std::initializer_list<int> at) const {
        QSet<QUuid> ids;
        for (int each : at) ids.insert(r[std::size_t(each)]);
        return ids;
    }
    void click(int at, Mode mode) { choice.choose(r[std::size_t(at)], mode, r); }
};

TEST_F(Choice, ClicksReplaceToggleAndExtendFromTheAnchor) {
    // Shift before any click: the row alone, as its anchor.
    click(2, Mode::extend);
    EXPECT_EQ(choice, (PageChoice{rows({2}), r[2], r[2]}));

    // Control on rows 1 and 4, then Shift on row 2: rows 2 to 4, the anchor stays on 4.
    choice = PageChoice();
    click(1, Mode::toggle);
    click(4, Mode::toggle);
    click(2, Mode::extend);
    EXPECT_EQ(choice, (PageChoice{rows({2, 3, 4}), r[4], r[2]}));

    // A plain click keeps only the clicked row.
    click(5, Mode::replace);
    EXPECT_EQ(choice, (PageChoice{rows({5}), r[5], r[5]}));

    // Control on the only chosen row empties the set but keeps the anchor for a range.
    click(5, Mode::toggle);
    EXPECT_EQ(choice, (PageChoice{{}, r[5], r[5]}));
    click(3, Mode::extend);
    EXPECT_EQ(choice.chosen, rows({3, 4, 5}));

    // An anchor that is no longer a row: Shift acts as a plain click.
    choice.anchor = QUuid::createUuid();
    click(0, Mode::extend);
    EXPECT_EQ(choice, (PageChoice{rows({0}), r[0], r[0]}));
}

TEST_F(Choice, ControlWinsOverShift) {
    EXPECT_EQ(PageChoice::mode(true, true), Mode::toggle);
    EXPECT_EQ(PageChoice::mode(false, true), Mode::extend);
    EXPECT_EQ(PageChoice::mode(false, false), Mode::replace);
}

TEST_F(Choice, ArrowsStepOneRowAndStopAtTheEnds) {
    struct Case {
        std::optional<int> cursor;
        std::optional<int> anchor;
        int step;
        int expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, +1, 0}, {std::nullopt, std::nullopt, -1, 5},
        {5, std::nullopt, +1, 5},            {0, std::nullopt, -1, 0},
        {2, std::nullopt, +1, 3},            {std::nullopt, 3, -1, 2},
    };
    for (const Case& c : cases) {
        choice = PageChoice();
        if (c.cursor) choice.cursor = r[std::size_t(*c.cursor)];
        if (c.anchor) choice.anchor = r[std::size_t(*c.anchor)];
        choice.move(c.step, r);
        EXPECT_EQ(choice, (PageChoice{rows({c.expected}), r[std::size_t(c.expected)],
                                      r[std::size_t(c.expected)]}));
    }
    // After choosing all, Down takes the second row alone.
    choice.chooseAll(r);
    choice.move(+1, r);
    EXPECT_EQ(choice.chosen, rows({1}));
    PageChoice none;
    none.move(1, {});
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(Choice, KeepForgetsRowsThatLeftAndTheArrowsStartAgain) {
    click(1, Mode::replace);
    click(4, Mode::toggle);
    // A filter hides row 4, the cursor's.
    const std::vector<QUuid> left{r[0], r[1], r[2]};
    choice.keep(left);
    EXPECT_EQ(choice.chosen, rows({1}));
    EXPECT_FALSE(choice.anchor);
    EXPECT_FALSE(choice.cursor);
    choice.move(+1, left);
    EXPECT_EQ(choice.chosen, rows({0}));
}

} // namespace
