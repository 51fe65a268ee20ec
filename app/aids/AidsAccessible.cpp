#include "aids/AidsAccessible.h"

#include "style/AccessibleMarks.h"
#include "style/Pressable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <map>

namespace lumera::AidsAccessible {

namespace {

constexpr const char* toolProperty = "lumeraAidsTool";
constexpr const char* selectedProperty = "lumeraAidsSelected";
constexpr const char* adjustableProperty = "lumeraAidsAdjustable";
constexpr const char* buttonProperty = "lumeraAidsButton";
constexpr const char* valueProperty = "lumeraAidsValue";

QString valueOf(const QWidget* widget) { return widget->property(valueProperty).toString(); }

std::map<const QWidget*, std::function<void(int)>>& steppers() {
    static std::map<const QWidget*, std::function<void(int)>> table;
    return table;
}

class ToolAccessible : public QAccessibleWidget {
public:
    explicit ToolAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = widget()->property(selectedProperty).toBool();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            emit static_cast<Pressable*>(widget())->clicked();
    }
};

// A button that carries a value, as the aids button tells which aids are on.
class ValuedButtonAccessible : public QAccessibleWidget {
public:
    explicit ValuedButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? valueOf(widget()) : QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            emit static_cast<Pressable*>(widget())->clicked();
    }
};

class AdjustableAccessible : public QAccessibleWidget {
public:
    explicit AdjustableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? valueOf(widget()) : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& action) override {
        const auto found = steppers().find(widget());
        if (found == steppers().end())
            return;
        if (action == increaseAction())
            found->second(1);
        else if (action == decreaseAction())
            found->second(-1);
    }
};

AccessibleMarks& marks() {
    static AccessibleMarks made;
    return made;
}

QAccessibleInterface* make(const QString&, QObject* object) {
    if (!marks().has(object) || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (object->property(toolProperty).toBool())
        return new ToolAccessible(widget);
    if (object->property(adjustableProperty).toBool())
        return new AdjustableAccessible(widget);
    if (object->property(buttonProperty).toBool())
        return new ValuedButtonAccessible(widget);
    return nullptr;
}

} // namespace

void markTool(QWidget* tool) {
    marks().add(tool, make);
    tool->setProperty(toolProperty, true);
}

void setSelected(QWidget* tool, bool selected) {
    const QVariant was = tool->property(selectedProperty);
    tool->setProperty(selectedProperty, selected);
    if (was.isValid() && was.toBool() == selected)
        return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(tool, changed);
    QAccessible::updateAccessibility(&event);
}

void markButton(QWidget* button) {
    marks().add(button, make);
    button->setProperty(buttonProperty, true);
}

void setValue(QWidget* widget, const QString& value) {
    if (valueOf(widget) == value && widget->property(valueProperty).isValid())
        return;
    widget->setProperty(valueProperty, value);
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void markAdjustable(QWidget* widget, std::function<void(int)> step) {
    marks().add(widget, make);
    widget->setProperty(adjustableProperty, true);
    steppers()[widget] = std::move(step);
    QObject::connect(widget, &QObject::destroyed, [widget] { steppers().erase(widget); });
}

} // namespace lumera::AidsAccessible
