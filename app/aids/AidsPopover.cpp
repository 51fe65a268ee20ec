#include "aids/AidsPopover.h"

#include "aids/AidsLook.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace lumera {

AidsPopover::AidsPopover(QWidget* anchor) : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("AidsPopover"));
}

void AidsPopover::setContent(QWidget* content) {
    content_ = content;
    content->setParent(this);
    content->show();
}

void AidsPopover::place(QWidget* anchor) {
    if (!content_)
        return;
    content_->adjustSize();
    const QSize card = content_->sizeHint().expandedTo(content_->size());
    const QSize whole(card.width() + 2 * shadow, card.height() + arrow + 2 * shadow);
    const QRect at(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(at.center() - QPoint(2000, 2000), QSize(4000, 4000));
    down_ = at.top() - whole.height() >= room.top();
    int x = at.center().x() - whole.width() / 2;
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() - whole.width()));
    const int y = down_ ? at.top() - whole.height() + shadow : at.bottom() - shadow;
    setGeometry(x, y, whole.width(), whole.height());
    const int cardTop = shadow + (down_ ? 0 : arrow);
    content_->setGeometry(shadow, cardTop, card.width(), card.height());
    arrowX_ = std::clamp(double(at.center().x() - x), double(shadow + corner + arrow),
                         double(whole.width() - shadow - corner - arrow));
}

void AidsPopover::showAbove(QWidget* anchor) {
    place(anchor);
    show();
    raise();
}

void AidsPopover::paintEvent(QPaintEvent*) {
    if (!content_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(content_->geometry());
    QPainterPath shape;
    shape.addRoundedRect(card, corner, corner);
    QPainterPath point;
    if (down_) {
        point.moveTo(arrowX_ - arrow, card.bottom() - 1);
        point.lineTo(arrowX_, card.bottom() + arrow);
        point.lineTo(arrowX_ + arrow, card.bottom() - 1);
    } else {
        point.moveTo(arrowX_ - arrow, card.top() + 1);
        point.lineTo(arrowX_, card.top() - arrow);
        point.lineTo(arrowX_ + arrow, card.top() + 1);
    }
    point.closeSubpath();
    shape = shape.united(point);
    // A soft shadow: a few widening strokes at falling strength.
    for (int i = shadow; i > 0; i -= 2) {
        painter.setPen(QPen(Palette::color(Palette::shadow, 0.012 * (shadow - i + 2)), i));
        painter.drawPath(shape.translated(0, 2));
    }
    painter.setPen(QPen(Palette::color(Palette::edge, 0.12), 0.5));
    painter.setBrush(Palette::color(AidsLook::paper));
    painter.drawPath(shape);
    // The content paints its own paper; the card's corners are clipped by its mask.
}

void AidsPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit dismissed();
}

} // namespace lumera
