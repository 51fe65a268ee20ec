/*
 * Sorts document blocks into the shapes they are shown as. The constructor switches on the block's
 * kind; for list items, quotes, code and tables it also examines the text or cells, to find a
 * label, a callout word, a short command or a table of prose. The static factories build each
 * shape with only the fields it uses, and equality compares just those fields. Label lengths are
 * offsets into the block's text, counting the punctuation and space after the label, so the rest
 * of the text starts there.
 */
#include "Reading/BlockShape.h"

#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <array>
#include <memory>

namespace lumera {

namespace {

// A label longer than this many characters is a sentence, not a label.
constexpr int labelCharacters = 32;

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

// Returns a view into the caller's characters, so the underlying string must outlive the result.
// Text made only of spaces and tabs gives an empty view.
QStringView trimViewSpacesAndTabs(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// User-perceived characters (grapheme clusters).
int characterCount(QStringView text) {
    return static_cast<int>(Graphemes::count(text));
}

// Counts the changes from white space to other characters, so repeated, leading or trailing spaces
// add no words.
int wordCount(QStringView text) {
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// The order must match calloutWords, because quoteShape uses one index for both. The word boundary
// keeps "Notes" from matching "Note", while the colon or period is optional, so a quote that
// begins "Note that" is also a callout.
const std::array<TextPattern, 5>& calloutPatterns() {
    static const std::array<TextPattern, 5> patterns{
        TextPattern(QStringLiteral("^Tip\\b[:.]?\\s*"), TextPattern::caseless),
        TextPattern(QStringLiteral("^Note\\b[:.]?\\s*"), TextPattern::caseless),
        TextPattern(QStringLiteral("^Warning\\b[:.]?\\s*"), TextPattern::caseless),
        TextPattern(QStringLiteral("^Important\\b[:.]?\\s*"), TextPattern::caseless),
        TextPattern(QStringLiteral("^Caution\\b[:.]?\\s*"), TextPattern::caseless),
    };
    return patterns;
}

BlockShape quoteShape(const QString& text) {
    const auto& words = BlockShape::calloutWords();
    const auto& patterns = calloutPatterns();
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (auto match = patterns[i].find(text))
            return BlockShape::callout(words[i], static_cast<int>(match->end));
    return BlockShape::of(BlockShape::Case::quote);
}

BlockShape codeShape(const QString& text) {
    // Empty lines are kept and count towards the limit, so a trailing line break adds a line.
    const QStringList lines = text.split(u'\n', Qt::KeepEmptyParts);
    // Both limits must hold: one line that is too wide, or one line too many, makes the block code
    // instead of a command.
    const bool short_ = lines.size() <= BlockShape::commandLines &&
                        std::all_of(lines.begin(), lines.end(), [](const QString& line) {
                            return characterCount(line) <= BlockShape::commandWidth;
                        });
    return BlockShape::of(short_ ? BlockShape::Case::command : BlockShape::Case::code);
}

} // namespace

const std::vector<QString>& BlockShape::calloutWords() {
    static const std::vector<QString> words{QStringLiteral("Tip"), QStringLiteral("Note"),
                                            QStringLiteral("Warning"), QStringLiteral("Important"),
                                            QStringLiteral("Caution")};
    return words;
}

BlockShape::BlockShape(const Block& block) {
    using Kind = Block::Kind::Case;
    switch (block.kind.which) {
    case Kind::paragraph:
        which = Case::prose;
        break;
    case Kind::heading:
        which = Case::heading;
        break;
    case Kind::listItem: {
        // An item without a label is still a list item, with an empty optional and length 0.
        auto found = labelOf(block.text());
        *this = found ? listItem(found->text, found->length) : listItem(std::nullopt, 0);
        break;
    }
    case Kind::quote:
        *this = quoteShape(block.text());
        break;
    case Kind::code:
        *this = codeShape(block.text());
        break;
    case Kind::table:
        which = isProse(block.kind.rows) ? Case::proseTable : Case::dataTable;
        break;
    case Kind::separator:
        which = Case::separator;
        break;
    case Kind::image:
        which = Case::image;
        break;
    case Kind::embed:
        *this = embed(block.kind.embedKind);
        break;
    }
}

BlockShape Block::shape() const {
    return BlockShape(*this);
}

// Fields other than which keep their defaults; the factories below start from this and fill in
// their own.
BlockShape BlockShape::of(Case which) {
    BlockShape shape;
    shape.which = which;
    return shape;
}

BlockShape BlockShape::listItem(std::optional<QString> label, int labelLength) {
    BlockShape shape = of(Case::listItem);
    shape.label = std::move(label);
    shape.labelLength = labelLength;
    return shape;
}

BlockShape BlockShape::callout(QString label, int labelLength) {
    BlockShape shape = of(Case::callout);
    shape.label = std::move(label);
    shape.labelLength = labelLength;
    return shape;
}

BlockShape BlockShape::embed(Block::Embed kind) {
    BlockShape shape = of(Case::embed);
    shape.embedKind = kind;
    return shape;
}

// Looks for a short lead before the first colon, as in "Cost: about 40". There the colon is at 4
// and the skipping of white space ends at 6, so, if labelWords admits one word, the result is
// "Cost" with length 6.
std::optional<BlockShape::Label> BlockShape::labelOf(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    // Covers both a text without a colon, where indexOf gives -1, and one that starts with it.
    if (colon <= 0) return std::nullopt;

    const QStringView head = trimViewSpacesAndTabs(QStringView(text).left(colon));
    if (!labelWords.contains(wordCount(head)) || characterCount(head) > labelCharacters ||
        head.contains(u'.'))
        return std::nullopt;

    const QStringView rest = QStringView(text).mid(colon + 1);
    // A space must follow the colon, which rules out times such as 10:30 and web addresses, and
    // something must come after it, so a label is not left without content. Later colons are not
    // tried.
    if (rest.isEmpty() || rest.front() != u' ' || trimViewSpacesAndTabs(rest).isEmpty())
        return std::nullopt;

    qsizetype end = colon + 1;
    while (end < text.size() && text[end].isSpace())
        ++end;
    return Label{head.toString(), static_cast<int>(end)};
}

// A table counts as prose when its widest row fits proseColumns and at least one cell below the
// first row is longer than proseCell.
bool BlockShape::isProse(const std::vector<std::vector<QString>>& rows) {
    std::size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (columns > static_cast<std::size_t>(proseColumns)) return false;

    // The first row counts towards the width but its cells are not measured, so a long column
    // title alone does not make a table prose. A table with one row or none is a data table.
    for (std::size_t row = 1; row < rows.size(); ++row)
        for (const QString& cell : rows[row])
            if (characterCount(cell) > proseCell) return true;
    return false;
}

// Compares the fields that belong to the shared case and ignores the others. A new case that
// carries data needs its own branch here, or the default would treat two different shapes as
// equal.
bool operator==(const BlockShape& a, const BlockShape& b) {
    using Case = BlockShape::Case;
    if (a.which != b.which) return false;
    switch (a.which) {
    case Case::listItem:
    case Case::callout:
        return a.label == b.label && a.labelLength == b.labelLength;
    case Case::embed:
        return a.embedKind == b.embedKind;
    default:
        return true;
    }
}

QString label(Block::Embed embed) {
    switch (embed) {
    case Block::Embed::mermaid:
        return QStringLiteral("Diagram");
    case Block::Embed::math:
        return QStringLiteral("Math");
    case Block::Embed::html:
        return QStringLiteral("Figure");
    }
    // Reached only for a value outside the listed kinds; it gives an empty string.
    return {};
}

} // namespace lumera
