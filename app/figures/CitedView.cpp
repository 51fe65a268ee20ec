/*
 * Regions are placed lazily: a resize marks them stale, and the mouse, tooltip and accessibility
 * code goes through ensurePlaced() before reading them. A press remembers its region by pointer,
 * and the release runs the action only when it lands on that same region. accessiblePieces() and
 * pressPiece() walk the regions in the same order, which is what lets an index from one be used in
 * the other.
 */
#include "figures/CitedView.h"

#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace lumera {

CitedView::CitedView(QWidget* parent) : QWidget(parent), AccessibleControl(this, QAccessible::Grouping) {
    setAccessibleParts([this] { return accessiblePieces(); },
                       [this](int index, const QString& action) {
                           if (action == QAccessibleActionInterface::pressAction()) pressPiece(index);
                       });
}

std::vector<AccessiblePart> CitedView::accessiblePieces() {
    ensurePlaced();
    std::vector<AccessiblePart> pieces;
    for (const CitedRegions::Region& region : regions.all()) {
        if (!region.spoken) continue;
        AccessiblePart piece;
        const auto badge = citationBadge(true, region.citation.mark);
        piece.value = badge ? badge->label : QString();
        piece.name = region.spoken->isEmpty() ? piece.value : *region.spoken;
        piece.rect = region.rect.toAlignedRect();
        piece.selected = region.citation.shown;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void CitedView::pressPiece(int index) {
    ensurePlaced();
    for (const CitedRegions::Region& region : regions.all()) {
        // The index counts spoken regions alone, as accessiblePieces() lists them. With regions
        // spoken, unspoken, spoken, index 1 drops to 0 at the first, passes the second uncounted
        // and stops at the third.
        if (!region.spoken || index-- > 0) continue;
        if (!region.citation.action) return;
        // As with a click: the action may rebuild this view, so it runs from a copy.
        const auto action = region.citation.action;
        return action();
    }
}

void CitedView::ensurePlaced() {
    if (placed) return;
    regions.clear();
    // `pressed` points into `regions`, so it must go when they are cleared. A press held across a
    // resize therefore ends without running an action.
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
