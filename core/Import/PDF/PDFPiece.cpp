/*
 * Pairs the text of a line selection with the shows drawn near its baseline, so that fonts and
 * column gaps come from what the page paints and not just from the font names the library reports.
 * Data goes from make, which sizes and marks the UTF-16 units and then applies the shows, through
 * verify, which tests the gaps found against the page's text, to line, which joins a segment's
 * pieces into one PDFLine. Call verify before line: until then starts also holds gaps not yet
 * tested. Text, sizes and marks run in parallel and must stay equally long.
 */
#include "Import/PDF/PDFPiece.h"

#include "Import/PDF/FontStyle.h"
#include "Import/PDF/PDFPageReader.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lumera::PDFPageReader {

namespace {

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Space separators and the tab, not line breaks.
bool isInlineSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedInline(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isInlineSpace(text[start]))
        ++start;
    while (end > start && isInlineSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// A page names a handful of fonts over and over: each name is taken apart once a thread,
// and the memory of names stays small.
const FontStyle& styleNamed(const QString& fontName) {
    thread_local std::unordered_map<QString, FontStyle> known;
    if (const auto found = known.find(fontName); found != known.end()) return found->second;
    // Clearing ends the references handed out before, so a caller must be done with one style
    // before it asks for the next. Growth alone moves no element of an unordered_map.
    if (known.size() >= 256) known.clear();
    return known.emplace(fontName, FontStyle(fontName)).first->second;
}

Marks marksOf(bool mono, bool bold, bool italic) {
    Marks marks;
    if (mono) marks = marks.unionWith(Marks::code);
    if (italic) marks = marks.unionWith(Marks::emphasis);
    if (bold) marks = marks.unionWith(Marks::strong);
    return marks;
}

} // namespace

PageShows::PageShows(std::vector<PlacedShow> shows) : shows_(std::move(shows)) {
    byBaseline_.reserve(shows_.size());
    for (std::size_t i = 0; i < shows_.size(); ++i)
        if (!std::isnan(shows_[i].start.y())) byBaseline_.emplace_back(shows_[i].start.y(), i);
    std::sort(byBaseline_.begin(), byBaseline_.end());
}

// Both bounds are included. The pointers lead into shows_, so they last no longer than this object
// stays alive and unchanged; found is emptied first, which lets a caller reuse one vector.
void PageShows::between(double top, double bottom, std::vector<const PlacedShow*>& found) const {
    found.clear();
    const auto from = std::lower_bound(byBaseline_.begin(), byBaseline_.end(), top,
                                       [](const auto& entry, double y) { return entry.first < y; });
    const auto to = std::upper_bound(from, byBaseline_.end(), bottom,
                                     [](double y, const auto& entry) { return y < entry.first; });
    // Bounds that are no number give every show to the test, which then holds none.
    for (auto it = from; it != to; ++it)
        if (it->first >= top && it->first <= bottom) found.push_back(&shows_[it->second]);
    // Back in the page's order: the shows of a line are sorted by their starts stably.
    std::sort(found.begin(), found.end());
}

std::optional<Piece> Piece::make(QString text, const std::vector<FontSpan>& fonts,
                                 const QRectF& frame, const PageShows& shows) {
    // Every line break is a single UTF-16 unit.
    while (!text.isEmpty() && isLineBreak(text.back().unicode()))
        text.chop(1);
    if (text.isEmpty() || isBlank(text)) return std::nullopt;

    Piece piece;
    const std::size_t n = std::size_t(text.size());
    piece.text = std::move(text);
    piece.frame = frame;
    piece.sizes.assign(n, 0);
    piece.marks.assign(n, Marks());
    for (const FontSpan& span : fonts) {
        const FontStyle& style = styleNamed(span.fontName);
        // Fonts named Helvetica are often stand-ins for a face the library could not find.
        const bool marked = !style.name.startsWith(QStringLiteral("Helvetica"));
        // Spans are cut to the text, which may have lost its line breaks: a span of start 8 and
        // length 5 on a text of 10 units fills units 8 and 9. Where spans overlap, the later one
        // sets the size.
        const qsizetype from = std::max<qsizetype>(0, span.start);
        const qsizetype to = std::min<qsizetype>(qsizetype(n), span.start + span.length);
        const Marks spanMarks = marksOf(style.mono, style.bold, style.italic);
        for (qsizetype i = from; i < to; ++i) {
            piece.sizes[std::size_t(i)] = span.pointSize;
            if (marked) piece.marks[std::size_t(i)] = spanMarks;
        }
    }
    piece.apply(shows);
    return piece;
}

// Baselines are sought from just above the frame to a quarter of its height below it: a frame from
// 100 to 112 takes those from 99 to 115. Without a show there, the marks from the font spans stand
// and the frame's left edge is the one start.
void Piece::apply(const PageShows& shows) {
    const double left = frame.left() - 2, right = frame.right() + 2;
    const double top = frame.top() - 1, bottom = frame.bottom() + 0.25 * frame.height();
    thread_local std::vector<const PlacedShow*> caught;
    shows.between(top, bottom, caught);
    // A show may start left of the piece: some writers set an indented line as one show from
    // the margin, its leading spaces included, while the text layer's line starts at the ink.
    std::erase_if(caught, [&](const PlacedShow* show) {
        return !(show->start.x() <= right && std::max(show->start.x(), show->end.x()) >= left);
    });
    if (caught.size() > 1)
        std::stable_sort(caught.begin(), caught.end(), [](const PlacedShow* a, const PlacedShow* b) {
            return a->start.x() < b->start.x();
        });
    starts = {frame.left()};
    if (caught.empty()) return;

    // Only a piece of two shows or more has a gap to weigh.
    const double limit = caught.size() > 1 ? 1.5 * std::max(1.0, dominant(sizes)) : 0;
    for (std::size_t i = 1; i < caught.size(); ++i) {
        const double from = caught[i - 1]->end.x(), to = caught[i]->start.x();
        // With a dominant size of 10 the limit is 15: a show ending at 100 and the next starting
        // at 130 leave a gap of 30, so 130 becomes a start. A gap that ends within the limit of
        // the frame's left edge adds none, as that edge is a start already.
        if (to - from > limit && to > frame.left() + limit) {
            starts.push_back(to);
            gaps.emplace_back(from, to);
        }
    }

    // From here the shows decide: marks set from font names are wiped, and a character that no
    // show's text is matched to stays unmarked. The sizes from the spans are kept.
    marks.assign(marks.size(), Marks());
    const qsizetype n = text.size();
    qsizetype cursor = 0;
    for (const PlacedShow* show : caught) {
        const PDFContentScan::Font& font = *show->font;
        styled += show->count;
        if (font.mono) mono += show->count;
        if (font.bold) bold += show->count;
        if (font.italic) italic += show->count;
        families[font.family] += show->count;
        if (!show->text) continue;
        const QString shown = trimmedInline(*show->text);
        if (shown.isEmpty() || cursor >= n) continue;
        // The search starts where the last match ended, so a word that occurs twice is marked in
        // its order. A failed search leaves the cursor in place for the next show.
        const qsizetype found = text.indexOf(shown, cursor, Qt::CaseSensitive);
        if (found < 0) continue;
        // A short text found far ahead is more likely a chance match than this show.
        if (found - cursor > 24 && shown.size() < 6) continue;
        const Marks shownMarks = marksOf(font.mono, font.bold, font.italic);
        for (qsizetype i = found; i < found + shown.size(); ++i)
            marks[std::size_t(i)] = shownMarks;
        cursor = found + shown.size();
    }
}

void Piece::verify(const TextInRect& textIn, const PageSpace& space) {
    if (gaps.empty()) return;
    const double bandTop = frame.top() + 0.3 * frame.height();
    const double bandHeight = 0.4 * frame.height();
    // The candidates were counted as starts when they were found, so the list is built anew from
    // the left edge.
    starts = {frame.left()};
    for (const auto& [x0, x1] : gaps) {
        // The probe stays 1 clear of the text on both sides and in the middle of the height: a gap
        // from 100 to 130 is tested from 101 to 129, which keeps glyph edges and neighbouring
        // lines out.
        const QRectF probe(x0 + 1, bandTop, std::max(1.0, x1 - x0 - 2), bandHeight);
        const std::optional<QString> inside = textIn(space.pageRect(probe));
        if (!inside || isBlank(*inside)) starts.push_back(x1);
    }
    gaps.clear();
}

PDFLine line(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> held;
    held.reserve(pieces.size());
    for (const Piece& piece : pieces)
        held.push_back(&piece);
    return line(held);
}

namespace {

// On equal counts the family first in the map's order stays, as a later one must count more.
// Without families, made.family is left as it was.
int mostCounted(const std::map<QString, int>& families, PDFLine& made) {
    int most = 0;
    for (const auto& [family, count] : families)
        if (!made.family || count > most) made.family = family, most = count;
    return most;
}

// A line of one piece, most lines, takes the piece's measures as they are.
PDFLine singleLine(const Piece& piece) {
    PDFLine made;
    made.runs = runs(piece.text, piece.sizes, piece.marks);
    made.frame = piece.frame;
    made.size = dominant(piece.sizes);
    if (piece.styled >= 1) {
        made.mono = double(piece.mono) / piece.styled;
        made.bold = double(piece.bold) / piece.styled;
        made.italic = double(piece.italic) / piece.styled;
    }
    mostCounted(piece.families, made);
    made.starts = piece.starts.empty() ? std::vector<double>{piece.frame.left()} : piece.starts;
    return made;
}

} // namespace

PDFLine line(const std::vector<const Piece*>& pieces) {
    if (pieces.size() == 1) return singleLine(*pieces.front());
    QString text;
    std::vector<double> sizes;
    std::vector<Marks> marks;
    QRectF frame;
    std::map<QString, int> families;
    std::vector<double> starts;
    int mono = 0, bold = 0, italic = 0, styled = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = *pieces[i];
        if (i > 0) {
            const double gap = piece.frame.left() - frame.right();
            const bool spaced = (!text.isEmpty() && text.back().isSpace()) ||
                                (!piece.text.isEmpty() && piece.text.front().isSpace());
            const double size = dominant(piece.sizes);
            // The gap is measured from the right edge of the pieces so far: at size 10 one above
            // 1.5 becomes a space, unless either side already has one.
            if (gap > 0.15 * size && !spaced) {
                text += u' ';
                // The added space needs its own size and marks, or the characters after it would
                // take their neighbours'.
                sizes.push_back(sizes.empty() ? size : sizes.back());
                marks.push_back(Marks());
            }
        }
        text += piece.text;
        sizes.insert(sizes.end(), piece.sizes.begin(), piece.sizes.end());
        marks.insert(marks.end(), piece.marks.begin(), piece.marks.end());
        frame = i == 0 ? piece.frame : frame.united(piece.frame);
        mono += piece.mono;
        bold += piece.bold;
        italic += piece.italic;
        styled += piece.styled;
        const std::vector<double> own =
            piece.starts.empty() ? std::vector<double>{piece.frame.left()} : piece.starts;
        // A later piece's first start is its own left edge, which is no new column within the
        // segment: starts {50} and {120, 200} join to {50, 200}.
        starts.insert(starts.end(), own.begin() + (i > 0 ? 1 : 0), own.end());
        for (const auto& [family, count] : piece.families)
            families[family] += count;
    }
    PDFLine made;
    made.runs = runs(text, sizes, marks);
    made.frame = frame;
    made.size = dominant(sizes);
    if (styled >= 1) {
        made.mono = double(mono) / styled;
        made.bold = double(bold) / styled;
        made.italic = double(italic) / styled;
    }
    mostCounted(families, made);
    made.starts = std::move(starts);
    return made;
}

} // namespace lumera::PDFPageReader
