/*
 * Turns one block into a box at a given top and width. Identity, line range and frame are set
 * first, then the box kind decides the height: laid-out text, a count of code lines, table rows or
 * a figure size. Text kinds append their lines to the caller's vector and record which part of it
 * is theirs. The helpers offset what they store by the frame's y, so the frame must be in place
 * before they run.
 */
#include "Reading/BlockShape.h"
#include "Reading/Layout/Engine.h"
#include "Reading/Layout/FigureSize.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

using Box = SectionLayout::Box;
using Kind = Box::Kind;

// A single-paragraph string in one face at a fixed line height (definition tables).
AttributedString plain(const QString& text, const QFont& font, double tracking, double line) {
    // The font is copied because the letter spacing set here must not reach the caller's font,
    // which may be shared with other text.
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    QTextCharFormat format;
    format.setFont(spaced);
    AttributedString made;
    made.text = text;
    made.formats.append({0, int(text.size()), format});
    made.paragraphs.push_back({{0, text.size()}, line});
    return made;
}

// Box kind and block shape must both agree before there is a label, so a list item's block laid
// out as prose or a quote gets none.
std::optional<BoxText::Label> labelOf(const Kind& kind, const Block& block) {
    if (!kind.isItem() && !kind.is(Kind::Case::callout)) return std::nullopt;
    const BlockShape shape(block);
    if (shape.is(BlockShape::Case::listItem) && shape.label)
        return BoxText::Label::item(shape.labelLength);
    if (shape.is(BlockShape::Case::callout)) return BoxText::Label::callout(shape.labelLength);
    return std::nullopt;
}

// Splitting keeps empty pieces, so empty text counts as one line and a trailing newline adds one:
// "a\nb\n" gives 3.
int codeLines(const Block& block) {
    return int(block.text().split(u'\n').size());
}

} // namespace

// A heading is a subheading only in a document that opens with a level 1 heading. That opening
// heading itself gives false, as does an index out of range.
bool Engine::subheading(const ReadingPlan& plan, int block) {
    const auto& blocks = plan.document.blocks;
    if (blocks.empty() || block < 0 || block >= int(blocks.size())) return false;
    const Block& first = blocks.front();
    const Block& asked = blocks[size_t(block)];
    return first.isHeading() && first.kind.level == 1 && asked.isHeading() && asked.kind.level >= 2;
}

SectionLayout::Box Engine::box(const ReadingPlan& plan, int block, IndexRange tokens, Kind kind,
                               double top, double width, const BoxText::SentenceMarks& marks,
                               int index, std::vector<SectionLayout::Line>& lines) {
    const Block& source = plan.document.blocks[size_t(block)];
    Box made;
    made.block = block;
    made.blockID = source.id;
    made.kind = std::move(kind);
    made.tokens = tokens;
    // The range starts empty at the end of the vector. textBox moves its upper end, and kinds
    // without text lines keep it empty.
    made.lines = {int(lines.size()), int(lines.size())};
    made.frame = {0, top, width, 0};
    // The tallest a figure may be, tied to the column width: a cap of 1.25 in a column 601 wide
    // gives 751.
    const double most = std::floor(style.figureCap * width);
    double height = 0;
    switch (made.kind.which) {
    case Kind::Case::heading:
    case Kind::Case::item:
    case Kind::Case::callout:
    case Kind::Case::quote:
    case Kind::Case::prose:
        textBox(made, plan, width, marks, lines);
        // textBox does not know the box's index, so the lines it has just added are stamped here.
        for (int l = made.lines.lower; l < made.lines.upper; ++l)
            lines[size_t(l)].box = index;
        height = made.textFrame->height;
        break;
    case Kind::Case::code:
        // Code lines are counted, not wrapped, with padding above and below: 3 lines of 20 with
        // padding 10 give 80.
        height = style.codeBlock.line * codeLines(source) + 2 * style.codeBlock.padding;
        break;
    case Kind::Case::table:
        height = tableHeight(made, source, width);
        break;
    case Kind::Case::embed:
        height = FigureSize::embed(
            made.kind.embedKind, source.text(), width, style.line, most, style.figureHeight,
            reported ? reported->find(made.kind.embedKind, source.text(), width) : std::nullopt);
        made.media = LayoutRect{0, top, width, height};
        break;
    case Kind::Case::image: {
        const auto size = FigureSize::image(source.asset, width, most);
        // An image without a usable size still holds one line of height, but gets no media
        // rectangle.
        if (!size) {
            height = style.line;
            break;
        }
        made.media = LayoutRect{0, top, size->width(), size->height()};
        // The caption line is added to the height only, so the media rectangle covers the picture
        // alone.
        const bool captioned =
            source.kind.is(Block::Kind::Case::image) && !source.kind.alt.isEmpty();
        height = size->height() + (captioned ? style.line : 0);
        break;
    }
    case Kind::Case::separator:
        height = style.line;
        break;
    }
    made.frame.height = height;
    return made;
}

// Lays the text out in its own coordinates at the width left after the indent, then shifts lines
// and words by indent and top. The box's block, kind, tokens and frame must already be set.
void Engine::textBox(Box& box, const ReadingPlan& plan, double width,
                     const BoxText::SentenceMarks& marks, std::vector<SectionLayout::Line>& lines) {
    const Block& block = plan.document.blocks[size_t(box.block)];
    const double top = box.frame.y;
    BoxText::Role role = BoxText::Role::body();
    if (box.kind.isHeading())
        role = subheading(plan, box.block) ? BoxText::Role::subheading() : BoxText::Role::heading();
    double indent = 0;
    if (box.kind.isItem()) indent = box.kind.marker.frame.right();
    if (box.kind.is(Kind::Case::callout) || box.kind.is(Kind::Case::quote))
        indent = style.quoteRule + style.quoteInset;
    // A deep indent in a narrow column could leave zero or less, so at least 1 is kept for the
    // layout.
    const double w = std::max(1.0, width - indent);

    BoxText text = BoxText::make(plan, box.tokens, role, labelOf(box.kind, block), marks);
    const Laid laid = lay(string(text), w);
    const std::map<int, TextRange> ranges = text.tokenRanges();

    // Token ranges ascend with the tokens, so one walk over them serves every line.
    auto next = ranges.begin();
    for (const Laid::Line& line : laid.lines) {
        SectionLayout::Line made{0, line.rect, line.baseline + top, {}};
        made.rect.x += indent;
        made.rect.y += top;
        const qsizetype start = line.characters.location;
        const qsizetype end = line.characters.end();
        // A token belongs to the line in which its range starts. The walk moves on even when a
        // token is skipped, so none is visited twice.
        while (next != ranges.end() && next->second.location < end) {
            const auto& [token, range] = *next++;
            if (range.location < start || !box.tokens.contains(token)) continue;
            const double x0 = line.xs(range.location);
            // A word that runs on past this line is cut at the line's end, and the next line adds
            // no second rectangle for it.
            const double x1 = line.xs(std::min(end, range.end()));
            made.words.push_back(
                {token,
                 plan.sentenceOf(token),
                 {x0 + indent, line.rect.y + top, std::max(0.0, x1 - x0), line.rect.height}});
        }
        lines.push_back(std::move(made));
    }
    box.lines.upper = int(lines.size());
    box.textFrame = LayoutRect{indent, top, w, laid.height};
    box.text = std::move(text);
}

double Engine::tableHeight(Box& box, const Block& block, double width) {
    if (!block.kind.is(Block::Kind::Case::table)) return 0;
    if (box.kind.form == Box::TableForm::definitions) return definitionsHeight(box, block, width);
    const double top = box.frame.y;
    double y = top + style.table.header;
    const auto& rows = block.kind.rows;
    // Row 0 is the header, already counted in y. A header of 30 and three body rows of 24 give
    // 102.
    for (size_t r = 1; r < rows.size(); ++r) {
        box.rows.push_back({0, y, width, style.table.row});
        y += style.table.row;
    }
    return y - top;
}

// Row 0 is skipped and takes no height here. Each other row is as tall as the longer of its two
// cells.
double Engine::definitionsHeight(Box& box, const Block& block, double width) {
    const LayoutStyle::Table& table = style.table;
    const double keyWidth = std::max(1.0, table.label);
    const double textWidth = std::max(1.0, width - table.label - table.gap);
    // Both references hold even if the second lookup adds a font, since an unordered_map does not
    // move its elements when it grows.
    const QFont& keyFont = fonts.font(table.key);
    const QFont& textFont = fonts.font(table.text);
    const double top = box.frame.y;
    double y = top;
    const auto& rows = block.kind.rows;
    for (size_t r = 1; r < rows.size(); ++r) {
        // The gap goes between rows only, not above the first or below the last.
        if (r > 1) y += table.rowGap;
        const auto& row = rows[r];
        // The first cell is the key and the rest are joined: cells a, b, c give the key "a" and
        // the text "b · c".
        QString key = row.empty() ? QString() : row.front();
        QString text =
            row.size() > 1
                ? QStringList(row.begin() + 1, row.end()).join(QStringLiteral(" \u00B7 "))
                : QString();
        if (key.isEmpty()) key = QStringLiteral(" ");
        if (text.isEmpty()) text = QStringLiteral(" ");
        const auto keyLines =
            lay(plain(key, keyFont, table.key.tracking, table.line), keyWidth).lines.size();
        const auto textLines =
            lay(plain(text, textFont, table.text.tracking, table.line), textWidth).lines.size();
        // One key line beside three text lines at a line height of 20 gives a row of 60.
        const double height = table.line * double(std::max<size_t>({keyLines, textLines, 1}));
        box.rows.push_back({0, y, width, height});
        y += height;
    }
    return y - top;
}

} // namespace lumera
