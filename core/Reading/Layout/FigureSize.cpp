/*
 * Remembers the heights that figure pages report and works out how large images and embedded
 * figures are drawn. Heights are stored and looked up through the same key, so a stored height is
 * found again while kind, source and floored width match. Sizing keeps no state of its own: the
 * caller looks up a reported height and passes it in.
 */
#include "Reading/Layout/FigureSize.h"

#include "Reading/FigurePage.h"

#include <algorithm>
#include <cmath>

namespace lumera {

FigureHeights::Key FigureHeights::key(Block::Embed kind, const QString& source, double width) {
    // Widths of 600.2 and 600.9 share a key, so a change of less than a point can keep the stored
    // height.
    return {int(kind), int(std::floor(width)), source};
}

std::optional<double> FigureHeights::find(Block::Embed kind, const QString& source,
                                          double width) const {
    const auto found = heights.find(key(kind, source, width));
    if (found == heights.end()) return std::nullopt;
    return found->second;
}

bool FigureHeights::set(Block::Embed kind, const QString& source, double width, double height) {
    // Checked before the key is made, because turning a width that is not finite into an int is
    // undefined.
    if (!std::isfinite(height) || height <= 0 || !std::isfinite(width) || width < 1) return false;
    // Rounded up before comparing: 240.2 is stored as 241, and a later 240.6 changes nothing and
    // returns false.
    const double whole = std::ceil(height);
    auto [at, added] = heights.try_emplace(key(kind, source, width), whole);
    if (added) return true;
    if (at->second == whole) return false;
    at->second = whole;
    return true;
}

namespace FigureSize {

namespace {

// Each formula line is drawn this many line heights high, plus one line of room.
constexpr double formulaLine = 1.6;

bool isBlank(const QString& line) {
    for (QChar c : line)
        if (c != u'\t' && c.category() != QChar::Separator_Space) return false;
    return true;
}

} // namespace

std::optional<QSizeF> image(const Boxed<ImageAsset>& asset, double width, double most) {
    if (!asset || !asset->file || !asset->width || !asset->height) return std::nullopt;
    const double w = *asset->width;
    const double h = *asset->height;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    // The tightest limit wins: 1200 by 800 in a width of 600 with most 300 scales by 0.375 to 450
    // by 300.
    const double scale = std::min({width / w, 1.0, most / h});
    return QSizeF(std::max(1.0, std::floor(w * scale)), std::max(1.0, std::floor(h * scale)));
}

double embed(Block::Embed kind, const QString& source, double width, double line, double most,
             double figure, std::optional<double> reported) {
    if (reported) return std::max(line, std::min(most, *reported));
    switch (kind) {
    case Block::Embed::mermaid:
        return std::min(most, figure);
    case Block::Embed::math: {
        qsizetype count = 0;
        for (const QString& piece : source.split(u'\n'))
            if (!isBlank(piece)) ++count;
        // Blank lines do not count, but at least one line is assumed: three lines at a height of
        // 20 give 3 * 20 * 1.6 + 20 = 116.
        return std::min(
            most, std::round(double(std::max<qsizetype>(count, 1)) * line * formulaLine + line));
    }
    case Block::Embed::html: {
        const auto ratio = FigurePage::aspect(source);
        if (!ratio) return std::min(most, figure);
        // The ratio is height over width, so 0.5 in a column of 600 gives 300 before the limits
        // apply.
        return std::max(line, std::min(most, std::round(width * *ratio)));
    }
    }
    return std::min(most, figure);
}

} // namespace FigureSize

} // namespace lumera
