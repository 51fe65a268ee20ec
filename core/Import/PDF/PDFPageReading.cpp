/*
 * Turns a page's text layer and its optional content-stream scan into a page record. Letters and
 * images are taken first, and a page without letters or line selections ends there. Otherwise each
 * selected line becomes a piece checked against the shows of the scan, pieces lying on large
 * pictures are dropped, and the rest are grouped into rows. Tables are looked for in those rows,
 * and the column layout then puts lines and tables into one order.
 */
#include "Import/PDF/PDFColumns.h"
#include "Import/PDF/PDFPageReader.h"

#include <algorithm>

namespace lumera::PDFPageReader {

namespace {

int letterCount(const QString& text) {
    int letters = 0;
    const ushort* units = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Each pass moves on by at least one unit, since a unit is either below 0x80 or not. In the
    // ASCII test, setting bit 0x20 folds capitals onto small letters, and whatever lies below 'a'
    // wraps to a large ushort: '[' gives 26 and '0' a huge value, so neither counts.
    while (i < n) {
        // Most text is ASCII, whose only letters are A to Z either way: its runs are counted
        // unit by unit, in a loop of their own.
        for (; i < n && units[i] < 0x80; ++i)
            letters += ushort((units[i] | 0x20) - u'a') < 26;
        // A run of the rest holds its surrogate pairs whole.
        const qsizetype from = i;
        while (i < n && units[i] >= 0x80)
            ++i;
        forEachScalar(QStringView(units + from, i - from), [&](char32_t c) {
            const QChar::Category category = QChar::category(c);
            if ((category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing) ||
                (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other))
                ++letters;
        });
    }
    return letters;
}

double area(const QRectF& r) {
    return r.width() * r.height();
}

// The line's text with the fonts of the stretches it took from the page text.
std::pair<QString, std::vector<FontSpan>> gathered(const TextLayer& layer,
                                                    const TextLayer::Line& line) {
    QString text;
    std::vector<FontSpan> fonts;
    for (const auto& [location, length] : line.ranges) {
        if (location < 0 || length <= 0 || location + length > layer.text.size()) continue;
        // Shifts a position in the page text to one in the gathered text, and may be negative.
        // With ranges (10, 5) and (20, 4) the offsets are -10 and -15, so a span starting at 20
        // lands at 5, right behind the first stretch.
        const qsizetype offset = text.size() - location;
        text += layer.text.mid(location, length);
        for (const FontSpan& span : layer.fonts) {
            const qsizetype from = std::max(span.start, location);
            const qsizetype to = std::min(span.start + span.length, location + length);
            if (from < to) fonts.push_back({from + offset, to - from, span.fontName, span.pointSize});
        }
    }
    return {text, fonts};
}

} // namespace

PDFPageContent read(const PageSpace& space, const TextLayer& layer,
                    const PDFContentScan* scanned, int index) {
    PDFPageContent content;
    content.index = index;
    content.size = space.size;
    content.letters = letterCount(layer.text);

    const QRectF page(QPointF(0, 0), space.size);
    const double pageArea = area(page);
    if (scanned)
        for (const QRectF& image : scanned->images) {
            // Both sides must pass, so a strip 200 wide and 3 high is left out.
            const QRectF shown = space.displayed(image);
            if (shown.width() > 4 && shown.height() > 4) content.images.push_back(shown);
        }
    // Clipping to the page keeps a picture that hangs over the edge from counting its hidden part:
    // one of page size shifted half off covers 0.5. The floor of 1.0 avoids dividing by zero on an
    // empty page.
    for (const QRectF& image : content.images)
        content.imageCover =
            std::max(content.imageCover, area(image.intersected(page)) / std::max(1.0, pageArea));
    // Images and their cover are already set here, so a page of pictures alone still reports them,
    // with no items.
    if (content.letters < 1 || !layer.lines) return content;

    std::vector<PlacedShow> placed;
    if (scanned) placed.reserve(scanned->shows.size());
    if (scanned)
        for (const PDFContentScan::Show& show : scanned->shows)
            placed.push_back({space.displayed(show.start), space.displayed(show.end), show.size,
                              &scanned->fonts[std::size_t(show.font)], show.text ? &*show.text : nullptr,
                              show.count});
    // The shows point into the fonts and texts of `scanned`, which must stay alive and unchanged
    // while pieces are made. Without a scan the list is empty and pieces are still made.
    const PageShows shows(std::move(placed));

    std::vector<Piece> pieces;
    pieces.reserve(layer.lines->size());
    for (const TextLayer::Line& line : *layer.lines) {
        auto [text, fonts] = gathered(layer, line);
        if (text.isEmpty()) continue;
        std::optional<Piece> piece = Piece::make(std::move(text), fonts, space.displayed(line.bounds), shows);
        if (!piece) continue;
        piece->verify(layer.textIn, space);
        pieces.push_back(std::move(*piece));
    }

    // Text drawn over a large picture is its label or its scan, not the page's prose.
    std::erase_if(pieces, [&](const Piece& piece) {
        return std::any_of(content.images.begin(), content.images.end(), [&](const QRectF& image) {
            // On a page of 600 by 800, pictures under 14,400 square points are ignored.
            if (area(image) < 0.03 * pageArea) return false;
            const QRectF under = piece.frame.intersected(image);
            // The empty test matters for a frame of no area, which would otherwise pass as 0 >= 0.
            return !under.isEmpty() && area(under) >= 0.7 * area(piece.frame);
        });
    });

    Rows found = rows(pieces, layer.gutter);
    const Columns columns(found, space.size.width(), layer.gutter);
    std::vector<PDFTable> tablesFound;
    // A table may stand over both columns: its cells are short where the columns' lines are
    // full, so only short segments are tried across the page.
    if (columns.split) {
        // From here `page` is a horizontal span and hides the rectangle above. Columns reaching
        // from 50 to 550 give a limit of 125 points.
        const std::pair<double, double> page{columns.ranges.front().first, columns.ranges.back().second};
        for (PDFTable& table : tables(found, page, layer.textIn, space, 0.25 * (page.second - page.first)))
            tablesFound.push_back(std::move(table));
    }
    for (const auto& range : columns.ranges)
        for (PDFTable& table : tables(found, range, layer.textIn, space))
            tablesFound.push_back(std::move(table));
    std::vector<PDFItem> items;
    // Counted before the lines and tables are moved out, so that one allocation holds them all.
    std::size_t segments = tablesFound.size();
    for (const auto& row : found)
        segments += row.size();
    items.reserve(segments);
    for (auto& row : found)
        for (Segment& segment : row)
            items.push_back({std::move(segment.line)});
    for (PDFTable& table : tablesFound)
        items.push_back({std::move(table)});
    content.items = columns.order(std::move(items));
    return content;
}

} // namespace lumera::PDFPageReader
