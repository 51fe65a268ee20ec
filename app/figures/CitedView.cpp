#include "figures/CitedView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace lumera {

void CitedView::ensurePlaced() {
    if (placed) return;
    regions.clear();
    pressed = nullptr;
    placeCitations();
    placed = true;
}

void CitedView::resizeEvent(QResizeEvent* event) {
    placed = false;
    ensurePlaced();
    QWidget::resizeEvent(event);
}

void CitedView::mousePressEvent(QMouseEvent* event) {
    ensurePlaced();
    pressed = event->button() == Qt::LeftButton ? regions.at(event->position()) : nullptr;
    if (!pressed) event->ignore();
}

void CitedView::mouseReleaseEvent(QMouseEvent* event) {
    ensurePlaced();
    const CitedRegions::Region* was = std::exchange(pressed, nullptr);
    if (!was) return event->ignore();
    if (regions.at(event->position()) != was || !was->citation.action) return;
    // The action may rebuild the page and this view with it: run a copy, touch nothing after.
    const auto action = was->citation.action;
    action();
}

bool CitedView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        ensurePlaced();
        auto* help = static_cast<QHelpEvent*>(event);
        if (auto label = regions.badgeLabel(help->pos()))
            QToolTip::showText(help->globalPos(), *label, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace lumera
