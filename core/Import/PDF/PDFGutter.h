#pragma once

#include <QRectF>

#include <optional>
#include <vector>

namespace lumera::PDFPageReader {

// The x of the white band between two columns of text, found from the glyphs themselves,
// none on a page of one column. Each line of `lines` holds the boxes of one text line's
// visible characters (spaces left out), in displayed space.
//
// Typesetters often leave less than two ems between columns, and the PDF library runs the
// lines of both columns together when they share a baseline; lines measured whole then
// cross any gutter. Glyphs never do: a gutter is an x that almost no line has a glyph on,
// or a word gap narrower than a gutter around, while enough lines lie on either side.
struct Gutter {
    double x = 0;
    double rightColumn = 0; // where the right column's text starts
};

// The glyphs of a page's lines, one line's after another's in one list: a page's lines
// each in a list of their own cost an allocation apiece.
struct GutterGlyphs {
    std::vector<QRectF> boxes;
    std::vector<std::size_t> ends; // where each line's boxes end

    GutterGlyphs() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): the same lines, given one by one
    GutterGlyphs(const std::vector<std::vector<QRectF>>& lines);
    void endLine() { ends.push_back(boxes.size()); }
};

std::optional<Gutter> gutter(GutterGlyphs lines);

} // namespace lumera::PDFPageReader
