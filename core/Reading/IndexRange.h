#pragma once

namespace lumera {

// A half-open range of indices (tokens, sentences or blocks): lower..<upper.
struct IndexRange {
    int lower = 0;
    int upper = 0;

    constexpr int count() const { return upper - lower; }
    constexpr bool isEmpty() const { return upper <= lower; }
    constexpr bool contains(int index) const { return index >= lower && index < upper; }
    // Both hold at least one index in common.
    constexpr bool overlaps(const IndexRange& other) const {
        return !isEmpty() && !other.isEmpty() && lower < other.upper && other.lower < upper;
    }
    friend constexpr bool operator==(const IndexRange&, const IndexRange&) = default;
};
using TokenRange = IndexRange;

} // namespace lumera
