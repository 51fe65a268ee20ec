#include "margin/MarginAccessible.h"

#include "style/AccessibleMarks.h"
#include "style/Pressable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace lumera::MarginAccessible {

namespace {

constexpr const char* roleProperty = "lumeraMarginRole";
constexpr const char* checkedProperty = "lumeraMarginChecked";

class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant checked = widget()->property(checkedProperty);
        if (checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            emit static_cast<Pressable*>(widget())->clicked();
    }
};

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

AccessibleMarks& marks() {
    static AccessibleMarks made;
    return made;
}

QAccessibleInterface* make(const QString&, QObject* object) {
    if (!marks().has(object) || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid()) return nullptr;
    return new ButtonAccessible(static_cast<QWidget*>(object), qtRole(Role(role.toInt())));
}

} // namespace

void mark(Pressable* button, Role role) {
    marks().add(button, make);
    button->setProperty(roleProperty, int(role));
}

void setChecked(Pressable* button, bool checked) {
    const QVariant was = button->property(checkedProperty);
    button->setProperty(checkedProperty, checked);
    if (was.isValid() && was.toBool() == checked) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace lumera::MarginAccessible
