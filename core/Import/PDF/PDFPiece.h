#pragma once

#include "Import/PDF/PDFContentScan.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PageSpace.h"
#include "Model/Marks.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lumera::PDFPageReader {

// A scanner show placed on the displayed page.
struct PlacedShow {
    QPointF start;
    QPointF end;
    double size = 0;
    PDFContentScan::Font font;
    std::optional<QString> text;
    int count = 0;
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
                                     const QRectF& frame, const std::vector<PlacedShow>& shows);

    // Keeps as inner starts only the gaps in which the page holds no text.
    void verify(const TextInRect& textIn, const PageSpace& space);

private:
    void apply(const std::vector<PlacedShow>& shows);
};

// Whether the next character's box, in displayed space, goes on with the line of the box
// before it. The PDF library's text runs the lines of neighbouring columns together when
// they share a baseline, so a jump to the right wider than a character's height ends the
// line as surely as a jump back to the left or down. Asked once a character: inline.
inline bool continuesLine(const QRectF& before, const QRectF& next) {
    const double overlap = std::min(before.bottom(), next.bottom()) - std::max(before.top(), next.top());
    const double base = std::max(0.1, std::min(before.height(), next.height()));
    if (overlap / base < 0.5 || next.left() < before.left() - 1) return false;
    return next.left() - before.right() <= std::max(before.height(), next.height());
}

// The pieces of one segment, in ascending order of their left edges, as one line.
PDFLine line(const std::vector<Piece>& pieces);
PDFLine line(const std::vector<const Piece*>& pieces);

} // namespace lumera::PDFPageReader
