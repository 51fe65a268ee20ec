#pragma once

#include <QtGlobal>

namespace lumera {

// A stretch of a text in UTF-16 code units: the positions QString indexes by.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

// A TextRange in half the room, for values kept by the hundred thousand (a long book's
// tokens): a block's text stays far below 2^31 units. Reads as a TextRange; made from one
// only on purpose, since its positions are cut to an int.
struct CompactTextRange {
    int location = 0;
    int length = 0;

    constexpr CompactTextRange() = default;
    constexpr CompactTextRange(int location, int length) : location(location), length(length) {}
    constexpr explicit CompactTextRange(TextRange range)
        : location(int(range.location)), length(int(range.length)) {}

    constexpr int end() const { return location + length; }
    constexpr operator TextRange() const { return {location, length}; }
    friend constexpr bool operator==(const CompactTextRange&, const CompactTextRange&) = default;
};

} // namespace lumera
