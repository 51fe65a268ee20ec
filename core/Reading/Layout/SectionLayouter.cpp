/*
 * Turns one section of a reading plan into a SectionLayout, stacking its boxes from the top down.
 * groups() cuts the section's tokens into runs by block, kindOf() picks the kind and prepares a
 * list marker, gap() sets the space to the box above, and Engine lays out the box and adds its
 * lines to the shared list. Blocks inside list items are laid out narrower and then moved right.
 * places() has to run last, because it indexes the finished boxes and lines.
 */
#include "Reading/Layout/SectionLayouter.h"

#include "Reading/BlockShape.h"
#include "Reading/Layout/Engine.h"
#include "Reading/Layout/FontBook.h"
#include "Reading/Layout/ListMarker.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace lumera::SectionLayouter {

namespace {

using Box = SectionLayout::Box;
using Kind = Box::Kind;

// The marker's frame.y and baseline stay 0 here; layout() fills them in once the box has been laid
// out.
SectionLayout::Marker marker(const ReadingPlan& plan, const Group& group, Engine& engine) {
    const Block& block = plan.document.blocks[size_t(group.block)];
    // A group whose first token is not at location 0 goes on with an item begun earlier. It gets
    // no bullet, numeral or check box, but keeps the marker column so that its text still lines
    // up.
    const bool starts =
        !group.tokens.isEmpty() && plan.tokens[size_t(group.tokens.lower)].range.location == 0;
    const int depth = ListMarker::depth(block);
    const double size = engine.style.body.size;
    const double digit =
        QFontMetricsF(engine.fonts.font(engine.style.body)).horizontalAdvance(QStringLiteral("0"));
    SectionLayout::Marker made;
    made.ordered = ListMarker::isOrdered(block);
    // A task shows its check box in place of a bullet or numeral.
    if (starts && !block.checked) made.text = ListMarker::text(block);
    if (starts) made.checked = block.checked;
    made.depth = depth;
    // With a body size of 16 a column is 24, so an item at depth 2 starts at x 48.
    made.frame = {ListMarker::column(size) * depth, 0,
                  ListMarker::width(group.block, plan.document.blocks, size, digit),
                  engine.style.line};
    return made;
}

// A paragraph that goes on with a list item's text stands at the item's text edge.
SectionLayout::Marker itemParagraph(const ReadingPlan& plan, const Group& group,
                                    Engine& engine) {
    const auto& blocks = plan.document.blocks;
    const std::optional<int> owner = ListMarker::owner(group.block, blocks);
    const double size = engine.style.body.size;
    SectionLayout::Marker made;
    made.paragraph = true;
    // The block must have a list depth, which kindOf() checks before calling. A depth of 5 becomes
    // 3, the same limit as in ListMarker::depth().
    made.depth = std::clamp(*blocks[size_t(group.block)].kind.listDepth, 0, 3);
    // One plain column serves if no owning item is found. Otherwise the owner's width is taken, so
    // that the paragraph meets the item's text even after a long numeral.
    double width = ListMarker::column(size);
    if (owner) {
        const double digit = QFontMetricsF(engine.fonts.font(engine.style.body))
                                 .horizontalAdvance(QStringLiteral("0"));
        width = ListMarker::width(*owner, blocks, size, digit);
        made.ordered = ListMarker::isOrdered(blocks[size_t(*owner)]);
    }
    made.frame = {ListMarker::column(size) * made.depth, 0, width, engine.style.line};
    return made;
}

// Where a quote, code or image inside a list item starts: its item's text edge; 0 elsewhere.
// (Paragraphs of an item are laid out as items and find that edge through their marker.)
double itemEdge(const ReadingPlan& plan, const Group& group, const Kind& kind, Engine& engine) {
    if (kind.isItem() || kind.is(Kind::Case::prose)) return 0;
    if (!plan.document.blocks[size_t(group.block)].kind.listDepth) return 0;
    const double digit =
        QFontMetricsF(engine.fonts.font(engine.style.body)).horizontalAdvance(QStringLiteral("0"));
    return ListMarker::edge(group.block, plan.document.blocks, engine.style.body.size, digit)
        .value_or(0);
}

// Moves a box laid out in a narrower column, and its lines, right by `by`.
void shiftIntoItem(Box& box, double by, std::vector<SectionLayout::Line>& lines) {
    if (by == 0) return;
    box.frame.x += by;
    if (box.textFrame) box.textFrame->x += by;
    if (box.media) box.media->x += by;
    for (LayoutRect& row : box.rows)
        row.x += by;
    // The box holds only indexes into the shared list, so its lines must have been added before
    // this runs. Widths stay as they are, because the box was laid out in the narrower column.
    for (int l = box.lines.lower; l < box.lines.upper; ++l) {
        SectionLayout::Line& line = lines[size_t(l)];
        line.rect.x += by;
        for (SectionLayout::Word& word : line.words)
            word.rect.x += by;
    }
}

Kind kindOf(const ReadingPlan& plan, const Group& group, Engine& engine) {
    const Block& block = plan.document.blocks[size_t(group.block)];
    const BlockShape shape(block);
    switch (shape.which) {
    case BlockShape::Case::heading:
        // A block shaped like a heading without being one takes level 1.
        return Kind::heading(block.isHeading() ? block.kind.level : 1);
    case BlockShape::Case::listItem:
        return Kind::item(marker(plan, group, engine));
    case BlockShape::Case::callout:
        return Kind::callout(shape.label.value_or(QString()));
    case BlockShape::Case::prose:
        // Prose with a list depth becomes an item whose marker is flagged as a paragraph; gap()
        // reads that flag.
        if (block.kind.listDepth) return Kind::item(itemParagraph(plan, group, engine));
        return Kind::of(Kind::Case::prose);
    case BlockShape::Case::quote:
        return Kind::of(Kind::Case::quote);
    case BlockShape::Case::dataTable:
        return Kind::table(Box::TableForm::grid);
    case BlockShape::Case::proseTable:
        return Kind::table(Box::TableForm::definitions);
    case BlockShape::Case::command:
        return Kind::code(true);
    case BlockShape::Case::code:
        return Kind::code(false);
    case BlockShape::Case::embed:
        return Kind::embed(shape.embedKind);
    case BlockShape::Case::image:
        return Kind::of(Kind::Case::image);
    case BlockShape::Case::separator:
        return Kind::of(Kind::Case::separator);
    }
    return Kind::of(Kind::Case::prose);
}

// The order of the tests matters: two headings in a row are caught first, or the second would get
// headingBelow. A heading after other content takes the larger of two gaps, so it never stands
// closer than a paragraph. Items stand close together only if neither is a later paragraph of an
// item.
double gap(const Kind& previous, const Kind& next, const LayoutStyle& style) {
    if (previous.isHeading() && next.isHeading()) return style.paragraphGap;
    if (previous.isHeading()) return style.headingBelow;
    if (next.isHeading()) return std::max(style.paragraphGap, style.headingGap);
    if (previous.isItem() && next.isItem() && !previous.marker.paragraph &&
        !next.marker.paragraph)
        return style.itemGap;
    return style.paragraphGap;
}

std::vector<std::optional<SectionLayout::Place>> places(const SectionLayout& layout) {
    std::vector<std::optional<SectionLayout::Place>> found(size_t(layout.tokens.count()));
    const auto put = [&](int token, SectionLayout::Place place) {
        if (layout.tokens.contains(token)) found[size_t(token - layout.tokens.lower)] = place;
    };
    for (size_t b = 0; b < layout.boxes.size(); ++b) {
        const Box& box = layout.boxes[b];
        // Each token first gets its box alone, then the words below overwrite that with a line and
        // a word. Tokens of a card keep the first form, which is how the queries tell the two
        // apart.
        for (int t = box.tokens.lower; t < box.tokens.upper; ++t)
            put(t, {int(b), std::nullopt, std::nullopt});
        for (int l = box.lines.lower; l < box.lines.upper; ++l) {
            const auto& words = layout.lines[size_t(l)].words;
            for (size_t w = 0; w < words.size(); ++w)
                put(words[w].token, {int(b), l, int(w)});
        }
    }
    return found;
}

} // namespace

SectionLayout layout(const ReadingPlan& plan, int section, const LayoutStyle& style, double width,
                     const BoxText::SentenceMarks& marks, const FigureHeights* reported) {
    SectionLayout made;
    made.section = section;
    // An infinite or NaN width, or one below 1, becomes 1; 320.7 becomes 320.
    made.width = std::isfinite(width) ? std::max(1.0, std::floor(width)) : 1.0;
    // An unknown section gives a record without boxes or tokens rather than an error.
    if (section < 0 || section >= int(plan.sections.size())) return made;
    const ReadingPlan::Section& chosen = plan.sections[size_t(section)];
    made.tokens = chosen.tokens;

    Engine engine(style);
    engine.reported = reported;
    double top = 0;
    for (const Group& group : groups(plan, chosen)) {
        Kind kind = kindOf(plan, group, engine);
        // This must come before the kind is moved into the box below. The first box gets no gap,
        // so the section starts at y 0.
        if (!made.boxes.empty()) top += gap(made.boxes.back().kind, kind, style);
        // A narrow page keeps at least half its width for a block deep in a list.
        const double edge = std::min(itemEdge(plan, group, kind, engine), std::floor(made.width / 2));
        // The index passed is the one this box will have once it is pushed. On a page 300 wide an
        // edge of 200 is cut to 150, so the block is laid out 150 wide and then moved right by
        // 150.
        Box box = engine.box(plan, group.block, group.tokens, std::move(kind), top,
                             made.width - edge, marks, int(made.boxes.size()), made.lines);
        shiftIntoItem(box, edge, made.lines);
        if (box.kind.isItem()) {
            // The marker follows the first line's baseline, which is known only now. An item
            // without lines falls back to one line height below its top.
            box.kind.marker.frame.y = top;
            box.kind.marker.baseline = box.lines.isEmpty()
                                           ? top + style.line
                                           : made.lines[size_t(box.lines.lower)].baseline;
        }
        top = box.frame.bottom();
        made.boxes.push_back(std::move(box));
    }
    // The height ends at the last box, with no gap after it.
    made.height = top;
    made.places = places(made);
    return made;
}

AttributedString attributedString(const BoxText& text, const LayoutStyle& style) {
    return Engine(style).string(text);
}

QFont font(const LayoutFace& face) {
    return FontBook::resolve(face);
}

// Splits the section's tokens into one group per block, in order. Blocks passed over without
// tokens are dropped unless they are separators, which get an empty range at the next token. If
// block 5 has tokens 40 to 44, block 6 is a separator and block 7 starts at 45, the groups begin
// {5, {40, 45}}, {6, {45, 45}}. A section without tokens has no groups at all.
std::vector<Group> groups(const ReadingPlan& plan, const ReadingPlan::Section& section) {
    std::vector<Group> found;
    if (section.tokens.isEmpty()) return found;
    const auto& blocks = plan.document.blocks;
    int t = section.tokens.lower;
    int b = section.blocks.lower;
    while (t < section.tokens.upper) {
        const int k = plan.tokens[size_t(t)].block;
        for (int i = std::max(b, 0); i < k; ++i)
            if (blocks[size_t(i)].kind.is(Block::Kind::Case::separator))
                found.push_back({i, {t, t}});
        // Runs on while the block stays the same, so the tokens of a block must be adjacent in the
        // plan.
        int e = t + 1;
        while (e < section.tokens.upper && plan.tokens[size_t(e)].block == k)
            ++e;
        found.push_back({k, {t, e}});
        b = k + 1;
        t = e;
    }
    return found;
}

} // namespace lumera::SectionLayouter
