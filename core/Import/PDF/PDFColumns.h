#pragma once

#include "Import/PDF/PDFGutter.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PDFPiece.h"
#include "Import/PDF/PageSpace.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace lumera::PDFPageReader {

// The line made from one run of horizontally close pieces of a row.
struct Segment {
    PDFLine line;
};

using Rows = std::vector<std::vector<Segment>>;

// The pieces grouped into rows, top to bottom, each row's segments left to right. A piece
// that starts the right column's text never joins the piece left of the page's gutter,
// however close.
Rows rows(const std::vector<Piece>& pieces, std::optional<Gutter> gutter = std::nullopt);

// One column, or two on either side of a gutter.
struct Columns {
    std::optional<double> split;
    std::vector<std::pair<double, double>> ranges;

    Columns(const Rows& rows, double width, std::optional<Gutter> gutter = std::nullopt);

    // The items in reading order: top to bottom, and on a two-column page each column down
    // to the next item that spans the gutter.
    std::vector<PDFItem> order(std::vector<PDFItem> items) const;
};

// The tables inside one column range, top to bottom. Their segments leave the rows, and rows
// left empty are removed. Segments wider than `widest` take no part.
std::vector<PDFTable> tables(Rows& rows, std::pair<double, double> column, const TextInRect& textIn,
                             const PageSpace& space,
                             double widest = std::numeric_limits<double>::infinity());

// The x positions of a table's columns, ascending; none when fewer than two are found.
std::optional<std::vector<double>> columnStarts(const Rows& rows);

} // namespace lumera::PDFPageReader
