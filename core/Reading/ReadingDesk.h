#pragma once

// How the reading window's width is shared between the text column and the notes pane.

#include <optional>

namespace lumera {

struct ReadingDesk {
    double measure = 0; // width of the text column
    double notes = 0;   // width of the notes pane
    double spare = 0;   // with the side panes folded, half the width left beside the text

    static constexpr double gutter = 12;
    static constexpr double lead = 12;
    static constexpr double trail = 20;
    static constexpr double notesNarrowest = 320;
    static constexpr double notesWidest = 520;
    static constexpr double sideRoomy = 58;
    static constexpr double sideTight = 44;
    static constexpr double sheetNarrowest = 424;
    static constexpr double notesShare = 0.42;
    struct ShareRange {
        double lowerBound;
        double upperBound;
    };
    static constexpr ShareRange shares{0.2, 0.7};

    ReadingDesk() = default;
    // `left` is the width taken by the sidebar or left column; without `widest` the text
    // column does not grow past `measure`; `share` is the reader's chosen share for notes.
    ReadingDesk(double window, double left, double measure, std::optional<double> widest,
                std::optional<double> share, bool lightsDown);

    // The side column that holds the notes pane.
    double column() const { return notes + gutter + trail + spare; }
    // The source pane when it takes the notes pane's place.
    double sourcePane() const { return notes + trail - gutter; }
    // Where the side column starts.
    double edge(double window) const { return window - column(); }

    // The share, to 3 decimals, that puts the side column's edge at `landingAt`.
    static double share(double landingAt, double window, double left, double measure,
                        std::optional<double> widest, bool lightsDown);
    // Whether a window holds a left column of this width, the measure and the narrowest notes
    // pane with tight sides.
    static bool holds(double column, double window, double measure);

    friend bool operator==(const ReadingDesk&, const ReadingDesk&) = default;
};

} // namespace lumera
