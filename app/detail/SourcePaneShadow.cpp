/*
 * Keeps a click-through sibling directly behind the pane by watching the pane's events, and paints
 * the shadow there. Each relevant event leads to follow(), which copies place, visibility and
 * stacking afresh.
 */
#include "detail/SourcePaneShadow.h"

#include "detail/SourcePane.h"
#include "style/Palette.h"
#include "style/PanelShadow.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace lumera {

SourcePaneShadow::SourcePaneShadow(QWidget* pane) : QWidget(pane->parentWidget()), pane_(pane) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    pane->installEventFilter(this);
    connect(pane, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

// The pad is ceil(3 * 22) = 66 and the drop 10, so a 400 by 300 pane at (100, 100) gives a 532 by
// 432 rectangle at (34, 44).
QRect SourcePaneShadow::around(const QRect& pane) {
    const int pad = int(std::ceil(3 * radius));
    return pane.adjusted(-pad, -pad + int(drop), pad, pad + int(drop));
}

void SourcePaneShadow::follow() {
    if (!pane_) return;
    setGeometry(around(pane_->geometry()));
    setVisible(pane_->isVisible());
    // This restacks the shadow, not the pane, so the pane's ZOrderChange does not fire again and
    // following cannot loop.
    stackUnder(pane_);
}

bool SourcePaneShadow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (watched == pane_) follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SourcePaneShadow::paintEvent(QPaintEvent*) {
    if (!pane_) return;
    QPainter painter(this);
    PanelShadow::paint(painter, QPointF(0, 0), QSizeF(pane_->size()), SourcePane::corner, radius,
                       Palette::color(Palette::shadow, opacity), devicePixelRatioF());
}

} // namespace lumera
