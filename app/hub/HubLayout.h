#pragma once

#include <QRectF>

namespace lumera {

// Where the root view puts its columns and bars, worked out without a window. The window
// keeps the system's own title bar and buttons, so the chrome sits at the column's edge
// with no room reserved for buttons drawn by the application.
namespace HubLayout {

constexpr double minimumWidth = 960;
constexpr double minimumHeight = 494;
constexpr double sheetBarHeight = 52;
constexpr double bareLeading = 12;   // the sheet column's leading padding with no sidebar
constexpr double trailing = 12;      // the sheet column's trailing padding
constexpr double chromeLeading = 12; // the chrome's buttons from the window's edge
constexpr double chromeButtons = 3 * 28 + 2 * 2;
constexpr double chromeGap = 28; // between the chrome and the sheet bar's content
// The sheet bar's inset when nothing lies beneath the chrome.
constexpr double bareInset = chromeLeading + chromeButtons + chromeGap - bareLeading;
constexpr double foldedWide = 216;
constexpr double foldedNarrow = 56;
constexpr double stripsWidth = 560; // the notice and import strips at most
constexpr double stripsSide = 8;
constexpr double stripsTop = 4;
constexpr double stripsGap = 8;

struct SheetInsets {
    double leading = 0; // the sheet column's leading padding
    double bar = 0;     // the sheet bar's inset for the chrome
    friend bool operator==(const SheetInsets&, const SheetInsets&) = default;
};

// First matching case: sidebar shown, setup, folding, otherwise.
SheetInsets sheetInsets(bool sidebarShown, bool setup, bool folding, double spare,
                        double foldedWidth);

struct Columns {
    QRectF sidebar;
    QRectF rail;
    QRectF sheet; // without its paddings
    QRectF companion;
    friend bool operator==(const Columns&, const Columns&) = default;
};

// The row of columns: widths of zero for the columns not shown.
Columns columns(const QSizeF& window, double sidebar, double rail, double companion);

// The sheet bar across the top of the sheet from its leading padding and on over the
// companion column while that shows and its own bar is free, to its trailing padding: the
// tabs take all that room. The margin's head, when it shows, keeps the companion's bar.
QRectF sheetBarRect(const Columns& columns, double leading, bool companionBarFree);

// The strips' column at the top of the centre column.
QRectF stripsArea(const QRectF& centre);

} // namespace HubLayout

} // namespace lumera
