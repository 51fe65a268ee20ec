/*
 * Turns token indexes of a reading plan into quoted text and block-relative places, and finds a
 * stored range again after the plan has changed. A range is verified by reading its text anew and
 * comparing it with the stored quote. Making and checking a range go through the same text
 * function, so the two stay comparable. When a stored place no longer reads its quote, a search of
 * the same block is the fallback. The codecs at the end carry ranges and places to and from JSON.
 */
#include "Reading/WordRange.h"

#include "Reading/CanonicalText.h"
#include "Reading/PlanTokens.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace lumera {

namespace {

// Becomes part of the quotes kept for table cards, so a different separator can make ranges stored
// earlier fail their check.
const QString cellSeparator = QStringLiteral(" \u00b7 ");

// Empty cells are dropped before joining, so the cells "a", "" and "c" leave no doubled separator
// between a and c.
QString joinedCells(const std::vector<QString>& cells) {
    QStringList kept;
    for (const auto& cell : cells)
        if (!cell.isEmpty()) kept << cell;
    return kept.join(cellSeparator);
}

QString tableWords(const std::vector<std::vector<QString>>& rows, std::optional<int> row) {
    if (!row) {
        QStringList lines;
        for (const auto& cells : rows)
            lines << joinedCells(cells);
        return lines.join(QLatin1Char('\n'));
    }
    // Row 0 is rows[1] because rows[0] is the header, which row -1 selects. The index is not
    // checked here; cardWords has done that before calling.
    return joinedCells(rows[std::size_t(*row) + 1]);
}

// The one rule for a range's text: a single card's words when it has some, else the quote.
QString rangeText(const ReadingPlan& plan, int first, int last, std::optional<int> row) {
    // A word token has no card words and falls through to the quote. In a wider range a card is
    // not asked for its words, so it adds no text.
    if (first == last)
        if (auto words = cardWords(plan, first, row)) return *words;
    return quote(plan, first, last);
}

bool readsQuote(const ReadingPlan& plan, int first, int last, std::optional<int> row,
                const QString& quote) {
    // Needed before comparing, because text outside the plan reads as "" and could otherwise match
    // an empty quote.
    if (!PlanTokens::holds(plan, first, last)) return false;
    return CanonicalText::equal(rangeText(plan, first, last, row), quote);
}

} // namespace

QString quote(const ReadingPlan& plan, int first, int last) {
    if (!PlanTokens::holds(plan, first, last)) return {};
    QStringList pieces;
    int at = first;
    // Each pass takes the run of tokens that share one block and cuts a single piece from the
    // start of its first word to the end of its last, which keeps the punctuation and spacing
    // between them.
    while (at <= last) {
        const auto& start = PlanTokens::at(plan, at);
        int end = at;
        while (end < last && PlanTokens::at(plan, end + 1).block == start.block)
            ++end;
        const auto& stop = PlanTokens::at(plan, end);
        if (start.isWord() && stop.isWord()) {
            const QString text = PlanTokens::blockText(plan, start.block);
            const qsizetype from = start.range.location;
            pieces << text.mid(from, stop.range.end() - from);
        }
        at = end + 1;
    }
    return pieces.join(QLatin1Char(' '));
}

std::optional<QString> cardWords(const ReadingPlan& plan, int token, std::optional<int> row) {
    if (!PlanTokens::holds(plan, token, token)) return std::nullopt;
    const auto& card = PlanTokens::at(plan, token);
    if (card.isWord()) return std::nullopt;
    const Block& block = PlanTokens::block(plan, card.block);
    // Cards other than tables have no rows, so row is ignored for them.
    if (!block.kind.is(Block::Kind::Case::table)) return block.text();
    const auto& rows = block.kind.rows;
    // With a header and two body rows the accepted values are -1, 0 and 1; row 2 would need
    // rows[3] and gives none.
    if (row && (*row < -1 || qsizetype(*row) + 1 >= qsizetype(rows.size()))) return std::nullopt;
    return tableWords(rows, row);
}

// Indexes outside the plan still produce a range, but one with an empty quote and no place.
WordRange wordRange(const ReadingPlan& plan, int first, int last, std::optional<int> row) {
    return {first, last, rangeText(plan, first, last, row), row, place(plan, first, last)};
}

std::optional<WordRange> wordRange(const ReadingPlan& plan, int sentence) {
    if (sentence < 0 || std::size_t(sentence) >= plan.sentences.size()) return std::nullopt;
    const auto tokens = plan.sentences[std::size_t(sentence)].tokens;
    if (tokens.lower >= tokens.upper) return std::nullopt;
    return wordRange(plan, tokens.lower, tokens.upper - 1);
}

std::optional<ClosedRange> words(const ReadingPlan& plan, const QString& quote, IndexRange in,
                                 int near) {
    if (quote.isEmpty()) return std::nullopt;
    const int lower = std::max(in.lower, 0);
    const int upper = std::min(in.upper, PlanTokens::count(plan));
    // The first word token decides which block is searched; word tokens of other blocks within the
    // given range are passed over later.
    int firstWord = lower;
    while (firstWord < upper && !PlanTokens::at(plan, firstWord).isWord())
        ++firstWord;
    if (firstWord >= upper) return std::nullopt;
    const int searched = PlanTokens::at(plan, firstWord).block;
    const QString text = PlanTokens::blockText(plan, searched);
    if (text.isEmpty()) return std::nullopt;

    // Distance is counted in tokens from near: with near at 10, matches starting at 8 and 12 are
    // equally far, and the one at 8 stays.
    std::optional<ClosedRange> best;
    for (const auto& found : CanonicalText(text).occurrences(quote)) {
        std::optional<ClosedRange> inside;
        for (int t = firstWord; t < upper; ++t) {
            const auto& token = PlanTokens::at(plan, t);
            // Offsets only mean something within the searched block's text.
            if (!token.isWord() || token.block != searched || token.range.location < found.start ||
                token.range.end() > found.end)
                continue;
            if (!inside) inside = ClosedRange{t, t};
            inside->last = t;
        }
        // An occurrence may begin or end inside a word. Looking for "art now" in "start now"
        // leaves only the token "now" inside, which reads differently from the quote, so the match
        // is rejected.
        if (!inside ||
            !CanonicalText::equal(lumera::quote(plan, inside->first, inside->last), quote))
            continue;
        // Occurrences come in text order, so a strictly nearer one is needed to replace.
        if (!best || std::abs(inside->first - near) < std::abs(best->first - near)) best = inside;
    }
    return best;
}

std::optional<WordRange::Place> place(const ReadingPlan& plan, int first, int last) {
    const int count = PlanTokens::count(plan);
    if (first < 0 || first >= count || last < 0 || last >= count) return std::nullopt;
    const Block& startBlock = PlanTokens::block(plan, PlanTokens::at(plan, first).block);
    const Block& endBlock = PlanTokens::block(plan, PlanTokens::at(plan, last).block);
    const auto startTokens = PlanTokens::ofBlock(plan, startBlock.id);
    const auto endTokens = PlanTokens::ofBlock(plan, endBlock.id);
    if (!startTokens || !endTokens) return std::nullopt;
    // Offsets count from the block's first token: token 12 in a block whose tokens start at 10 is
    // stored as word 2.
    return WordRange::Place{startBlock.id, first - startTokens->lower, endBlock.id,
                            last - endTokens->lower};
}

std::optional<WordRange::Place> place(const ReadingPlan& plan, int of) {
    const int count = PlanTokens::count(plan);
    // Must come before the clamp, whose upper bound would be -1 in an empty plan, and std::clamp
    // is undefined when the bounds are reversed.
    if (count == 0) return std::nullopt;
    const int clamped = std::clamp(of, 0, count - 1);
    return place(plan, clamped, clamped);
}

std::optional<int> token(const ReadingPlan& plan, const WordRange::Place& at) {
    const auto tokens = PlanTokens::ofBlock(plan, at.block);
    if (!tokens) return std::nullopt;
    // For a block with tokens 10 to 13, word 2 gives 12 and word 9 gives 13. Only the start of the
    // place is used.
    return std::min(tokens->lower + at.word, tokens->upper - 1);
}

// Relies on the indexes alone; place is not consulted.
bool WordRange::stands(const ReadingPlan& plan) const {
    return first <= last && readsQuote(plan, first, last, row, quote);
}

// With a place, the stored indexes are ignored and recomputed from the blocks' current tokens.
// Without one, the stored indexes must still read the quote, and the result then gains a place.
std::optional<WordRange> WordRange::settled(const ReadingPlan& plan) const {
    if (!place) {
        if (first > last || !readsQuote(plan, first, last, row, quote)) return std::nullopt;
        WordRange result = *this;
        // The member place hides the free function of that name, hence the qualified call.
        result.place = lumera::place(plan, first, last);
        return result;
    }
    const auto startTokens = PlanTokens::ofBlock(plan, place->block);
    const auto endTokens = PlanTokens::ofBlock(plan, place->endBlock);
    if (!startTokens || !endTokens) return std::nullopt;
    const int expectedFirst = startTokens->lower + place->word;
    const int expectedLast = endTokens->lower + place->endWord;
    auto within = [](int index, IndexRange range) {
        return index >= range.lower && index < range.upper;
    };
    WordRange moved = *this;
    moved.first = expectedFirst;
    moved.last = expectedLast;
    // The bounds matter when a block has shrunk: word 4 of a block that now holds tokens 10 to 12
    // would be token 14, which is no longer part of that block.
    if (within(expectedFirst, *startTokens) && within(expectedLast, *endTokens) &&
        moved.stands(plan))
        return moved;

    // Only a plain range inside one block is looked for; anything wider is lost.
    if (place->block != place->endBlock || row) return std::nullopt;
    // The expected index serves only as a distance here, so it may lie outside the block.
    const auto found = words(plan, quote, *startTokens, expectedFirst);
    if (!found) return std::nullopt;
    // Quote and place are taken anew from the plan, so the result describes where the words stand
    // now.
    return wordRange(plan, found->first, found->last);
}

bool WordRange::overlaps(const WordRange& other) const {
    // Both ends are included, so 2 to 5 and 5 to 8 overlap, while 2 to 4 and 5 to 8 do not.
    if (last < other.first || other.last < first) return false;
    const bool bothSingle = first == last && other.first == other.last;
    // Two single ranges that get this far are on the same token, so different rows of one table do
    // not overlap. If either has no row, it covers the whole card and they do.
    if (bothSingle && row && other.row) return *row == *other.row;
    return true;
}

Json JsonCodec<WordRange::Place>::encode(const WordRange::Place& place) {
    Json object = Json::object();
    JsonCoding::put(object, "block", place.block);
    JsonCoding::put(object, "word", place.word);
    JsonCoding::put(object, "endBlock", place.endBlock);
    JsonCoding::put(object, "endWord", place.endWord);
    return object;
}

WordRange::Place JsonCodec<WordRange::Place>::decode(const Json& value) {
    const Json& object = JsonCoding::requireObject(value, "a word place");
    // Values are matched to fields by declaration order, so reordering Place could swap the two
    // ids or the two offsets without a compile error.
    return {JsonCoding::required<QString>(object, "block"),
            JsonCoding::required<int>(object, "word"),
            JsonCoding::required<QString>(object, "endBlock"),
            JsonCoding::required<int>(object, "endWord")};
}

// The keys must match those read in decode. Row and place are optional on both sides, and a range
// read without a place takes the index-only path in settled.
Json JsonCodec<WordRange>::encode(const WordRange& range) {
    Json object = Json::object();
    JsonCoding::put(object, "first", range.first);
    JsonCoding::put(object, "last", range.last);
    JsonCoding::put(object, "quote", range.quote);
    JsonCoding::putOptional(object, "row", range.row);
    JsonCoding::putOptional(object, "place", range.place);
    return object;
}

// The order of first and last is not checked here; stands and settled reject a reversed range.
WordRange JsonCodec<WordRange>::decode(const Json& value) {
    const Json& object = JsonCoding::requireObject(value, "a word range");
    return {JsonCoding::required<int>(object, "first"), JsonCoding::required<int>(object, "last"),
            JsonCoding::required<QString>(object, "quote"),
            JsonCoding::optional<int>(object, "row"),
            JsonCoding::optional<WordRange::Place>(object, "place")};
}

} // namespace lumera
