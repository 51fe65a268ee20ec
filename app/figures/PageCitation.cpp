/*
 * Keeps the cited rectangles of a view in the order they were added and answers painting, clicks
 * and tooltips from that list. The tint follows whether a citation is shown, the badge follows the
 * region's own showsMark, so either can appear without the other. A view clears the list and adds
 * its regions again when its content moves, since the rectangles are stored as given.
 */
#include "figures/PageCitation.h"

#include "figures/FigureSymbols.h"
#include "style/Palette.h"

#include <QPainter>
#include <cmath>

namespace lumera {

std::optional<CitationBadge> citationBadge(bool shown, CitationMark mark) {
    if (!shown) return std::nullopt;
    switch (mark) {
    case CitationMark::sourced:
        return CitationBadge{QStringLiteral("circle.fill"), 6, QStringLiteral("Sourced")};
    case CitationMark::inference:
        return CitationBadge{QStringLiteral("circle"), 9, QStringLiteral("Inference")};
    case CitationMark::failed:
        return CitationBadge{QStringLiteral("exclamationmark"), 9, QStringLiteral("Not verified")};
    case CitationMark::unchecked:
        return CitationBadge{QStringLiteral("exclamationmark"), 9, QStringLiteral("Not checked")};
    case CitationMark::changed:
        return CitationBadge{QStringLiteral("triangle"), 9, QStringLiteral("Changed")};
    case CitationMark::gone:
        return CitationBadge{QStringLiteral("triangle"), 9, QStringLiteral("Source gone")};
    }
    return std::nullopt;
}

void CitedRegions::add(const QRectF& rect, const std::optional<PageCitation>& citation,
                       bool showsMark, std::optional<QString> spoken) {
    // Callers may pass each piece of content, cited or not; one without a citation leaves no
    // region.
    if (!citation) return;
    regions.push_back({rect, *citation, showsMark, std::move(spoken)});
}

QRectF CitedRegions::badgeRect(const QRectF& cited) {
    // Text starting at x = 16 has its badge from 2 to 12, which leaves a gap of 4 before the text.
    return {cited.left() - CitationBadge::shift, cited.top(), CitationBadge::width,
            CitationBadge::height};
}

void CitedRegions::paintTints(QPainter& painter) const {
    for (const Region& region : regions)
        if (region.citation.shown)
            painter.fillRect(region.rect, Palette::color(Palette::claude, tint));
}

void CitedRegions::paintBadges(QPainter& painter) const {
    for (const Region& region : regions) {
        if (!region.showsMark) continue;
        // Passes true because showsMark has already decided; the badge is then read without a
        // check, which relies on citationBadge having a case for the mark.
        const auto badge = citationBadge(true, region.citation.mark);
        FigureSymbols::draw(painter, badgeRect(region.rect), badge->symbol,
                            Palette::color(Palette::claude), badge->pointSize);
    }
}

const CitedRegions::Region* CitedRegions::at(const QPointF& point) const {
    // Searched from the back so that the later region wins an overlap. The pointer holds only
    // until the list is next changed.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it)
        if (it->rect.contains(point)) return &*it;
    return nullptr;
}

std::optional<QString> CitedRegions::badgeLabel(const QPointF& point) const {
    for (const Region& region : regions)
        if (region.showsMark && badgeRect(region.rect).contains(point))
            return citationBadge(true, region.citation.mark)->label;
    return std::nullopt;
}

QString minutesText(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return QStringLiteral("0:00");
    // Far beyond any reading time; keeps the conversion to an integer defined.
    const double whole = std::min(std::round(seconds), 1e15);
    const auto t = static_cast<long long>(whole);
    // Minutes are not split into hours: 3600 reads 60:00. Rounding comes first, so 59.5 becomes 60
    // and reads 1:00, not 0:60.
    return QStringLiteral("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QLatin1Char('0'));
}

} // namespace lumera
