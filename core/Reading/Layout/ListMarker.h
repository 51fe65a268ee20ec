#pragma once

#include "Model/Block.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// What stands in front of a list item, and how wide the marker column of an item is, so
// that the numbers of one list line up.
namespace ListMarker {

// Bullets by depth: a bullet, a white bullet, then a black small square.
inline constexpr char16_t bullets[] = {u'\u2022', u'\u25E6', u'\u25AA'};

// The width of one level of list indentation and the least marker width: 1.5 × the body
// size, halves rounded away from zero.
double column(double size);
bool isOrdered(const Block& block);
// A list item's depth clamped to 0...3; 0 for any other block.
int depth(const Block& block);
// A bullet, or the numeral and "."; "" for a block that is not a list item.
QString text(const Block& block);
// The ordinal in the numbering of a depth: decimal, then letters, then roman numerals.
QString numeral(int ordinal, int depth);
// The marker column of the item at `index`: wide enough for the longest numeral among its
// siblings at its depth.
double width(int index, const std::vector<Block>& blocks, double size, double digit);
// The list item the block at `index` (a paragraph, quote, code or image with a list depth)
// lies in: the nearest item before it at the block's list depth, passing over deeper items,
// the blocks within them and figures.
std::optional<int> owner(int index, const std::vector<Block>& blocks);
// Where the text of that item starts: the x the block stands at; none outside a list.
std::optional<double> edge(int index, const std::vector<Block>& blocks, double size,
                           double digit);

} // namespace ListMarker

} // namespace lumera
