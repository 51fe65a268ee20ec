#include "Import/PDF/PDFGutter.h"

#include <algorithm>
#include <cmath>

namespace lumera::PDFPageReader {

namespace {

// One line seen from a candidate gutter: its ink as stretches of glyphs, word gaps closed.
// A gap between words is a third of an em; one wider than half the line's height can only
// be a gutter or a table's column gap, so it stays open.
struct GutterLine {
    std::vector<std::pair<double, double>> ink;
};

GutterLine inkOf(std::vector<QRectF> glyphs) {
    const auto leftOf = [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); };
    // A line's glyphs mostly come in order already.
    if (!std::is_sorted(glyphs.begin(), glyphs.end(), leftOf)) std::sort(glyphs.begin(), glyphs.end(), leftOf);
    double height = 0;
    for (const QRectF& glyph : glyphs)
        height = std::max(height, glyph.height());
    GutterLine line;
    for (const QRectF& glyph : glyphs) {
        if (!line.ink.empty() && glyph.left() - line.ink.back().second < 0.5 * height)
            line.ink.back().second = std::max(line.ink.back().second, glyph.right());
        else
            line.ink.emplace_back(glyph.left(), glyph.right());
    }
    return line;
}

} // namespace

std::optional<Gutter> gutter(std::vector<std::vector<QRectF>> lines) {
    std::vector<GutterLine> seen;
    double left = 0, right = 0;
    for (std::vector<QRectF>& glyphs : lines) {
        std::erase_if(glyphs, [](const QRectF& g) {
            return !std::isfinite(g.left()) || !std::isfinite(g.right()) || !std::isfinite(g.height());
        });
        if (glyphs.empty()) continue;
        GutterLine line = inkOf(std::move(glyphs));
        double lineRight = line.ink.front().second;
        for (const auto& stretch : line.ink)
            lineRight = std::max(lineRight, stretch.second);
        if (seen.empty()) left = line.ink.front().first, right = lineRight;
        left = std::min(left, line.ink.front().first);
        right = std::max(right, lineRight);
        seen.push_back(std::move(line));
    }
    const double span = right - left;
    if (seen.size() < 10 || !(span > 0) || !std::isfinite(span)) return std::nullopt;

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
    for (const GutterLine& line : seen) {
        for (std::size_t k = 0; k < line.ink.size(); ++k) {
            const auto& [from, to] = line.ink[k];
            mark(blocked, from, to);
            if (k > 0) mark(blockedPastFirst, from, to);
            if (k + 1 < line.ink.size()) mark(blockedBeforeLast, from, to);
        }
        const int past = std::max(0, index(line.ink.front().second, true));
        if (past <= steps) ++pastFirst[std::size_t(past)];
        const int before = std::min(steps, index(line.ink.back().first, false));
        if (before >= 0) {
            ++beforeLast[0];
            --beforeLast[std::size_t(before + 1)];
        }
    }
    // The widest stretch of candidates that the fewest lines block; its middle is the gutter.
    std::size_t fewest = seen.size() + 1;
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
    if (bestEnd < 0 || double(fewest) > 0.15 * double(seen.size())) return std::nullopt;
    Gutter found{first + step * (bestStart + bestEnd) / 2.0, right};
    for (const GutterLine& line : seen)
        for (const auto& stretch : line.ink)
            if (stretch.first >= found.x) found.rightColumn = std::min(found.rightColumn, stretch.first);
    return found;
}

} // namespace lumera::PDFPageReader
