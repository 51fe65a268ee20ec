/*
 * Turns a rebuild of the tree into a glide. The old lines are captured before the rebuild and
 * settled against the new ones after it; then progress is moved from 0 to 1 while the painter asks
 * for offsets, opacities and passing lines. Lines are matched by kind, project and id, so one that
 * is renamed or moved to another row still counts as the same line.
 */
#include "sidebar/SidebarMotion.h"

#include <QHash>
#include <cmath>

namespace lumera {

std::size_t SidebarMotion::KeyHash::operator()(const Key& key) const {
    return std::size_t(qHash(key.id) ^ (qHash(key.project) << 1) ^ std::size_t(key.kind));
}

void SidebarMotion::capture(const std::vector<SidebarLine>& lines, const std::vector<bool>& onInView,
                            int firstInView, double rowHeight, int scroll) {
    // Ends a motion still under way, so its leftovers don't mix with the new one.
    stop();
    oldRows.clear();
    oldRows.reserve(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) oldRows.emplace(keyOf(lines[row]), int(row));
    oldFirst = firstInView;
    // Both ends are held to the number of lines: with 10 lines, first row 8 and 5 flags, rows 8
    // and 9 are kept.
    oldInView.assign(lines.begin() + std::min<std::size_t>(lines.size(), std::size_t(firstInView)),
                     lines.begin() + std::min(lines.size(), std::size_t(firstInView) + onInView.size()));
    oldOn = onInView;
    oldHeight = rowHeight;
    oldScroll = scroll;
}

bool SidebarMotion::settle(const std::vector<SidebarLine>& lines, double rowHeight, int scroll,
                           int viewHeight) {
    shift.clear();
    arriving.clear();
    leaving.clear();
    // Without an earlier capture the old height is 0, and there is nothing to glide from.
    if (oldHeight <= 0 || rowHeight <= 0) return false;
    // With rows 30 tall, a scroll of 45 and a view 100 tall, rows 1 to 4 are in view, partly shown
    // ones included.
    const int first = std::max(0, int(std::floor(scroll / rowHeight)));
    const int last = std::min(int(lines.size()) - 1, int(std::floor((scroll + viewHeight) / rowHeight)));
    std::unordered_map<Key, int, KeyHash> newRows;
    newRows.reserve(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) newRows.emplace(keyOf(lines[row]), int(row));

    bool changed = false;
    for (int row = first; row <= last; ++row) {
        const auto was = oldRows.find(keyOf(lines[std::size_t(row)]));
        if (was == oldRows.end()) {
            arriving[row] = true;
            changed = true;
            continue;
        }
        const double from = was->second * oldHeight - oldScroll;
        const double to = row * rowHeight - scroll;
        // Moves under half a pixel wouldn't be seen and don't start a motion. A line going from
        // row 5 to row 3 at height 30, unscrolled, gets a shift of 60: drawn 60 below its place at
        // first, 30 below halfway.
        if (std::abs(from - to) >= 0.5) {
            shift[row] = from - to;
            changed = true;
        }
    }
    for (std::size_t i = 0; i < oldInView.size(); ++i) {
        const SidebarLine& line = oldInView[i];
        const double from = (oldFirst + int(i)) * oldHeight - oldScroll;
        const auto now = newRows.find(keyOf(line));
        if (now == newRows.end()) {
            leaving.push_back({line, oldOn[i], from, from, true});
            changed = true;
        } else if (now->second < first || now->second > last) {
            // Still in the tree but now out of view, so the loop above missed it. It slides to its
            // new place at full opacity.
            leaving.push_back({line, oldOn[i], from, now->second * rowHeight - scroll, false});
            changed = true;
        }
    }
    // The capture is used up; the next motion needs a new one.
    oldRows.clear();
    oldInView.clear();
    playing = changed;
    progress = changed ? 0 : 1;
    return changed;
}

// Leaves each line at rest: offset 0, opacity 1 and none passing.
void SidebarMotion::stop() {
    playing = false;
    progress = 1;
    shift.clear();
    arriving.clear();
    leaving.clear();
}

double SidebarMotion::offset(int row) const {
    const auto found = shift.find(row);
    return found == shift.end() ? 0 : found->second * (1 - progress);
}

double SidebarMotion::opacity(int row) const {
    return arriving.count(row) ? progress : 1;
}

std::vector<SidebarMotion::Passing> SidebarMotion::passing() const {
    std::vector<Passing> now;
    now.reserve(leaving.size());
    for (const Leaving& line : leaving)
        now.push_back({line.line, line.on, line.from + (line.to - line.from) * progress,
                       line.fades ? 1 - progress : 1});
    return now;
}

} // namespace lumera
