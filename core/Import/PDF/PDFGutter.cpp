#include "Import/PDF/PDFGutter.h"

#include <algorithm>

namespace lumera::PDFPageReader {

namespace {

// One line seen from a candidate gutter: its ink as stretches of glyphs, word gaps closed.
// A gap between words is a third of an em; one wider than half the line's height can only
// be a gutter or a table's column gap, so it stays open.
struct GutterLine {
    std::vector<std::pair<double, double>> ink;
};

enum class Side { left, right, both, blocked };

Side sideOf(const GutterLine& line, double x) {
    if (x <= line.ink.front().first) return Side::right;
    if (x >= line.ink.back().second) return Side::left;
    for (const auto& [from, to] : line.ink)
        if (from < x && x < to) return Side::blocked;
    return Side::both;
}

GutterLine inkOf(std::vector<QRectF> glyphs) {
    std::sort(glyphs.begin(), glyphs.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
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

std::optional<Gutter> gutter(const std::vector<std::vector<QRectF>>& lines) {
    std::vector<GutterLine> seen;
    double left = 0, right = 0;
    for (const std::vector<QRectF>& glyphs : lines) {
        if (glyphs.empty()) continue;
        GutterLine line = inkOf(glyphs);
        double lineRight = line.ink.front().second;
        for (const auto& stretch : line.ink)
            lineRight = std::max(lineRight, stretch.second);
        if (seen.empty()) left = line.ink.front().first, right = lineRight;
        left = std::min(left, line.ink.front().first);
        right = std::max(right, lineRight);
        seen.push_back(std::move(line));
    }
    const double span = right - left;
    if (seen.size() < 10 || span <= 0) return std::nullopt;

    // The widest stretch of candidates that the fewest lines block; its middle is the gutter.
    std::size_t fewest = seen.size() + 1;
    int runStart = -1, bestStart = -1, bestEnd = -1;
    const double first = left + 0.3 * span;
    const int steps = int((0.4 * span) / 1.0);
    for (int i = 0; i <= steps; ++i) {
        const double x = first + i;
        std::size_t leftOf = 0, rightOf = 0, blocked = 0;
        for (const GutterLine& line : seen) {
            switch (sideOf(line, x)) {
            case Side::left: ++leftOf; break;
            case Side::right: ++rightOf; break;
            case Side::both: ++leftOf, ++rightOf; break;
            case Side::blocked: ++blocked; break;
            }
        }
        if (leftOf < 5 || rightOf < 5 || blocked > fewest) {
            runStart = -1;
            continue;
        }
        if (blocked < fewest) {
            fewest = blocked;
            bestStart = bestEnd = -1;
            runStart = i;
        } else if (runStart < 0) {
            runStart = i;
        }
        if (bestEnd < 0 || i - runStart > bestEnd - bestStart) bestStart = runStart, bestEnd = i;
    }
    if (bestEnd < 0 || double(fewest) > 0.15 * double(seen.size())) return std::nullopt;
    Gutter found{first + (bestStart + bestEnd) / 2.0, right};
    for (const GutterLine& line : seen)
        for (const auto& stretch : line.ink)
            if (stretch.first >= found.x) found.rightColumn = std::min(found.rightColumn, stretch.first);
    return found;
}

} // namespace lumera::PDFPageReader
