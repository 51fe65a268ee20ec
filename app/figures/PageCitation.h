#pragma once

#include "reader/ReaderSession.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace lumera {

using CitationMark = SourcePaneModel::CitationMark;

// A cited piece of the page: the standing of its claim, whether the claim is the one on
// show, and what a click on it does.
struct PageCitation {
    CitationMark mark = CitationMark::sourced;
    bool shown = false;
    std::function<void()> action;
};

// How the badge before cited text looks; none when it is not shown.
struct CitationBadge {
    QString symbol;
    double pointSize = 9;
    QString label; // tooltip and accessibility label

    // The badge's frame sits this far left of the cited text's leading edge.
    static constexpr double shift = 14;
    static constexpr double width = 10;
    static constexpr double height = 20;
    // Room a view keeps left of its content so the badge is not clipped.
    static constexpr double room = 16;
};
std::optional<CitationBadge> citationBadge(bool shown, CitationMark mark);

// The cited pieces of one view: each a rectangle with its citation and whether it carries
// the badge. Views draw them under their content and ask which one a click hits.
class CitedRegions {
public:
    struct Region {
        QRectF rect;
        PageCitation citation;
        bool showsMark = false;
        // What a screen reader hears of the piece; none: it repeats the press of the piece
        // before it (the other cells of a cited row) and is no element of its own.
        std::optional<QString> spoken;
    };
    static constexpr double tint = 0.12;

    void clear() { regions.clear(); }
    void add(const QRectF& rect, const std::optional<PageCitation>& citation, bool showsMark,
             std::optional<QString> spoken = std::nullopt);
    const std::vector<Region>& all() const { return regions; }
    // The tint of shown citations; drawn before the content.
    void paintTints(QPainter& painter) const;
    // The badges; drawn after the content.
    void paintBadges(QPainter& painter) const;
    // The region a point falls in (the later one where two overlap), none outside.
    const Region* at(const QPointF& point) const;
    // The badge under a point, for its tooltip.
    std::optional<QString> badgeLabel(const QPointF& point) const;
    static QRectF badgeRect(const QRectF& cited);

private:
    std::vector<Region> regions;
};

// Seconds as "m:ss", rounded half away from zero; negative or not finite reads 0:00.
QString minutesText(double seconds);

} // namespace lumera
