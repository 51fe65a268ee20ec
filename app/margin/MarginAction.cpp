/*
 * Makes the margin's two text buttons, which both run the given action on Pressable's clicked
 * signal and keep a fixed size policy. MarginAction leaves measuring and drawing to its base
 * class, while MarginCapsule measures its title, paints itself and narrows its hit area to the
 * rounded shape.
 */
#include "margin/MarginAction.h"

#include "margin/MarginStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

MarginAction::MarginAction(const QString& title, std::function<void()> action,
                                 Palette::Member hover, QWidget* parent)
    : MarginActionButton(title, QString(), hover, 0, parent) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Takes its size at once, so the button also fits its title where no layout places it.
    resize(sizeHint());
    connect(this, &Pressable::clicked, this, std::move(action));
}

MarginCapsule::MarginCapsule(const QString& title, std::function<void()> action, QWidget* parent)
    : Pressable(parent), words(title) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &Pressable::clicked, this, std::move(action));
}

QSize MarginCapsule::sizeHint() const {
    // Rounded up so the title is not cut: a width of 40.2 takes 41, plus the padding on both
    // sides.
    return {int(std::ceil(TextStyle::action().width(words))) + 2 * MarginStyles::capsulePadding,
            MarginStyles::capsuleHeight};
}

void MarginCapsule::mousePressEvent(QMouseEvent* event) {
    // Only the capsule takes the press, not the corners outside it.
    const double r = height() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), r, r);
    // An ignored press goes on to the parent widget, and the base class never starts a click from
    // it.
    if (!shape.contains(event->position())) return event->ignore();
    Pressable::mousePressEvent(event);
}

void MarginCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(MarginStyles::body, pressing() ? 0.85 : 1.0));
    const double r = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), r, r);
    TextStyle::action().draw(painter, QRectF(rect()), words, Palette::color(MarginStyles::onBody),
                             Qt::AlignCenter);
}

} // namespace lumera
