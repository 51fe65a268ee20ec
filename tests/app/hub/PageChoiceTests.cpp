/*
 * Checks that a move leaves the cursor, the anchor and the choice together on a single row.
 */
#include "hub/PageChoice.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

TEST(PageChoiceMove, MovesOneRowAndStopsAtTheEnds) {
    const std::vector<QUuid> rows{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    struct Case {
        std::optional<std::size_t> cursor;
        int step;
        std::size_t expected;
    };
    // Without a cursor, +1 enters at row 0 and -1 at the last row, 2.
    const std::vector<Case> cases{
        {std::nullopt, +1, 0}, {std::nullopt, -1, 2}, {0, +1, 1}, {2, +1, 2}, {0, -1, 0}, {1, -1, 0},
    };
    for (const Case& c : cases) {
        PageChoice choice;
        if (c.cursor)
            choice.cursor = rows[*c.cursor];
        // All three rows start chosen, so the move has to drop the others.
        choice.chosen = {rows[0], rows[1], rows[2]};
        choice.move(c.step, rows);
        EXPECT_EQ(choice.cursor, rows[c.expected]);
        EXPECT_EQ(choice.anchor, rows[c.expected]);
        EXPECT_EQ(choice.chosen, QSet<QUuid>{rows[c.expected]});
    }
    PageChoice none;
    none.move(1, {});
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
