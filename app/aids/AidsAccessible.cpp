/*
 * Translates the aids' tools, value buttons and steppers into roles and states on
 * AccessibleControl, and keeps no state itself.
 */
#include "aids/AidsAccessible.h"

#include "style/AccessibleControl.h"

namespace lumera::AidsAccessible {

void markTool(AccessibleControl* tool) {
    tool->setAccessibleRole(QAccessible::Button);
    // Gives the tool a selected state from the start, before setSelected first reports one.
    tool->setAccessibleSelected(false);
}

void setSelected(AccessibleControl* tool, bool selected) { tool->setAccessibleSelected(selected); }

void markButton(AccessibleControl* button) { button->setAccessibleRole(QAccessible::Button); }

void setValue(AccessibleControl* control, const QString& value) { control->setAccessibleValue(value); }

void markAdjustable(AccessibleControl* control, std::function<void(int)> step) {
    control->setAccessibleRole(QAccessible::SpinBox);
    control->setAccessibleLeaf(true);
    control->setAccessibleStepper(std::move(step));
}

} // namespace lumera::AidsAccessible
