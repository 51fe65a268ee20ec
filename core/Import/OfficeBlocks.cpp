/*
 * Turns paragraph items into document blocks, inferring headings from font size, and recognises
 * list markers typed by hand. `build` goes over the items twice, first to gather the sizes that
 * count as headings, then to emit blocks. `typedList` works apart from it on a single paragraph:
 * it measures the marker in UTF-16 code units on the joined text, then cuts that length out of the
 * runs.
 */
#include "Import/OfficeBlocks.h"

#include "Model/DocumentBuilder.h"
#include "Model/Graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>
#include <set>

namespace lumera {

namespace {

using Case = Block::Kind::Case;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString joined(const std::vector<Run>& runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

int wordCount(const QString& text) {
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// Characters that would be ambiguous under grapheme rules: combining marks and the like
// begin at U+0300, and surrogates and CR LF pairs need the full rules as well.
// The body size: the size with the most characters of plain paragraphs, the smaller on a tie.
std::optional<double> bodySize(const std::vector<OfficeBlocks::Item>& items) {
    std::map<double, qsizetype> characters;
    for (const auto& item : items)
        if (item.plain && item.size) characters[*item.size] += Graphemes::count(joined(item.runs));
    std::optional<double> best;
    qsizetype most = -1;
    // The map yields sizes in ascending order, so the strict comparison leaves a tie with the
    // first. Starting at -1 lets a size whose paragraphs are all empty still be chosen.
    for (const auto& [size, count] : characters)
        if (count > most) best = size, most = count;
    return best;
}

// With a body size of 11 the threshold is 12.65: a plain 13-point line may pass, a 12-point one
// does not. Too many words or a closing full stop rules a paragraph out whatever its size.
bool isInferredHeading(const OfficeBlocks::Item& item, double threshold) {
    if (!item.plain || !item.size || *item.size < threshold) return false;
    const QString text = joined(item.runs).trimmed();
    return !text.isEmpty() && wordCount(text) <= OfficeBlocks::headingWords && !text.endsWith(u'.');
}

std::vector<Run> withoutMarks(std::vector<Run> runs) {
    for (Run& run : runs)
        run.marks = Marks();
    return runs;
}

// Gives 0 for empty text, which is neither a bullet nor a digit, so the marker tests refuse it
// without a check of their own.
char32_t firstCodePoint(QStringView text) {
    if (text.isEmpty()) return 0;
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

// The first grapheme of the text, in code units.
qsizetype firstCluster(QStringView text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    const qsizetype end = clusters.toNextBoundary();
    return end > 0 ? end : text.size();
}

struct Marker {
    Block::Kind kind;
    qsizetype length = 0; // code units of the marker itself
};

std::optional<Marker> bulletMarker(QStringView rest) {
    const qsizetype glyphLength = firstCluster(rest);
    const char32_t glyph = firstCodePoint(rest);
    const auto depth = OfficeBlocks::bulletDepth(glyph);
    // The glyph must be a whole grapheme by itself: a bullet with a combining mark after it forms
    // a longer cluster and is refused.
    if (!depth || glyphLength != QChar::requiresSurrogates(glyph) + 1) return std::nullopt;
    if (rest.size() <= glyphLength || !isBlank(rest[glyphLength])) return std::nullopt;
    return Marker{Block::Kind::listItem(*depth), glyphLength};
}

// "^\d{1,3}([.)]?\t|[.)] )": one to three digits, then a tab, or "." or ")" and a blank.
std::optional<Marker> numberMarker(QStringView rest) {
    qsizetype digits = 0;
    std::vector<char32_t> points;
    while (digits < rest.size()) {
        const char32_t c = firstCodePoint(rest.mid(digits));
        if (!QChar::isDigit(c)) break;
        points.push_back(c);
        digits += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    // All digits are read before they are counted, so "2024. " is refused, not cut to three
    // digits.
    if (points.empty() || points.size() > 3) return std::nullopt;
    const QStringView after = rest.mid(digits);
    qsizetype marker = 0;
    if (!after.isEmpty() && after[0] == u'\t')
        marker = digits;
    else if (after.size() >= 2 && (after[0] == u'.' || after[0] == u')') && isBlank(after[1]))
        marker = digits + 1;
    else
        return std::nullopt;
    // With three digits at most this cannot overflow: "12) word" gives ordinal 12 and marker
    // length 3. Decimal digits of other scripts pass isDigit too, but make a list item without an
    // ordinal.
    int ordinal = 0;
    for (char32_t c : points) {
        if (c < U'0' || c > U'9') return Marker{Block::Kind::listItem(0), marker};
        ordinal = ordinal * 10 + int(c - U'0');
    }
    return Marker{Block::Kind::listItem(0, ordinal), marker};
}

// Runs wholly inside the cut are erased and the one it ends in is shortened: cutting 3 from "3"
// and ") word" drops the first and leaves "word", its marks kept.
std::vector<Run> cutFront(std::vector<Run> runs, qsizetype count) {
    auto run = runs.begin();
    while (count > 0 && run != runs.end()) {
        if (run->text.size() <= count) {
            count -= run->text.size();
            run = runs.erase(run);
        } else {
            run->text.remove(0, count);
            count = 0;
        }
    }
    return runs;
}

bool hasLetterOrNumber(const std::vector<Run>& runs) {
    for (const Run& run : runs)
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            // The index moves by code units, so the low half of a surrogate pair is tested again
            // alone, where it is neither letter nor number.
            const char32_t c = firstCodePoint(QStringView(run.text).mid(i));
            if (QChar::isLetterOrNumber(c)) return true;
        }
    return false;
}

// Whether the first character past the leading blanks may begin a marker: most paragraphs
// open with a letter, and are told without joining their runs.
bool mayOpenWithMarker(const std::vector<Run>& runs) {
    for (const Run& run : runs)
        for (const QChar c : run.text) {
            if (isBlank(c)) continue;
            const char16_t u = c.unicode();
            // This must admit whatever bulletDepth and numberMarker accept. Non-ASCII characters
            // all pass, but a new ASCII bullet has to be added here as well, or typedList would
            // never reach it.
            return u >= 0x80 || (u >= u'0' && u <= u'9') || u == u'*' || u == u'-';
        }
    return false; // blank text has no marker
}

} // namespace

std::optional<int> OfficeBlocks::bulletDepth(char32_t glyph) {
    switch (glyph) {
    case U'•':
    case U'●':
    case U'*':
    case U'·':
    case U'-':
    case U'–':
    case U'➢':
    case U'‣':
        return 0;
    case U'◦':
    case U'○':
        return 1;
    case U'▪':
    case U'■':
    case U'□':
        return 2;
    default:
        return std::nullopt;
    }
}

std::optional<std::pair<Block::Kind, std::vector<Run>>>
OfficeBlocks::typedList(const std::vector<Run>& runs) {
    if (!mayOpenWithMarker(runs)) return std::nullopt;
    const QString text = joined(runs);
    qsizetype lead = 0;
    while (lead < text.size() && isBlank(text[lead]))
        ++lead;
    const QStringView rest = QStringView(text).mid(lead);
    std::optional<Marker> marker;
    if (const auto depth = bulletDepth(firstCodePoint(rest))) {
        marker = bulletMarker(rest);
        if (!marker) return std::nullopt;
        const char32_t glyph = firstCodePoint(rest);
        // These are punctuation too: only a tab makes them bullets.
        if ((glyph == U'-' || glyph == U'–' || glyph == U'*') && rest[marker->length] == u' ')
            return std::nullopt;
    } else {
        marker = numberMarker(rest);
        if (!marker) return std::nullopt;
    }
    // The cut covers leading blanks, marker and the blanks after it: in "  3) word" lead is 2 and
    // the marker 2, so it starts at 4 and ends at 5.
    qsizetype cut = lead + marker->length;
    while (cut < text.size() && isBlank(text[cut]))
        ++cut;
    std::vector<Run> kept = cutFront(runs, cut);
    if (!hasLetterOrNumber(kept)) return std::nullopt;
    return std::pair{marker->kind, std::move(kept)};
}

std::vector<Block> OfficeBlocks::build() const& {
    return OfficeBlocks(*this).build();
}

std::vector<Block> OfficeBlocks::build() && {
    DocumentBuilder builder;
    if (items.empty()) return builder.build();
    builder.blocks.reserve(items.size()); // at most one block an item
    // A single heading of the document's own turns inference off for all items.
    const bool hasHeadings = std::any_of(
        items.begin(), items.end(), [](const Item& item) { return item.kind.is(Case::heading); });
    std::optional<double> body = hasHeadings ? std::nullopt : bodySize(items);
    const double threshold = body ? *body * headingFactor : 0;
    std::set<double, std::greater<>> headingSizes;
    // The sizes must be complete before any block is added, since a heading's level is its rank
    // among them, largest first.
    if (body)
        for (const Item& item : items)
            if (isInferredHeading(item, threshold)) headingSizes.insert(*item.size);
    for (Item& item : items) {
        if (body && isInferredHeading(item, threshold)) {
            // The same test on the still untouched item filled the set, so the size is found.
            // Sizes 24, 18 and 14 give levels 1, 2 and 3; from the sixth size on, the level stays
            // at 6.
            const auto position =
                std::distance(headingSizes.begin(), headingSizes.find(*item.size));
            const int level = std::min(int(position) + 1, deepestHeading);
            builder.add(Block::Kind::heading(level), withoutMarks(std::move(item.runs)));
        } else {
            builder.add(std::move(item.kind), std::move(item.runs));
        }
    }
    items.clear();
    return std::move(builder).build();
}

} // namespace lumera
