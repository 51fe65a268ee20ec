#pragma once

#include "canvas/PageMarks.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class QObject;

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
    // Runs `changed` whenever the marks change, for as long as `context` lives.
    virtual void onMarksChanged(QObject* context, std::function<void()> changed) = 0;
    virtual void explain() = 0;
    virtual void ask() = 0;
    virtual void draw() = 0;
    virtual bool highlight() = 0;
    // The words the page shows, as a screen reader reads them.
    virtual QString accessibilityText() = 0;
};

} // namespace lumera
