#include "Import/PDF/PDFGutter.h"

#include <algorithm>
#include <cmath>

namespace lumera::PDFPageReader {

GutterGlyphs::GutterGlyphs(const std::vector<std::vector<QRectF>>& lines) {
    for (const std::vector<QRectF>& line : lines) {
        boxes.insert(boxes.end(), line.begin(), line.end());
        endLine();
    }
}

namespace {

// The lines seen from a candidate gutter: each one's ink as stretches of glyphs, word gaps
// closed, one line's after another's. A gap between words is a third of an em; one wider
// than half the line's height can only be a gutter or a table's column gap, so it stays open.
struct GutterInk {
    std::vector<std::pair<double, double>> stretches;
    std::vector<std::size_t> ends; // where each line's stretches end
    std::size_t lines() const { return ends.size(); }
    std::size_t begin(std::size_t line) const { return line == 0 ? 0 : ends[line - 1]; }
};

// The ink of glyphs[from, to), whose boxes are all numbers, sorted here in place.
void addInk(GutterInk& ink, std::vector<QRectF>& glyphs, std::size_t from, std::size_t to, double height) {
    const auto leftOf = [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); };
    const auto first = glyphs.begin() + std::ptrdiff_t(from), last = glyphs.begin() + std::ptrdiff_t(to);
    // A line's glyphs mostly come in order already.
    if (!std::is_sorted(first, last, leftOf)) std::sort(first, last, leftOf);
    const std::size_t start = ink.stretches.size();
    for (auto glyph = first; glyph != last; ++glyph) {
        if (ink.stretches.size() > start && glyph->left() - ink.stretches.back().second < 0.5 * height)
            ink.stretches.back().second = std::max(ink.stretches.back().second, glyph->right());
        else
            ink.stretches.emplace_back(glyph->left(), glyph->right());
    }
    ink.ends.push_back(ink.stretches.size());
}

} // namespace

std::optional<Gutter> gutter(GutterGlyphs lines) {
    GutterInk seen;
    seen.stretches.reserve(lines.boxes.size());
    seen.ends.reserve(lines.ends.size());
    double left = 0, right = 0;
    std::vector<QRectF>& boxes = lines.boxes;
    std::size_t from = 0;
    for (const std::size_t end : lines.ends) {
        // The line's boxes that are numbers, moved together to its front, and its height.
        std::size_t kept = from;
        double height = 0;
        for (std::size_t i = from; i < end; ++i) {
            const QRectF& g = boxes[i];
            if (!std::isfinite(g.left()) || !std::isfinite(g.right()) || !std::isfinite(g.height())) continue;
            if (g.height() > height) height = g.height();
            boxes[kept++] = g;
        }
        const std::size_t taken = from;
        from = end;
        if (kept == taken) continue;
        addInk(seen, boxes, taken, kept, height);
        const std::size_t line = seen.lines() - 1;
        const auto first = seen.stretches.begin() + std::ptrdiff_t(seen.begin(line));
        const auto last = seen.stretches.begin() + std::ptrdiff_t(seen.ends[line]);
        double lineRight = first->second;
        for (auto stretch = first; stretch != last; ++stretch)
            lineRight = std::max(lineRight, stretch->second);
        if (seen.lines() == 1) left = first->first, right = lineRight;
        left = std::min(left, first->first);
        right = std::max(right, lineRight);
    }
    const double span = right - left;
    if (seen.lines() < 10 || !(span > 0) || !std::isfinite(span)) return std::nullopt;

    // Each line's side of every candidate, counted at once: the candidates a stretch of ink
    // blocks, and those past its first stretch's end or before its last stretch's start.
    const double first = left + 0.3 * span;
    // One candidate a point apart, but never more than a few thousand on a page drawn
    // absurdly wide.
    constexpr int mostSteps = 2000;
    const double step = std::max(1.0, 0.4 * span / mostSteps);
    const int steps = int(std::min<double>(mostSteps, 0.4 * span / step));
    const auto size = std::size_t(steps + 2);
    // The candidate index of x, kept within -1 ... steps + 1 before it becomes an integer.
    auto index = [&](double x, bool up) {
        const double at = std::clamp((x - first) / step, -1.0, double(steps + 1));
        return int(up ? std::ceil(at) : std::floor(at));
    };
    std::vector<int> blocked(size), blockedPastFirst(size), blockedBeforeLast(size), pastFirst(size), beforeLast(size);
    auto mark = [&](std::vector<int>& counts, double from, double to) {
        // The candidates strictly inside (from, to).
        const int lo = std::max(0, index(from, false) + 1);
        const int hi = std::min(steps, index(to, true) - 1);
        if (lo > hi) return;
        ++counts[std::size_t(lo)];
        --counts[std::size_t(hi + 1)];
    };
    for (std::size_t line = 0; line < seen.lines(); ++line) {
        const std::size_t first = seen.begin(line), last = seen.ends[line] - 1;
        for (std::size_t k = first; k <= last; ++k) {
            const auto& [x0, x1] = seen.stretches[k];
            mark(blocked, x0, x1);
            if (k > first) mark(blockedPastFirst, x0, x1);
            if (k < last) mark(blockedBeforeLast, x0, x1);
        }
        const int past = std::max(0, index(seen.stretches[first].second, true));
        if (past <= steps) ++pastFirst[std::size_t(past)];
        const int before = std::min(steps, index(seen.stretches[last].first, false));
        if (before >= 0) {
            ++beforeLast[0];
            --beforeLast[std::size_t(before + 1)];
        }
    }
    // The widest stretch of candidates that the fewest lines block; its middle is the gutter.
    std::size_t fewest = seen.lines() + 1;
    int runStart = -1, bestStart = -1, bestEnd = -1;
    int nowBlocked = 0, nowPastFirst = 0, nowBlockedPastFirst = 0, nowBeforeLast = 0, nowBlockedBeforeLast = 0;
    for (int i = 0; i <= steps; ++i) {
        const auto at = std::size_t(i);
        nowBlocked += blocked[at];
        nowPastFirst += pastFirst[at];
        nowBlockedPastFirst += blockedPastFirst[at];
        nowBeforeLast += beforeLast[at];
        nowBlockedBeforeLast += blockedBeforeLast[at];
        const int leftOf = nowPastFirst - nowBlockedPastFirst;
        const int rightOf = nowBeforeLast - nowBlockedBeforeLast;
        const auto blockedHere = std::size_t(nowBlocked);
        if (leftOf < 5 || rightOf < 5 || blockedHere > fewest) {
            runStart = -1;
            continue;
        }
        if (blockedHere < fewest) {
            fewest = blockedHere;
            bestStart = bestEnd = -1;
            runStart = i;
        } else if (runStart < 0) {
            runStart = i;
        }
        if (bestEnd < 0 || i - runStart > bestEnd - bestStart) bestStart = runStart, bestEnd = i;
    }
    if (bestEnd < 0 || double(fewest) > 0.15 * double(seen.lines())) return std::nullopt;
    Gutter found{first + step * (bestStart + bestEnd) / 2.0, right};
    for (const auto& stretch : seen.stretches)
        if (stretch.first >= found.x) found.rightColumn = std::min(found.rightColumn, stretch.first);
    return found;
}

} // namespace lumera::PDFPageReader
