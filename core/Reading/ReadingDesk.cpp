/*
 * Splits a window's width into text measure, notes pane and, with the lights down, a spare margin.
 * The constructor takes one of three paths: the reader's share, a default share when the text may
 * grow, or a fixed text width with notes fitted into what is left. The static share() runs the
 * other way, building trial desks until their edge meets a drop point, so a change to the
 * constructor also changes dragging.
 */
#include "Reading/ReadingDesk.h"

#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// a when x ≤ a, b when x > b, else x.
double clamp(double x, double a, double b) {
    if (x <= a) return a;
    if (x > b) return b;
    return x;
}

// Rounded to 3 decimals, halves away from zero.
double rounded3(double x) {
    return std::round(x * 1000) / 1000;
}

} // namespace

ReadingDesk::ReadingDesk(double window, double left, double preferred, std::optional<double> widest,
                         std::optional<double> share, bool lightsDown) {
    const double avail = window - left - (lead + gutter + trail);
    const double sides = 2 * (lightsDown ? sideTight : sideRoomy);
    const double room = avail - sides;
    const double wide = std::max(widest.value_or(preferred), preferred);
    const bool roomy = room > preferred + notesNarrowest;
    const auto grown = [&](double pane) {
        // Without `widest`, `wide` equals `preferred` and the text stays at that width. With room
        // 1240, pane 496, preferred 680 and widest 900, the text grows to 744.
        return std::floor(std::min(wide, std::max(preferred, room - pane)));
    };
    if (share && roomy) {
        const double pane = clamp(clamp(*share, shares.lowerBound, shares.upperBound) * room,
                                  notesNarrowest, notesWidest);
        measure = grown(pane);
        notes = std::floor(std::min(room - measure, pane));
    } else if (!share && wide > preferred && roomy) {
        const double pane = clamp(notesShare * room, notesNarrowest, notesWidest);
        measure = grown(pane);
        notes = std::floor(std::min({measure, room - measure, notesWidest}));
    } else {
        measure = preferred;
        const double cap = preferred <= notesNarrowest || room - preferred <= notesNarrowest
                               ? notesNarrowest
                               : std::min({preferred, room - preferred, notesWidest});
        const double over = avail - sheetNarrowest;
        // Here the notes may go below notesNarrowest: an avail of 700 leaves 276 beyond the sheet,
        // so notes is 276, and at 424 or less it is 0.
        notes = over <= 0 ? 0 : std::floor(std::min(over, cap));
    }
    spare =
        lightsDown ? std::max(0.0, std::floor((avail - notes - 2 * sideRoomy - measure) / 2)) : 0;
}

double ReadingDesk::share(double landingAt, double window, double left, double measure,
                          std::optional<double> widest, bool lightsDown) {
    // Bisection works because a larger share never moves the edge right. When the constructor
    // ignores the share, the edge stays put and the search ends at 0.2 or 0.7.
    double low = shares.lowerBound;
    double high = shares.upperBound;
    for (int step = 0; step < 24; ++step) {
        const double mid = (low + high) / 2;
        const ReadingDesk desk(window, left, measure, widest, mid, lightsDown);
        // Right of the drop point: the pane must widen.
        if (desk.edge(window) > landingAt)
            low = mid;
        else
            high = mid;
    }
    return rounded3((low + high) / 2);
}

bool ReadingDesk::holds(double column, double window, double measure) {
    return window - column - gutter - lead - trail - 2 * sideTight >= measure + notesNarrowest;
}

} // namespace lumera
