#pragma once

#include "sidebar/SidebarLine.h"

#include <unordered_map>
#include <vector>

namespace lumera {

// The tree's lines gliding from where they stood to where a rebuild put them: lines that
// stay slide, new lines fade in, and lines that went away fade out where they stood. Ys are
// in the viewport, rows all `rowHeight` tall; progress runs from 0 to 1.
class SidebarMotion {
public:
    // A line drawn only during the motion: gone from the tree (fading out) or moving out of view.
    struct Passing {
        SidebarLine line;
        bool on = false;
        double y = 0;
        double opacity = 1;
    };

    // Before the rebuild: every line's row, and the lines in view with their marked state.
    void capture(const std::vector<SidebarLine>& lines, const std::vector<bool>& onInView,
                 int firstInView, double rowHeight, int scroll);
    // After it: works out what moves in a view `viewHeight` tall; false when nothing in view
    // changed place, so there is nothing to play.
    bool settle(const std::vector<SidebarLine>& lines, double rowHeight, int scroll, int viewHeight);
    void setProgress(double p) { progress = p; }
    void stop();
    bool running() const { return playing; }

    // How far a line of the rebuilt tree is drawn from its place, and how opaque.
    double offset(int row) const;
    double opacity(int row) const;
    std::vector<Passing> passing() const;

private:
    struct Leaving {
        SidebarLine line;
        bool on = false;
        double from = 0;
        double to = 0;
        bool fades = false;
    };
    struct Key {
        SidebarLine::Kind kind;
        QUuid project;
        QUuid id;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static Key keyOf(const SidebarLine& line) { return {line.kind, line.project, line.id}; }

    std::unordered_map<Key, int, KeyHash> oldRows;
    std::vector<SidebarLine> oldInView;
    std::vector<bool> oldOn;
    int oldFirst = 0;
    double oldHeight = 0;
    int oldScroll = 0;

    std::unordered_map<int, double> shift; // row of the rebuilt tree -> starting offset
    std::unordered_map<int, bool> arriving;
    std::vector<Leaving> leaving;
    double progress = 1;
    bool playing = false;
};

} // namespace lumera
