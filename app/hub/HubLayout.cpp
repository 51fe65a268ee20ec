/*
 * Works out the root view's rectangles from plain numbers. The columns come first and the sheet
 * bar is then placed from them; widths left over stop at zero, so a tight window gives empty areas
 * rather than negative ones.
 */
#include "hub/HubLayout.h"

#include <algorithm>

namespace lumera::HubLayout {

SheetInsets sheetInsets(bool sidebarShown, bool setup, bool folding, double spare,
                        double foldedWidth) {
    if (sidebarShown) return {0, 0};
    if (setup) return {folding ? 0 : bareLeading, 0};
    // The folded column and the spare room already cover part of the inset: bareInset is 12 + 88 +
    // 28 - 12 = 116, so spare 20 and foldedWidth 56 leave 40.
    if (folding) return {0, std::max(0.0, bareInset - (spare + foldedWidth))};
    return {bareLeading, bareInset};
}

Columns columns(const QSizeF& window, double sidebar, double rail, double companion) {
    // A window narrower than 960 is laid out as 960, so the companion's right edge then lies past
    // the window's.
    const double width = std::max(window.width(), minimumWidth);
    const double height = std::max(window.height(), minimumHeight);
    Columns row;
    row.sidebar = QRectF(0, 0, sidebar, height);
    row.rail = QRectF(sidebar, 0, rail, height);
    const double sheetWidth = std::max(0.0, width - sidebar - rail - companion);
    row.sheet = QRectF(sidebar + rail, 0, sheetWidth, height);
    row.companion = QRectF(width - companion, 0, companion, height);
    return row;
}

QRectF sheetBarRect(const Columns& columns, double leading, bool companionBarFree) {
    const double left = columns.sheet.left() + leading;
    const double right = companionBarFree && columns.companion.width() > 0
                             ? std::max(columns.sheet.right(), columns.companion.right())
                             : columns.sheet.right();
    return QRectF(left, columns.sheet.top(), std::max(0.0, right - trailing - left), sheetBarHeight);
}

QRectF stripsArea(const QRectF& centre) {
    // A centre 400 wide gives 384; from 576 up the width stays at 560.
    const double width = std::min(stripsWidth, std::max(0.0, centre.width() - 2 * stripsSide));
    return QRectF(centre.center().x() - width / 2, centre.top() + stripsTop, width,
                  std::max(0.0, centre.height() - stripsTop));
}

} // namespace lumera::HubLayout
