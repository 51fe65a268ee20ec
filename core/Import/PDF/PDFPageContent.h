#pragma once

#include "Model/Marks.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// The records of a read PDF page, shared by every stage of PDF import. Positions are points
// in the page's displayed space (origin top-left, y downward); a frame's origin is its
// top-left corner.

// A stretch of a line's text of one size and one set of marks.
struct PDFRun {
    QString text;
    double size = 0;
    Marks marks;

    friend bool operator==(const PDFRun&, const PDFRun&) = default;
};

struct PDFLine {
    std::vector<PDFRun> runs;
    QRectF frame;  // union of the frames of the pieces that make the line
    double size = 0; // the dominant size of its characters
    // Shares of the counted characters whose font is monospaced, bold or italic; all 0 when
    // no show of the content stream matched the line.
    double mono = 0;
    double bold = 0;
    double italic = 0;
    std::optional<QString> family; // the family with the most counted characters
    std::vector<double> starts;    // the left edge, then the confirmed inner starts

    QString text() const;
    // The same without copying the text of a line of one run, most lines: threads that read
    // one line side by side would otherwise take turns at its count of holders. `joined` holds
    // the text of a line of several runs.
    const QString& text(QString& joined) const;

    friend bool operator==(const PDFLine&, const PDFLine&) = default;
};

struct PDFTable {
    QRectF frame;
    std::vector<std::vector<QString>> rows; // every row has one cell per column start

    friend bool operator==(const PDFTable&, const PDFTable&) = default;
};

// A line or a table in a page's reading order.
struct PDFItem {
    std::variant<PDFLine, PDFTable> value;

    const PDFLine* line() const { return std::get_if<PDFLine>(&value); }
    const PDFTable* table() const { return std::get_if<PDFTable>(&value); }
    QRectF frame() const;

    friend bool operator==(const PDFItem&, const PDFItem&) = default;
};

struct PDFPageContent {
    int index = 0; // 0-based
    QSizeF size;   // displayed size
    std::vector<PDFItem> items;  // reading order
    std::vector<QRectF> images;  // placements wider and taller than 4 points
    int letters = 0;             // scalars of the page's text in categories L and M
    double imageCover = 0;       // share of the page under its largest single image
    bool refused = false;        // its drawing costs more than a page may, or is unknown: never drawn
    long operators = 0;          // operators its drawing runs, forms included

    friend bool operator==(const PDFPageContent&, const PDFPageContent&) = default;
};

} // namespace lumera
