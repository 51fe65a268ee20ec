#pragma once

// Wheel input at a section page's top or end turned into a rubber-band pull that, let go far
// enough, moves to the previous or next section. A pull starts only in a gesture whose first
// event found the page already at that edge, so a fling that reaches the end stops there.

#include <optional>

namespace lumera {

struct PullGesture {
    enum class Edge { end, top };

    struct Outcome {
        enum class Case { scroll, pulled, held };
        Case which = Case::held;
        double delta = 0; // scroll: how far to scroll the page

        static Outcome scroll(double delta) { return {Case::scroll, delta}; }
        static Outcome pulled() { return {Case::pulled, 0}; }
        static Outcome held() { return {Case::held, 0}; }
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    struct Release {
        enum class Case { move, none, back };
        Case which = Case::none;
        Edge edge = Edge::end; // move: next section for end, previous for top

        static Release move(Edge edge) { return {Case::move, edge}; }
        static Release none() { return {Case::none, Edge::end}; }
        static Release back() { return {Case::back, Edge::end}; }
        friend bool operator==(const Release&, const Release&) = default;
    };

    double gap = 0; // seconds of stillness that start a new gesture
    double pull = 0;
    std::optional<Edge> edge;
    std::optional<double> lastWheel;
    bool endWhenBegun = false;
    bool topWhenBegun = false;
    bool swallowing = false; // a release moved on: the rest of this gesture is held

    static constexpr double rubber = 120;
    static constexpr double threshold = 160;

    explicit PullGesture(double gap) : gap(gap) {}

    // `delta` is positive toward the section's end; `at` in seconds.
    Outcome wheel(double delta, double at, bool momentum, bool atEnd, bool atTop, bool next,
                  bool previous);
    Release release();
    void reset();

    // The rubber-band offset to draw the page with; negative at the top.
    double shift() const;
    bool armed() const { return pull >= threshold; }
    bool isFresh(double at) const { return !lastWheel || at - *lastWheel > gap; }
    static double resisted(double x);

    friend bool operator==(const PullGesture&, const PullGesture&) = default;
};

} // namespace lumera
