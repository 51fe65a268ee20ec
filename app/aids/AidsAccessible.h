#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lumera {

// What a screen reader hears of the aids' own controls: they take no keyboard focus, so
// each is told as the control it stands for.
namespace AidsAccessible {

// A tool of the rail: a button that is selected while its aid is on.
void markTool(QWidget* tool);
void setSelected(QWidget* tool, bool selected);
// A button that carries a value, and that value.
void markButton(QWidget* button);
void setValue(QWidget* widget, const QString& value);
// One adjustable element: assistive technology steps it up and down with `step`.
void markAdjustable(QWidget* widget, std::function<void(int)> step);

} // namespace AidsAccessible

} // namespace lumera
