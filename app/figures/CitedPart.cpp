/*
 * Shifts the wrapped view right to leave room for a badge, registers its rectangle as one cited
 * region and paints that region's tint and badge. The content is a child widget, so it is drawn
 * over the tint.
 */
#include "figures/CitedPart.h"

#include <QPainter>

namespace lumera {

CitedPart::CitedPart(QWidget* content, std::optional<PageCitation> citation, bool showsMark,
                     QWidget* parent)
    : CitedView(parent), inner(content), citation(std::move(citation)), showsMark(showsMark) {
    inner->setParent(this);
    // Clicks on the content reach this view, which decides whether they are its own.
    inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(inner->accessibleName());
}

QSize CitedPart::sizeHint() const {
    const QSize hint = inner->sizeHint();
    return {hint.width() + int(CitationBadge::room), hint.height()};
}

void CitedPart::resizeEvent(QResizeEvent* event) {
    // A view narrower than the badge's room gives the content a width of 0, not a negative one.
    inner->setGeometry(int(CitationBadge::room), 0, std::max(0, width() - int(CitationBadge::room)),
                       height());
    CitedView::resizeEvent(event);
}

void CitedPart::placeCitations() { regions.add(inner->geometry(), citation, showsMark, accessibleName()); }

void CitedPart::paintEvent(QPaintEvent*) {
    // The regions have to be placed before their tints and badges can be drawn.
    ensurePlaced();
    QPainter painter(this);
    regions.paintTints(painter);
    regions.paintBadges(painter);
}

} // namespace lumera
