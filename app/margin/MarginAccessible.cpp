/*
 * Translates the margin's own roles into Qt's accessibility roles and passes them, or an on/off
 * state, to a Pressable; an option is told as a radio button.
 */
#include "margin/MarginAccessible.h"

#include "style/Pressable.h"

namespace lumera::MarginAccessible {

namespace {

QAccessible::Role qtRole(Role role) {
    switch (role) {
    case Role::menuItem:
        return QAccessible::MenuItem;
    case Role::option:
        return QAccessible::RadioButton;
    case Role::button:
        break;
    }
    return QAccessible::Button;
}

} // namespace

void mark(Pressable* button, Role role) { button->setAccessibleRole(qtRole(role)); }

void setChecked(Pressable* button, bool checked) { button->setAccessibleChecked(checked); }

} // namespace lumera::MarginAccessible
