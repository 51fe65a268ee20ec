/*
 * Checks how a window's width is divided into text measure, notes pane and spare room. Desks built
 * from window inputs are compared with desks whose fields are set by hand; further tests check
 * widths derived from the notes and the way back from a dragged edge to a share.
 */
#include "Reading/ReadingDesk.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

ReadingDesk desk(double measure, double notes, double spare) {
    ReadingDesk made;
    made.measure = measure;
    made.notes = notes;
    made.spare = spare;
    return made;
}

} // namespace

TEST(ReadingDeskTests, columnsFollowTheThreeCases) {
    const struct {
        const char* what;
        double window, left, measure;
        std::optional<double> widest, share;
        bool lightsDown;
        // This field does not hide the helper of the same name: the rows lie outside the struct's
        // scope, so desk(...) there still calls the function.
        ReadingDesk desk;
    } cases[] = {
        {"share given", 1600, 216, 600, {}, 0.42, false, desk(600, 514, 0)},
        {"share clamped to 0.2, pane at its narrowest",
         1600,
         216,
         600,
         {},
         0.1,
         false,
         desk(600, 320, 0)},
        {"measure grows into the room the pane leaves", 1600, 216, 600, 900, 0.2, false,
         desk(900, 320, 0)},
        {"default share grows the measure; pane no wider than the text",
         1600,
         216,
         600,
         700,
         {},
         false,
         desk(700, 520, 0)},
        {"no room: the pane takes what is left", 1000, 216, 600, {}, {}, false, desk(600, 316, 0)},
        {"no room, lights down", 900, 216, 600, {}, {}, true, desk(600, 216, 0)},
        {"no room: nothing left for notes", 600, 216, 600, {}, 0.5, false, desk(600, 0, 0)},
        {"lights down leave spare room beside the text",
         2000,
         0,
         600,
         {},
         {},
         true,
         desk(600, 520, 360)},
    };
    // In the no-room rows the pane is the window less 684, with the left column's 216 not taken
    // off: 1000 gives 316, 900 gives 216, and 600 stops at 0.
    for (const auto& c : cases)
        EXPECT_EQ(ReadingDesk(c.window, c.left, c.measure, c.widest, c.share, c.lightsDown), c.desk)
            << c.what;
}

TEST(ReadingDeskTests, derivedWidths) {
    const ReadingDesk desk(1600, 216, 600, {}, 0.42, false);
    EXPECT_EQ(desk.column(), 514 + 12 + 20);
    EXPECT_EQ(desk.sourcePane(), 514 + 20 - 12);
    EXPECT_EQ(desk.edge(1600), 1600 - 546);
}

TEST(ReadingDeskTests, shareFromADragLandsTheEdge) {
    const ReadingDesk desk(1600, 216, 600, {}, 0.42, false);
    // The edge lies at 1600 − 546 = 1054, and feeding it back must return the share the desk was
    // built from.
    EXPECT_DOUBLE_EQ(ReadingDesk::share(desk.edge(1600), 1600, 216, 600, {}, false), 0.42);
    EXPECT_DOUBLE_EQ(ReadingDesk::share(0, 1600, 216, 600, {}, false), 0.7);
    EXPECT_DOUBLE_EQ(ReadingDesk::share(5000, 1600, 216, 600, {}, false), 0.2);
    // Without room the edge ignores the share.
    EXPECT_DOUBLE_EQ(ReadingDesk::share(0, 1000, 216, 600, {}, false), 0.7);
    EXPECT_DOUBLE_EQ(ReadingDesk::share(1000, 1000, 216, 600, {}, false), 0.2);
    for (double x = 900; x < 1300; x += 37) {
        const double share = ReadingDesk::share(x, 1600, 216, 600, 800, false);
        EXPECT_GE(share, 0.2);
        EXPECT_LE(share, 0.7);
        // Shares come in steps of a thousandth, so 1000 times a share is a whole number up to
        // double rounding.
        EXPECT_NEAR(share * 1000, std::round(share * 1000), 1e-6);
    }
}

TEST(ReadingDeskTests, holdsALeftColumnWithTheNarrowestPane) {
    // 1252 − 200 − 132 = 920 = 600 + 320.
    EXPECT_TRUE(ReadingDesk::holds(200, 1252, 600));
    // 0.1 less leaves 919.9 of the 920 needed; the bound itself is allowed.
    EXPECT_FALSE(ReadingDesk::holds(200, 1251.9, 600));
}
