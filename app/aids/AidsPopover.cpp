#include "aids/AidsPopover.h"

#include "aids/AidsLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumera {

AidsPopover::AidsPopover(QWidget* anchor) : QWidget(anchor->window()), anchor_(anchor) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("AidsPopover"));
    hide();
    qApp->installEventFilter(this);
}

AidsPopover::~AidsPopover() { qApp->removeEventFilter(this); }

QRect AidsPopover::globalCard() const {
    if (!content_)
        return {};
    return QRect(content_->mapToGlobal(QPoint(0, 0)), content_->size());
}

bool AidsPopover::eventFilter(QObject* watched, QEvent* event) {
    if (!isVisible())
        return false;
    if (watched == content_ && event->type() == QEvent::LayoutRequest && !placing_) {
        placing_ = true;
        place(anchor_);
        placing_ = false;
        update();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press outside the card closes it; a press on the control that opened it is the
        // control's own (it closes the popover itself).
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QRect opener(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        if (!globalCard().contains(at) && !opener.contains(at))
            hide();
        return false;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        return false;
    case QEvent::ApplicationDeactivate:
        hide();
        return false;
    default:
        (void)watched;
        return false;
    }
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
    QWidget* top = parentWidget();
    const QRect at(anchor->mapTo(top, QPoint(0, 0)), anchor->size());
    const QRect room = top->rect();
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
    // The panel grows and shrinks as its rows come and go: keep the arrow on the control.
    content_->installEventFilter(this);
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
    // The strong rule keeps the card's edge in sight on a dark page of the same paper.
    painter.setPen(QPen(Palette::color(Palette::rule), 0.75));
    painter.setBrush(Palette::color(AidsLook::paper));
    painter.drawPath(shape);
    // The content paints its own paper; the card's corners are clipped by its mask.
}

void AidsPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit dismissed();
}

} // namespace lumera
