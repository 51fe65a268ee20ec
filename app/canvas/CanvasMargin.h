#pragma once

#include "canvas/PageMarks.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace lumera {

// What the page asks of the margin beside it: the margin model implements it and takes the
// pointer's moves, presses and releases, the words it marks and the page's actions. Without
// one the canvas hands the pointer straight to the page selection.
class CanvasMargin {
public:
    virtual ~CanvasMargin() = default;
    virtual void movePointer(std::optional<QPointF> to) = 0;
    virtual void pointerDown(int clicks, QPointF at) = 0;
    virtual void pointerUp(QPointF at) = 0;
    virtual const MarginMarks& marks() const = 0;
    virtual void explain() = 0;
    virtual void ask() = 0;
    virtual void draw() = 0;
    virtual void highlight() = 0;
};

} // namespace lumera
