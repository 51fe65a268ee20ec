#pragma once

#include <QString>
#include <functional>

class QString;

namespace lumera {

class AccessibleControl;

// What a screen reader hears of the aids' own controls: they take no keyboard focus, so
// each is told as the control it stands for.
namespace AidsAccessible {

// A tool of the rail: a button that is selected while its aid is on.
void markTool(AccessibleControl* tool);
void setSelected(AccessibleControl* tool, bool selected);
// A button that carries a value, and that value.
void markButton(AccessibleControl* button);
void setValue(AccessibleControl* control, const QString& value);
// One adjustable element: assistive technology steps it up and down with `step`.
void markAdjustable(AccessibleControl* control, std::function<void(int)> step);

} // namespace AidsAccessible

} // namespace lumera
