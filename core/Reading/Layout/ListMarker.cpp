#include "Reading/Layout/ListMarker.h"

#include <algorithm>
#include <cmath>

namespace lumera::ListMarker {

namespace {

constexpr int romanLimit = 3999;

QString letters(int ordinal) {
    // Bijective base 26: 1 is a, 26 z, 27 aa.
    qint64 value = std::max(ordinal, 1);
    QString text;
    while (true) {
        value -= 1;
        text.prepend(QChar(u'a' + int(value % 26)));
        if (value < 26) break;
        value /= 26;
    }
    return text;
}

QString roman(int ordinal) {
    static const std::pair<int, const char*> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
    };
    QString text;
    int rest = ordinal;
    for (const auto& [value, written] : table)
        while (rest >= value) {
            text += QLatin1String(written);
            rest -= value;
        }
    return text;
}

bool isItem(const Block& block) {
    return block.kind.is(Block::Kind::Case::listItem);
}

// A paragraph, quote, code or image of an item at `depth` or deeper.
bool withinItemAt(const Block& block, int depth) {
    return block.kind.takesListDepth() && block.kind.listDepth && *block.kind.listDepth >= depth;
}

// Blocks an item may hold, without a depth of their own, between its text and its later ones.
bool figureWithinItem(const Block& block) {
    using Case = Block::Kind::Case;
    switch (block.kind.which) {
    case Case::code:
    case Case::table:
    case Case::image:
    case Case::embed:
        return true;
    default:
        return false;
    }
}

} // namespace

double column(double size) {
    return std::round(1.5 * size);
}

bool isOrdered(const Block& block) {
    return isItem(block) && block.kind.ordinal.has_value();
}

int depth(const Block& block) {
    return isItem(block) ? std::clamp(block.kind.depth, 0, 3) : 0;
}

QString text(const Block& block) {
    if (!isItem(block)) return {};
    if (!block.kind.ordinal) return QString(QChar(bullets[std::clamp(block.kind.depth, 0, 2)]));
    return numeral(*block.kind.ordinal, block.kind.depth) + u'.';
}

QString numeral(int ordinal, int depth) {
    if (depth <= 0) return QString::number(ordinal);
    if (depth == 1) return letters(ordinal);
    if (ordinal >= 1 && ordinal <= romanLimit) return roman(ordinal);
    return QString::number(ordinal);
}

double width(int index, const std::vector<Block>& blocks, double size, double digit) {
    if (index < 0 || index >= int(blocks.size()) || !isItem(blocks[size_t(index)])) return 0;
    const double least = column(size);
    const Block& item = blocks[size_t(index)];
    if (!item.kind.ordinal || item.checked) return least;
    const int d = item.kind.depth;
    qsizetype longest = 1;
    // Siblings run until a block that is not an item, or up to and including a shallower item.
    const auto walk = [&](int from, int step) {
        for (int i = from; i >= 0 && i < int(blocks.size()); i += step) {
            const Block& block = blocks[size_t(i)];
            // An item's own later blocks stand between its siblings without ending the list.
            if (withinItemAt(block, d)) continue;
            if (!isItem(block)) return;
            if (block.kind.depth == d && block.kind.ordinal)
                longest = std::max(longest, numeral(*block.kind.ordinal, d).size());
            if (block.kind.depth < d) return;
        }
    };
    walk(index, -1);
    walk(index + 1, +1);
    return std::max(least, std::ceil(0.9 * size + digit * double(longest)));
}

std::optional<int> owner(int index, const std::vector<Block>& blocks) {
    if (index < 0 || index >= int(blocks.size())) return std::nullopt;
    const auto& kind = blocks[size_t(index)].kind;
    const auto& wanted = kind.listDepth;
    if (!wanted || !kind.takesListDepth()) return std::nullopt;
    for (int i = index - 1; i >= 0; --i) {
        const Block& block = blocks[size_t(i)];
        if (isItem(block) && block.kind.depth == *wanted) return i;
        if (isItem(block) && block.kind.depth > *wanted) continue;
        if (withinItemAt(block, *wanted) || figureWithinItem(block)) continue;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> edge(int index, const std::vector<Block>& blocks, double size,
                           double digit) {
    if (index < 0 || index >= int(blocks.size())) return std::nullopt;
    const auto& kind = blocks[size_t(index)].kind;
    if (!kind.takesListDepth() || !kind.listDepth) return std::nullopt;
    const double indent = column(size) * std::clamp(*kind.listDepth, 0, 3);
    const std::optional<int> item = owner(index, blocks);
    // Without its item (an edit took it away) the block still keeps one column in.
    return indent + (item ? width(*item, blocks, size, digit) : column(size));
}

} // namespace lumera::ListMarker
