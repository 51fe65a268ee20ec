/*
 * A button that shows the current model's name and opens a menu to change it. The choice lives in
 * the preferences, not here: picking an item writes the model key, and the changed signal then
 * refreshes the accessible texts, the width and the painting. A model set elsewhere through the
 * same preferences takes the same path.
 */
#include "settings/ModelMenu.h"

#include "settings/Preferences.h"
#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace lumera {

ModelMenu::ModelMenu(Preferences& preferences, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::ButtonMenu), preferences(preferences) {
    // Mouse releases are sent through this press action too, so pointer and assistive technology
    // open the same menu, 2 pixels below the button.
    setAccessiblePress([this] { makeMenu()->popup(mapToGlobal(QPoint(0, height() + 2))); });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Model"));
    connect(&preferences, &Preferences::changed, this, [this](const QString& key) {
        // An empty key stands for every key, as after removeAll, so it has to refresh the button
        // as well.
        if (key.isEmpty() || key == QLatin1String(ReaderSettings::modelKey)) {
            setAccessibleDescription(current().name);
            setAccessibleValue(current().name);
            updateGeometry();
            update();
        }
    });
    setAccessibleDescription(current().name);
    setAccessibleValue(current().name);
}

ModelChoice ModelMenu::current() const {
    const QVariant stored = preferences.value(QString::fromLatin1(ReaderSettings::modelKey));
    // An invalid value means the key is neither stored nor registered. It is passed on as none
    // rather than as an empty id.
    return ModelChoice::choice(stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt);
}

QSize ModelMenu::sizeHint() const {
    return QSize(int(SettingsLook::menuFieldWidth(current().name)), int(SettingsLook::fieldHeight));
}

QMenu* ModelMenu::makeMenu() {
    auto* menu = new QMenu(this);
    // Each opening makes a new menu; without this, closed ones would pile up as children until the
    // button is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSection(QStringLiteral("Model"));
    const ModelChoice chosen = current();
    for (const ModelChoice& choice : ModelChoice::all()) {
        // The trait stands in the menu's second column.
        QAction* item = menu->addAction(choice.name + QLatin1Char('\t') + choice.trait);
        item->setCheckable(true);
        item->setChecked(choice == chosen);
        const QString id = choice.id;
        connect(item, &QAction::triggered, this, [this, id, chosen] {
            // Picking the ticked model writes nothing, so a registered default does not become a
            // stored value.
            if (id != chosen.id) preferences.set(QString::fromLatin1(ReaderSettings::modelKey), id);
        });
    }
    return menu;
}

void ModelMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    doAccessibleAction(QAccessibleActionInterface::pressAction());
}

void ModelMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    SettingsLook::paintMenuField(painter, QRectF(rect()), current().name);
}

} // namespace lumera
