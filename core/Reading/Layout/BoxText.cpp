/*
 * Rebuilds the words of one block as a flat list of pieces, each with one role and one set of
 * marks. Tokens are taken in order: an optional label first, then each remaining word with a
 * separator where the block had a gap, and a claim mark after a sentence that has one. Pieces made
 * from a token keep its index, which lets the joined text be mapped back to the plan. Offsets in
 * the joined text therefore differ from offsets in the block.
 */
#include "Reading/Layout/BoxText.h"

#include "Model/Newlines.h"

#include <algorithm>

namespace lumera {

namespace {

using Token = ReadingPlan::Token;

// The marks of every UTF-16 position of the block's text, from its runs.
std::vector<Marks> characterMarks(const Block& block, qsizetype length) {
    // Positions that no run reaches keep default marks, and runs longer than the text are cut at
    // its length.
    std::vector<Marks> marks(static_cast<size_t>(length));
    qsizetype offset = 0;
    for (const Run& run : block.runs) {
        const qsizetype end = std::min(length, offset + run.text.size());
        for (qsizetype i = offset; i < end; ++i)
            marks[size_t(i)] = run.marks;
        offset += run.text.size();
        if (offset >= length) break;
    }
    return marks;
}

// Line-break characters are controls, so each begins a character of its own: looking at
// every code unit is the same as looking at the first scalar of every character.
QString separator(const QString& text, qsizetype from, qsizetype to) {
    // The whole gap becomes one character, however long it is: two spaces, a newline and a space
    // give a single line break.
    for (qsizetype i = from; i < to; ++i)
        if (isNewline(text[i])) return QString(QChar(BoxText::lineBreak));
    return QStringLiteral(" ");
}

// Holds references to the text and marks, so both must outlive it; make keeps them as locals
// beside it.
struct Builder {
    const QString& text;
    const std::vector<Marks>& marks;
    std::vector<BoxText::Piece> pieces;

    // Positions outside the text answer with no marks instead of reading past the vector.
    Marks marksAt(qsizetype i) const {
        return i >= 0 && i < qsizetype(marks.size()) ? marks[size_t(i)] : Marks();
    }

    // One piece per stretch of equal marks within the token's range.
    void addToken(const Token& t, int index, BoxText::Role role) {
        const qsizetype end = t.range.end();
        qsizetype start = t.range.location;
        // A word whose first 2 of 5 characters are strong gives two pieces with the same index,
        // which tokenRanges joins again. Each turn takes at least one character, so the loop ends,
        // and an empty range adds nothing.
        while (start < end) {
            const Marks m = marksAt(start);
            qsizetype stop = start + 1;
            while (stop < end && marksAt(stop) == m)
                ++stop;
            pieces.push_back({text.mid(start, stop - start), role, m, index});
            start = stop;
        }
    }

    // The label tokens, the last one without a final ":" or ".", then the terminator.
    void addLabel(const std::vector<Token>& tokens, int first, int count,
                  const BoxText::Label& label) {
        const bool callout = label.which == BoxText::Label::Case::callout;
        const BoxText::Role role = callout ? BoxText::Role::label() : BoxText::Role::key();
        for (int i = 0; i < count; ++i) {
            const Token& t = tokens[size_t(first + i)];
            QString word = text.mid(t.range.location, t.range.length);
            // Only one closing character goes, and only from the last word. A last word that is
            // just ":" leaves an empty piece, which still records the token's place.
            if (i == count - 1 && (word.endsWith(u':') || word.endsWith(u'.'))) word.chop(1);
            if (callout) word = word.toUpper();
            if (i > 0) pieces.push_back({QStringLiteral(" "), role, {}, std::nullopt});
            pieces.push_back({word, role, {}, first + i});
        }
        // A callout's label ends with a paragraph break and so gets a line height of its own; an
        // item's label runs on into the text after a space.
        pieces.push_back({callout ? QString(QChar(BoxText::paragraphBreak)) : QStringLiteral(" "),
                          role,
                          {},
                          std::nullopt});
    }
};

} // namespace

BoxText BoxText::make(const ReadingPlan& plan, IndexRange tokens, Role role,
                      std::optional<Label> label, const SentenceMarks& marks) {
    // The block is found through the first token, so an empty range has to leave before that
    // lookup.
    if (tokens.isEmpty()) return {};
    const std::vector<Token>& all = plan.tokens;
    const Block& block = plan.document.blocks[size_t(all[size_t(tokens.lower)].block)];
    const QString text = block.text();
    const std::vector<Marks> positions = characterMarks(block, text.size());
    Builder builder{text, positions, {}};

    int start = tokens.lower;
    // The label is set only when the box begins at the start of its block; a box that starts
    // further on shows its first words as ordinary text.
    if (label && all[size_t(tokens.lower)].range.location == 0) {
        int count = 0;
        // A token belongs to the label if it starts before the label's end. With a length of 5 and
        // tokens starting at 0, 6 and 11, the count is 1.
        for (int i = tokens.lower; i < tokens.upper; ++i)
            if (all[size_t(i)].range.location < label->length) ++count;
        if (count > 0) {
            builder.addLabel(all, tokens.lower, count, *label);
            start += count;
        }
    }

    for (int i = start; i < tokens.upper; ++i) {
        const Token& t = all[size_t(i)];
        // The first word after a label needs no separator, as the label brought its own. Tokens
        // that touch in the block stay joined.
        if (i > start) {
            const Token& p = all[size_t(i - 1)];
            if (p.range.end() < t.range.location) {
                builder.pieces.push_back({separator(text, p.range.end(), t.range.location), role,
                                          plan.marks(p) & plan.marks(t), std::nullopt});
            }
        }
        builder.addToken(t, i, role);
        // The mark follows the token that ends the sentence, so a box holding just the beginning
        // of a sentence shows none.
        const OptionalIndex sentence = t.endsSentence ? plan.sentenceOf(i) : std::nullopt;
        if (sentence) {
            const auto mark = marks.find(*sentence);
            if (mark != marks.end())
                builder.pieces.push_back({markText(mark->second),
                                          Role::mark(markIsHeavy(mark->second)),
                                          {},
                                          std::nullopt});
        }
    }
    return BoxText{std::move(builder.pieces)};
}

std::map<int, TextRange> BoxText::tokenRanges() const {
    std::map<int, TextRange> ranges;
    qsizetype offset = 0;
    for (const Piece& piece : pieces) {
        if (piece.token) {
            const TextRange range{offset, piece.text.size()};
            const auto [at, added] = ranges.emplace(*piece.token, range);
            // A second piece of the same token widens its range: {0, 2} and then {2, 3} become {0,
            // 5}.
            if (!added) {
                const qsizetype lower = std::min(at->second.location, range.location);
                const qsizetype upper = std::max(at->second.end(), range.end());
                at->second = {lower, upper - lower};
            }
        }
        // Pieces without a token advance the offset too, or later ranges would slip against the
        // joined text.
        offset += piece.text.size();
    }
    return ranges;
}

QString BoxText::text() const {
    QString joined;
    for (const Piece& piece : pieces)
        joined += piece.text;
    return joined;
}

// The no-break space keeps the mark on the same line as the word before it.
QString BoxText::markText(const QString& word) {
    return QChar(0x00A0) + (word.isEmpty() ? QString(QChar(0x25CF)) : word);
}

// An empty word, shown as a circle, and exactly "inference" are light; other words are heavy.
bool BoxText::markIsHeavy(const QString& word) {
    return !word.isEmpty() && word != QLatin1String("inference");
}

} // namespace lumera
