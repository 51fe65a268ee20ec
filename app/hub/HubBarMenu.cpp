#include "hub/HubBarMenu.h"

#include "hub/HubBarButton.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace lumera {

namespace {

constexpr const char* destructiveProperty = "lumeraDestructive";

QString hex(Palette::Member member, double opacity = 1.0) {
    return Palette::color(member, opacity).name(QColor::HexArgb);
}

} // namespace

HubMenu::HubMenu(QWidget* parent) : QMenu(parent) {
    followAppearance(this, [this] { dress(); });
}

HubMenu::HubMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    followAppearance(this, [this] { dress(); });
}

// The sheet sets the card, its spacing and the menu's text colours; the items name no colour
// of their own, so an item's colour can still be chosen when it is drawn. A palette set
// beside a sheet would not last: each new sheet, the menu bar's too, puts back the palette
// the menu had before its first sheet.
void HubMenu::dress() {
    setFont(TextStyle::body().font());
    setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 5px;"
                                 "  color: %6; selection-color: %6; }"
                                 "QMenu::item { padding: 5px 28px 5px 12px; border-radius: 6px;"
                                 "  background: transparent; }"
                                 "QMenu::item:selected { background: %3; }"
                                 "QMenu::item:disabled { color: %4; }"
                                 "QMenu::separator { height: 1px; background: %5; margin: 5px 8px; }")
                      .arg(hex(Palette::card), hex(Palette::edge, 0.14), hex(Palette::wash),
                           hex(Palette::faint), hex(Palette::hairline), hex(Palette::ink)));
}

void dressMenuBar(QMenuBar& bar) {
    const auto dress = [&bar] {
        bar.setFont(TextStyle::body().font());
        bar.setStyleSheet(
            QStringLiteral("QMenuBar { background: %1; color: %2; }"
                           "QMenuBar::item { padding: 4px 10px; border-radius: 6px;"
                           "  background: transparent; color: %2; }"
                           "QMenuBar::item:selected, QMenuBar::item:pressed { background: %3; }")
                .arg(hex(Palette::windowBackground), hex(Palette::ink), hex(Palette::wash)));
    };
    followAppearance(&bar, dress);
}

void HubMenu::markDestructive(QAction* action) {
    action->setProperty(destructiveProperty, true);
}

bool HubMenu::isDestructive(const QAction* action) {
    return action->property(destructiveProperty).toBool();
}

HubMenu* HubMenu::addSubmenu(const QString& title) {
    auto* submenu = new HubMenu(title, this);
    addMenu(submenu);
    return submenu;
}

void HubMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action) || !action->isEnabled()) return;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                                     QPalette::HighlightedText})
        option->palette.setColor(role, Palette::color(Palette::warning));
}

HubBarMenu::HubBarMenu(const QString& symbol, const QString& label, QWidget* parent)
    : Pressable(parent), symbol(symbol) {
    setFixedSize(int(HubBarIcon::side), int(HubBarIcon::side));
    setToolTip(label);
    setAccessibleName(label);
    // Queued: the press that opened it has ended before the menu runs its own loop.
    connect(this, &Pressable::clicked, this, &HubBarMenu::pop, Qt::QueuedConnection);
}

HubMenu* HubBarMenu::build() const {
    auto* menu = new HubMenu;
    if (fill) fill(*menu);
    return menu;
}

void HubBarMenu::pop() {
    QPointer<HubMenu> menu = build();
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // Below the icon, its trailing edge under the icon's.
    const QPoint corner = mapToGlobal(QPoint(width(), height() + 4));
    menu->exec(corner - QPoint(menu->sizeHint().width(), 0));
    delete menu;
}

// The menu's face is never drawn hovered and is always enabled.
void HubBarMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    HubBarIcon::draw(painter, QRectF(rect()), symbol, false, true);
}

} // namespace lumera
