#pragma once

#include "Model/Hashing.h"

namespace lumera {

// How far the page of one section may scroll: its height, the visible height, and the space
// shown above its top (lead) and below its bottom (tail).
struct SectionExtent {
    // Where the reading line lies, as a share of the visible height from its top.
    static constexpr double readingLine = 0.35;

    double height = 0;
    double viewport = 0;
    double lead = 0;
    double tail = 0;

    double least() const { return -lead; }
    double most() const;
    double clamped(double y) const;
    bool atTop(double y) const { return y <= least() + 0.5; }
    bool atEnd(double y) const { return y >= most() - 0.5; }
    // The reading line's y when the page is scrolled to `y`.
    double line(double y) const { return y + readingLine * viewport; }

    friend bool operator==(const SectionExtent&, const SectionExtent&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::SectionExtent> {
    std::size_t operator()(const lumera::SectionExtent& e) const noexcept {
        return lumera::Hashing::of(e.height, e.viewport, e.lead, e.tail);
    }
};
