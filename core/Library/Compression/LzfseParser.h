#pragma once

// Splits an input into literal runs and matches, for both encoders: the longest match found
// at each position, taken lazily (a better match one byte on wins), with the last distance
// tried first since both formats store it in almost no space.

#include "Library/Compression/LzfseMatchFinder.h"

#include <cstddef>
#include <cstdint>

namespace lumera {

class LzfseParser {
public:
    struct Rules {
        uint32_t maxDistance;
        uint32_t minLength;    // shortest match taken
        uint32_t nearDistance; // a match of minLength must lie this close
        uint32_t niceLength;   // a match this long is taken without looking further
    };

    // Literals [start, start + literals) followed by a match.
    struct Sequence {
        size_t start = 0;
        uint32_t literals = 0;
        uint32_t length = 0;
        uint32_t distance = 0;
    };

    LzfseParser(const uint8_t* src, size_t size, Rules rules);

    // The next sequence; false when only literals are left, from `anchor()` to the end.
    bool next(Sequence& sequence);
    size_t anchor() const { return anchor_; }

private:
    LzfseMatch bestAt(size_t pos);
    bool worthTaking(const LzfseMatch& m) const;
    int gain(const LzfseMatch& m) const;
    void insertUpTo(size_t pos);

    size_t size_;
    Rules rules_;
    LzfseMatchFinder finder_;
    size_t pos_ = 0;
    size_t anchor_ = 0;
    size_t inserted_ = 0;
    uint32_t lastDistance_ = 0;
};

} // namespace lumera
