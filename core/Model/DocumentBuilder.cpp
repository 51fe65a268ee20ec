/*
 * Cleans what importers hand over and collects it as a list of blocks, dropping what ends up
 * empty. Each add call appends one block at most, through append, which numbers it by its place in
 * the list. Those ids are provisional: build takes separators off both ends and numbers the blocks
 * again, so the ids to use are those in its result. Tables and images can come in through add or
 * through methods of their own, which can also keep cell marks, alignments and an image's source.
 */
#include "Model/DocumentBuilder.h"

#include "Model/Newlines.h"
#include "Model/TextCleaning.h"

#include <algorithm>
#include <utility>
#include <unicode/uchar.h>

namespace lumera {

namespace {

using BlockCase = Block::Kind::Case;

// The space separator category takes in the no-break and ideographic spaces but no line breaks, so
// trimming with this stops at a new line.
bool isSpaceOrTab(QChar c) {
    return c.unicode() == 0x09 || u_charType(UChar32(c.unicode())) == U_SPACE_SEPARATOR;
}

template <class Predicate> QString trimmed(const QString& text, Predicate inSet) {
    qsizetype start = 0, end = text.size();
    while (start < end && inSet(text.at(start)))
        ++start;
    while (end > start && inSet(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// "b" followed by the number, written by hand: a formatted print per block weighed on large
// imports. Gives the length written.
qsizetype writeBlockId(std::size_t number, char (&id)[24]) {
    // A 64-bit number has at most 20 digits, so with the letter at most 21 of the 24 characters
    // are used. The digits come out last first: 120 is held as 021, then written as b120 with
    // length 4. No terminator is written, so callers must use the length.
    char reversed[20];
    qsizetype digits = 0;
    do {
        reversed[digits++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    id[0] = 'b';
    for (qsizetype i = 0; i < digits; ++i)
        id[1 + i] = reversed[digits - 1 - i];
    return digits + 1;
}

// The id made in one allocation.
QString blockId(std::size_t number) {
    char id[24];
    return QString::fromLatin1(id, writeBlockId(number, id));
}

QString joined(const std::vector<Run>& runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

} // namespace

// The reference returned holds only until the next append, which may move the whole list.
Block& DocumentBuilder::append(Block::Kind kind, std::vector<Run> runs) {
    // Made whole and moved in: a block made empty and then filled costs its kind's members
    // twice. (Braces, since clang takes no parenthesised aggregate initialisation.)
    return blocks.emplace_back(Block{blockId(blocks.size() + 1), std::move(kind), std::move(runs)});
}

void DocumentBuilder::add(const Block::Kind& kind, const std::vector<Run>& runs) {
    switch (kind.which) {
    case BlockCase::paragraph:
    case BlockCase::heading:
    case BlockCase::listItem:
    case BlockCase::quote:
        if (auto cleaned = TextCleaning::normalize(runs); !cleaned.empty())
            append(kind, std::move(cleaned));
        break;
    case BlockCase::code:
    case BlockCase::embed:
        addCode(kind, runs);
        break;
    case BlockCase::table:
        addPlainTable(kind.rows, kind.listDepth);
        break;
    case BlockCase::image:
        // Only the alt text and depth are carried over here, so an image without alt text is
        // dropped; addImage also takes one that has just a source.
        if (QString alt = TextCleaning::collapse(kind.alt); !alt.isEmpty())
            append(Block::Kind::image(std::move(alt), kind.listDepth), {});
        break;
    case BlockCase::separator:
        // A separator is dropped at the start and after another one. Whether it is the last block
        // is not known yet, so build removes those at the end.
        if (!blocks.empty() && !blocks.back().kind.is(BlockCase::separator)) append(kind, {});
        break;
    }
}

void DocumentBuilder::add(Block::Kind&& kind, std::vector<Run>&& runs) {
    switch (kind.which) {
    case BlockCase::paragraph:
    case BlockCase::heading:
    case BlockCase::listItem:
    case BlockCase::quote:
        if (auto cleaned = TextCleaning::normalize(std::move(runs)); !cleaned.empty())
            append(std::move(kind), std::move(cleaned));
        break;
    default:
        // The other kinds go through the copying overload, so that their rules stand in one place.
        add(std::as_const(kind), std::as_const(runs));
        break;
    }
}

void DocumentBuilder::add(const Block::Kind& kind, const std::vector<Run>& runs,
                          std::optional<bool> checked) {
    // The size tells whether a block was made. If the content was dropped, back() would be the
    // block before it, which would wrongly get this mark, or there would be no block at all.
    const std::size_t before = blocks.size();
    add(kind, runs);
    if (blocks.size() > before) blocks.back().checked = checked;
}

// Code and embeds keep their text as written, apart from line endings and blank lines at
// either end; the first line keeps its indentation.
void DocumentBuilder::addCode(const Block::Kind& kind, const std::vector<Run>& runs) {
    QString text = joined(runs);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = trimmed(text, isNewline);
    // Trimmed only for the test: the text that is kept still has its spaces and tabs.
    if (trimmed(text, isSpaceOrTab).isEmpty()) return;
    // The runs become one, so marks they came with are lost; code gets the code mark and an embed
    // gets none.
    const Marks marks = kind.is(BlockCase::code) ? Marks::code : Marks{};
    append(kind, {Run{std::move(text), marks}});
}

void DocumentBuilder::addPlainTable(const std::vector<std::vector<QString>>& rows, std::optional<int> listDepth) {
    std::vector<std::vector<QString>> kept;
    for (const auto& row : rows) {
        std::vector<QString> cells;
        bool anyText = false;
        for (const QString& cell : row) {
            cells.push_back(TextCleaning::collapse(cell));
            anyText = anyText || !cells.back().isEmpty();
        }
        // An empty cell stays in a row that has text elsewhere, so the later cells keep their
        // columns: of the rows (a, empty) and (empty, empty), the first is kept with both cells.
        if (anyText) kept.push_back(std::move(cells));
    }
    if (!kept.empty()) append(Block::Kind::table(std::move(kept), listDepth), {});
}

void DocumentBuilder::addImage(const QString& alt, const std::optional<QString>& source,
                               std::optional<int> listDepth) {
    QString cleanedAlt = TextCleaning::collapse(alt);
    const QString trimmedSource = trimmed(source.value_or(QString()), isSpaceOrTab);
    // Either one is enough to keep the image; a missing source counts as an empty one.
    if (cleanedAlt.isEmpty() && trimmedSource.isEmpty()) return;
    Block& image = append(Block::Kind::image(std::move(cleanedAlt), listDepth), {});
    if (!trimmedSource.isEmpty()) image.asset = ImageAsset{trimmedSource};
}

void DocumentBuilder::addTable(
    const Cells& cells, const std::vector<std::optional<TableDetail::Alignment>>& alignments) {
    Cells kept;
    for (const auto& row : cells) {
        std::vector<std::vector<Run>> cleanedRow;
        bool anyRun = false;
        for (const auto& cell : row) {
            cleanedRow.push_back(TextCleaning::normalize(cell));
            anyRun = anyRun || !cleanedRow.back().empty();
        }
        if (anyRun) kept.push_back(std::move(cleanedRow));
    }
    if (kept.empty()) return;

    std::vector<std::vector<QString>> rows;
    bool anyMarks = false;
    for (const auto& row : kept) {
        // `rows` gets the same rows and cells as `kept`, as plain text, so a position in one is
        // the same cell in the other.
        std::vector<QString>& texts = rows.emplace_back();
        for (const auto& cell : row) {
            texts.push_back(joined(cell));
            for (const Run& run : cell)
                anyMarks = anyMarks || !run.marks.isEmpty();
        }
    }
    const bool anyAlignment =
        std::any_of(alignments.begin(), alignments.end(),
                    [](const auto& alignment) { return alignment.has_value(); });
    Block& table = append(Block::Kind::table(std::move(rows)), {});
    // Detail is kept only when it says more than the plain text does. `kept` can be moved from
    // here, as `rows` holds its own joined texts.
    if (anyMarks || anyAlignment) table.table = TableDetail{std::move(kept), alignments};
}

namespace {

// Whether `id` is the block id of `number`: most ids are already right.
bool isId(const QString& id, std::size_t number) {
    // Compared in a local buffer, so an id that is already right costs no new string.
    char written[24];
    return id == QLatin1StringView(written, writeBlockId(number, written));
}

std::vector<Block> finished(std::vector<Block> blocks) {
    // The end comes first: a list of nothing but separators is emptied here, and the next loop
    // then has nothing to skip.
    while (!blocks.empty() && blocks.back().kind.is(BlockCase::separator))
        blocks.pop_back();
    std::size_t leading = 0;
    while (leading < blocks.size() && blocks[leading].kind.is(BlockCase::separator))
        ++leading;
    blocks.erase(blocks.begin(), blocks.begin() + std::ptrdiff_t(leading));
    // Taking a leading block away shifts every number after it: with one separator removed, the
    // block that was b2 becomes b1.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (!isId(blocks[i].id, i + 1)) blocks[i].id = blockId(i + 1);
    // Grown by appending, the list has room for up to as many blocks again: a long book's
    // document would hold megabytes of it for as long as it is open.
    blocks.shrink_to_fit();
    return blocks;
}

} // namespace

std::vector<Block> DocumentBuilder::build() const& {
    // The list is passed by value, so this copies it and the builder can go on being added to.
    return finished(blocks);
}

std::vector<Block> DocumentBuilder::build() && {
    // Chosen for a temporary or moved builder; the move hands over the list without copying its
    // blocks.
    return finished(std::move(blocks));
}

} // namespace lumera
