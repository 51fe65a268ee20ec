/*
 * Turns the sidebar's base sizes into pixels for the current interface text size, and places the
 * chevron and the two trailing buttons inside a line.
 */
#include "sidebar/SidebarMetrics.h"

#include "style/Typography.h"

#include <algorithm>
#include <cmath>

namespace lumera::SidebarMetrics {

int scaled(double n, double interfaceSize) {
    // At text size 16, 30 becomes 36.9 and rounds to 37.
    return int(std::round(n * interfaceSize / Typography::defaultInterfaceSize));
}

int scaled(double n) {
    return scaled(n, Typography::shared().interfaceSize());
}

int rowHeight() { return scaled(30); }
int chevronSlot() { return scaled(18); }

double branchInset(qint64 depth) {
    // Depths 0, 1 and 2 give 8, 20 and 38.
    return 8 + (depth > 0 ? 12 : 0) + 18 * double(std::max<qint64>(0, depth - 1));
}

double treeInset(qint64 depth) { return double(depth) * 18 + 8; }

QRectF chevronRect(qint64 depth, double height) {
    const double slot = chevronSlot();
    return QRectF(branchInset(depth), (height - slot) / 2, slot, slot);
}

QRectF addRect(double width, double height) {
    return QRectF(width - menuButtonTrailing - menuButton, (height - menuButton) / 2, menuButton,
                  menuButton);
}

QRectF moreRect(double width, double height) {
    return addRect(width, height).translated(-(menuButton + menuButtonGap), 0);
}

} // namespace lumera::SidebarMetrics
