/*
 * Draws a small button that builds a fresh menu at each click and shows it at the pointer. A click
 * runs popUp, which takes the menu from build, lets it delete itself on closing and remembers it
 * in `shown`, which paintEvent reads to keep the button filled.
 */
#include "project/PillMenu.h"

#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

constexpr int padding = 10;
constexpr int pillHeight = 26;
constexpr int chevron = 10;
constexpr int spacing = 6;
constexpr double corner = 6;

} // namespace

PillMenu::PillMenu(const QString& title, Items items, MenuMaker maker, QWidget* parent)
    : Pressable(parent), words(title), items(std::move(items)), maker(std::move(maker)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &Pressable::clicked, this, &PillMenu::popUp);
}

// Adds 6 + 10 + 20 = 36 to the rounded title width: 40.3 becomes 41, so 77 in all.
QSize PillMenu::sizeHint() const {
    return {int(std::ceil(TextStyle::action().width(words))) + spacing + chevron + 2 * padding,
            pillHeight};
}

QMenu* PillMenu::build() {
    // Without a maker a plain menu is used. A maker that is given must return a menu, as the
    // result is used straight away.
    QMenu* menu = maker ? maker(this) : new QMenu(this);
    if (items) items(*menu);
    return menu;
}

void PillMenu::popUp() {
    QMenu* menu = build();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer, so it turns null by itself when the closed menu is deleted.
    shown = menu;
    // At the pointer, with no item placed under it.
    menu->popup(QCursor::pos());
}

void PillMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering() || pressing() || shown) {
        painter.setPen(Qt::NoPen);
        // Pressing gives the stronger fill, also while the pointer hovers.
        painter.setBrush(Palette::color(Palette::edge, pressing() ? 0.1 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), corner, corner);
    }
    const QColor ink = Palette::color(Palette::text);
    const TextStyle style = TextStyle::action();
    const double textWidth = style.width(words);
    style.draw(painter, QRectF(padding, 0, textWidth + 1, pillHeight), words, ink);
    Icons::draw(painter, QRectF(padding + textWidth + spacing, (pillHeight - chevron) / 2.0, chevron, chevron),
                QStringLiteral("chevron.down"), ink, chevron);
}

} // namespace lumera
