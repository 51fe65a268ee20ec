#pragma once

#include "Import/PDF/PDFContentScan.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PageSpace.h"
#include "Model/Marks.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lumera::PDFPageReader {

// A scanner show placed on the displayed page. Its font and text stay the scan's: a page
// has hundreds of shows, and a copy of a font counts four references up and down again.
struct PlacedShow {
    QPointF start;
    QPointF end;
    double size = 0;
    const PDFContentScan::Font* font = nullptr; // never none once placed
    const QString* text = nullptr;              // none unless every code was printable
    int count = 0;
};

// A page's shows, looked up by the height of their baselines: each line asks only for those
// near its own, where it walked every show of the page.
class PageShows {
public:
    PageShows() = default;
    PageShows(std::vector<PlacedShow> shows); // NOLINT(google-explicit-constructor): a page's shows are these

    // The shows whose baselines start from `top` to `bottom`, in the page's order.
    void between(double top, double bottom, std::vector<const PlacedShow*>& found) const;

private:
    std::vector<PlacedShow> shows_;
    // Each show's baseline height with its place in `shows_`, lowest first; a show whose
    // height is no number is left out, as no range holds it.
    std::vector<std::pair<double, std::size_t>> byBaseline_;
};

// The font the PDF library reports for a stretch of a line's text, in UTF-16 units.
struct FontSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    QString fontName;
    double pointSize = 0;
};

// The text of a displayed page inside a rectangle given in PDF page space; none when the
// library gives no selection there.
using TextInRect = std::function<std::optional<QString>(const QRectF&)>;

// One line selection's text, with what the page's text shows tell about its fonts and gaps.
struct Piece {
    QString text;
    QRectF frame;
    std::vector<double> sizes; // one per UTF-16 unit
    std::vector<Marks> marks;  // one per UTF-16 unit
    int mono = 0;
    int bold = 0;
    int italic = 0;
    int styled = 0;
    std::map<QString, int> families;
    std::vector<double> starts;
    std::vector<std::pair<double, double>> gaps; // candidates, until verified

    // None when the text is only white space and line breaks.
    static std::optional<Piece> make(QString text, const std::vector<FontSpan>& fonts,
                                     const QRectF& frame, const PageShows& shows);

    // Keeps as inner starts only the gaps in which the page holds no text.
    void verify(const TextInRect& textIn, const PageSpace& space);

private:
    void apply(const PageShows& shows);
};

// Whether the next character's box, in displayed space, goes on with the line of the box
// before it. The PDF library's text runs the lines of neighbouring columns together when
// they share a baseline, so a jump to the right wider than a character's height ends the
// line as surely as a jump back to the left or down. Asked once a character: inline.
inline bool continuesLine(const QRectF& before, const QRectF& next) {
    const double overlap = std::min(before.bottom(), next.bottom()) - std::max(before.top(), next.top());
    const double base = std::max(0.1, std::min(before.height(), next.height()));
    // Half of a finite base is exact, and a quotient of doubles is never rounded onto a half it
    // falls short of: the product answers as the quotient does, without a division a character.
    const bool overlapsLittle = std::isfinite(base) ? overlap < 0.5 * base : overlap / base < 0.5;
    if (overlapsLittle || next.left() < before.left() - 1) return false;
    return next.left() - before.right() <= std::max(before.height(), next.height());
}

// The pieces of one segment, in ascending order of their left edges, as one line.
PDFLine line(const std::vector<Piece>& pieces);
PDFLine line(const std::vector<const Piece*>& pieces);

} // namespace lumera::PDFPageReader
