/*
 * Checks the widths DetailDesk works out from the window and the reader's own ReadingDesk: the
 * sheet, its text measure and the pane beside it.
 */
#include "Reading/DetailDesk.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

DetailDesk desk(double sheet, double measure, double beside) {
    DetailDesk made;
    made.sheet = sheet;
    made.measure = measure;
    made.beside = beside;
    return made;
}

} // namespace

TEST(DetailDeskTests, sheetLinesUpWithTheReadingDesk) {
    const ReadingDesk reader(1600, 216, 600, {}, 0.42, false); // side column 546
    const struct {
        double left;
        bool lightsDown;
        DetailDesk desk;
        // 514 + 24 - 12 + 20 = 546, the reader's side column, so the sheet keeps its place.
        // Without a pane the column is 0.
        double column;
    } cases[] = {
        // Sheet 1600 − 216 − 12 − 546 = 826; pane 1600 − 216 − 826 − 44 = 514.
        {216, false, desk(826, 600, 514), 514 + 24 - 12 + 20},
        // A pane of exactly 200 stays; one of 199 gives way to the sheet.
        {530, false, desk(826, 600, 200), 232},
        {531, false, desk(1600 - 531 - 12, 600, 0), 0},
    };
    for (const auto& c : cases) {
        const DetailDesk desk(1600, c.left, reader, 216, c.lightsDown);
        EXPECT_EQ(desk, c.desk) << c.left;
        EXPECT_EQ(desk.column(), c.column) << c.left;
    }
}

TEST(DetailDeskTests, foldedPanesTakeTheReadersSpareRoom) {
    const ReadingDesk reader(2000, 0, 600, {}, {}, true); // notes 520, spare 360
    // Sheet 2000 − 0 − 360 − 12 − (520 + 32 + 360) = 716; pane 2000 − 716 − 44.
    EXPECT_EQ(DetailDesk(2000, 0, reader, 0, true), desk(716, 600, 1240));
    // With the last argument false, the first 360 stays with the sheet: 2000 - 12 - 912 = 1076,
    // leaving 880.
    EXPECT_EQ(DetailDesk(2000, 0, reader, 0, false), desk(1076, 600, 880));
}
