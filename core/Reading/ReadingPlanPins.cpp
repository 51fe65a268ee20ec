// The labels pinned above the speed-reading frames of list items, callouts and quotes.

#include "Reading/BlockShape.h"
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPlan.h"

namespace lumera {

namespace {

const QString pinMiddleDot = QStringLiteral(" \u00B7 ");

bool isListItem(const Block& block) {
    return block.kind.is(Block::Kind::Case::listItem);
}

} // namespace

QString ReadingPlan::pin(const Token& token) const {
    const auto& blocks = document.blocks;
    // A token whose block lies outside the document pins nothing; the check has to come before the
    // block is read.
    if (token.block < 0 || token.block >= int(blocks.size())) return {};
    const Block& block = blocks[std::size_t(token.block)];
    const BlockShape shape(block);
    switch (shape.which) {
    case BlockShape::Case::callout:
        return shape.label.value_or(QString());
    case BlockShape::Case::quote:
        return QStringLiteral("Quote");
    case BlockShape::Case::listItem: {
        // The run of adjacent list items, at any depth, around the block.
        int first = token.block;
        // Widens the run in both directions from the token's block. If blocks 4 to 8 are list
        // items, a token in block 6 gets first 4 and last 8, which reads "3 of 5".
        int last = token.block;
        while (first > 0 && isListItem(blocks[std::size_t(first - 1)]))
            --first;
        while (last + 1 < int(blocks.size()) && isListItem(blocks[std::size_t(last + 1)]))
            ++last;
        QString name = QStringLiteral("List");
        // The item's own label wins over its ordinal, and "List" remains when it has neither;
        // ordinal 3 gives "3.".
        if (shape.label)
            name = *shape.label;
        else if (block.kind.ordinal)
            name = QString::number(*block.kind.ordinal) + u'.';
        return name + pinMiddleDot + QString::number(token.block - first + 1) +
               QStringLiteral(" of ") + QString::number(last - first + 1);
    }
    default:
        return {};
    }
}

bool ReadingPlan::isPinnedLabel(const ReadingFrame& frame) const {
    // Checked before any indexing, as the first token is read right after.
    if (frame.tokens.isEmpty() || frame.tokens.lower < 0 || frame.tokens.upper > int(tokens.size()))
        return false;
    const Token& first = tokens[std::size_t(frame.tokens.lower)];
    const BlockShape shape(document.blocks[std::size_t(first.block)]);
    const bool labelled = shape.is(BlockShape::Case::callout) ||
                          (shape.is(BlockShape::Case::listItem) && shape.label);
    if (!labelled) return false;
    // One token reaching past the label is enough to make the frame flash: with a label of 5
    // characters, a word at 0..<5 passes and one at 6..<9 does not.
    for (int t = frame.tokens.lower; t < frame.tokens.upper; ++t)
        if (tokens[std::size_t(t)].range.end() > shape.labelLength) return false;
    return true;
}

} // namespace lumera
