#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <vector>

namespace lumera::testing {

// The rectangles of the paint events a widget it filters gets: what was drawn again.
struct PaintRects : QObject {
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QRegion region() const {
        QRegion all;
        for (const QRect& r : rects) all += r;
        return all;
    }
};

} // namespace lumera::testing
