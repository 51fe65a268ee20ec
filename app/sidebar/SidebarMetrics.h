#pragma once

#include <QRectF>

namespace lumera {

// The sidebar's sizes. A scaled size grows with the interface text size (n at the default
// 13), rounded half away from zero; the others are fixed points.
namespace SidebarMetrics {

int scaled(double n);
int scaled(double n, double interfaceSize);

inline constexpr double radius = 8;
inline constexpr double menuButton = 22;
inline constexpr double menuButtonGap = 2;
inline constexpr double menuButtonTrailing = 4;
inline constexpr double padding = 12;
inline constexpr double top = 52;
inline constexpr double fade = 22;

int rowHeight();
int chevronSlot();
// A project or folder line: 8, then 12 more inside a project, then 18 per level below.
double branchInset(qint64 depth);
// A document line: 18 per level, then 8.
double treeInset(qint64 depth);

// Parts of a line of `width` and `height`, in the line's own coordinates.
QRectF chevronRect(qint64 depth, double height);
QRectF addRect(double width, double height);
QRectF moreRect(double width, double height);

} // namespace SidebarMetrics

} // namespace lumera
