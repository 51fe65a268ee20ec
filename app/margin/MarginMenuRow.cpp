/*
 * Draws one pressable menu row and runs its action, whether a click arrives through the clicked
 * signal or the menu calls run itself. The wash depends on hovering and on current_, which the
 * menu sets. Title and key share the width: the key is measured first and the title gets the rest.
 */
#include "margin/MarginMenuRow.h"

#include "margin/MarginAccessible.h"

#include <QPainter>
#include <cmath>

namespace lumera {

MarginMenuRow::MarginMenuRow(const QString& title, const QString& key, Palette::Member color,
                                   std::function<void()> action, QWidget* parent)
    : Pressable(parent), title_(title), key_(key), color_(color), action_(std::move(action)) {
    MarginAccessible::mark(this, MarginAccessible::Role::menuItem);
    setFixedHeight(int(rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("Key ") + key);
    connect(this, &Pressable::clicked, this, &MarginMenuRow::run);
}

TextStyle MarginMenuRow::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 20, 430);
}

void MarginMenuRow::setCurrent(bool current) {
    if (current == current_) return;
    current_ = current;
    update();
}

void MarginMenuRow::run() {
    // A row made without an action may still be pressed; calling an empty std::function would
    // throw.
    if (action_) action_();
}

QSize MarginMenuRow::sizeHint() const {
    const TextStyle title = titleStyle();
    const TextStyle caps = TextStyle::caps();
    // The 12 between title and key covers what paintEvent takes there: a gap of 8, and up to 2
    // from rounding the key's width up and adding 1.
    const double w = padding + title.width(title_) + 12 + caps.width(caps.shown(key_)) + padding;
    return {int(std::ceil(w)), int(rowHeight)};
}

void MarginMenuRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (isWashed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::wash));
        painter.drawRoundedRect(r, corner, corner);
    }
    const QRectF inner = r.adjusted(padding, 0, -padding, 0);
    const TextStyle caps = TextStyle::caps();
    const QString key = caps.shown(key_);
    // A key 9.3 wide gets 10 + 1 = 11, and the title ends 8 before it.
    const double keyWidth = std::ceil(caps.width(key)) + 1;
    caps.draw(painter, QRectF(inner.right() - keyWidth, inner.top(), keyWidth, inner.height()), key,
              Palette::color(Palette::muted), Qt::AlignRight | Qt::AlignVCenter);
    titleStyle().draw(painter, inner.adjusted(0, 0, -keyWidth - 8, 0), title_,
                      Palette::color(color_));
}

} // namespace lumera
