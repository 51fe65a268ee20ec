/*
 * Shows the label of the selected option and opens a fresh popup of all options on a press.
 * Picking an item updates the selection first and then emits `chosen`, so a listener already sees
 * the new value in `selection()`. `setSelection` alone emits nothing, so code that follows a
 * stored value can call it without writing that value back.
 */
#include "settings/SettingsMenu.h"

#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace lumera {

SettingsMenu::SettingsMenu(QWidget* parent) : QWidget(parent), AccessibleControl(this, QAccessible::ButtonMenu) {
    setAccessiblePress([this] { makeMenu()->popup(mapToGlobal(QPoint(0, height() + 2))); });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SettingsMenu::setOptions(std::vector<Option> options) {
    list = std::move(options);
    // The size hint is measured from the shown label, which may differ under the new list, so the
    // layout has to ask again.
    updateGeometry();
    update();
}

void SettingsMenu::setSelection(const QVariant& value) {
    selected = value;
    setAccessibleName(shownLabel());
    updateGeometry();
    update();
}

QString SettingsMenu::shownLabel() const {
    for (const Option& option : list)
        if (option.value == selected) return option.label;
    return {};
}

QSize SettingsMenu::sizeHint() const {
    return QSize(int(SettingsLook::menuFieldWidth(shownLabel())), int(SettingsLook::fieldHeight));
}

QMenu* SettingsMenu::makeMenu() {
    auto* menu = new QMenu(this);
    // Each press makes a new menu, so each one deletes itself on closing rather than piling up
    // under this widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Option& option : list) {
        QAction* item = menu->addAction(option.label);
        const QVariant value = option.value;
        connect(item, &QAction::triggered, this, [this, value] {
            setSelection(value);
            emit chosen(value);
        });
    }
    return menu;
}

void SettingsMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // A click takes the accessible press action, the one whose handler the constructor sets to
    // open the menu.
    doAccessibleAction(QAccessibleActionInterface::pressAction());
}

void SettingsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    SettingsLook::paintMenuField(painter, QRectF(rect()), shownLabel());
}

} // namespace lumera
