#include "Library/Compression/LzfseParser.h"

#include <algorithm>
#include <bit>

namespace lumera {

namespace {

// Bytes a search needs to look at.
constexpr size_t kLookahead = 4;
// After this many fruitless searches in a row the parser starts stepping over positions, so
// that incompressible stretches cost little time.
constexpr uint32_t kMissesBeforeSkipping = 64;
constexpr uint32_t kSkipShift = 5;
// Positions remembered at each end of a long match.
constexpr size_t kRememberedEnds = 16;
// A match this long is taken without looking one byte further.
constexpr uint32_t kLongEnoughLength = 5;

} // namespace

LzfseParser::LzfseParser(const uint8_t* src, size_t size, Rules rules)
    : size_(size), rules_(rules),
      finder_(src, size, {rules.maxDistance, rules.minLength < 4 ? 3 : 4, rules.niceLength}) {}

inline void LzfseParser::insertUpTo(size_t pos) {
    // Inside a long match only its head and tail are remembered: the middle would mostly be
    // found again through them, and inserting costs a cache miss a position.
    if (pos - inserted_ > 2 * kRememberedEnds) {
        for (const size_t end = inserted_ + kRememberedEnds; inserted_ < end; ++inserted_) {
            finder_.insert(inserted_);
        }
        inserted_ = pos - kRememberedEnds;
    }
    for (; inserted_ < pos; ++inserted_)
        finder_.insert(inserted_);
}

// Roughly the coded bits a match saves: four per byte, less the bits its distance costs.
inline int LzfseParser::gain(const LzfseMatch& m) const {
    const int distanceBits = m.distance == lastDistance_ ? 0 : int(std::bit_width(m.distance));
    return int(m.length) * 4 - distanceBits;
}

inline bool LzfseParser::worthTaking(const LzfseMatch& m) const {
    if (m.length < rules_.minLength) return false;
    return m.length > rules_.minLength || m.distance <= rules_.nearDistance ||
           m.distance == lastDistance_;
}

inline LzfseMatch LzfseParser::bestAt(size_t pos) {
    insertUpTo(pos);
    LzfseMatch best = finder_.findAndInsert(pos);
    inserted_ = pos + 1;
    if (lastDistance_ != 0 && pos >= lastDistance_ && best.distance != lastDistance_) {
        const LzfseMatch again{finder_.commonLength(pos - lastDistance_, pos, size_ - pos),
                               lastDistance_};
        if (again.length >= rules_.minLength && gain(again) >= gain(best)) best = again;
    }
    return best;
}

bool LzfseParser::next(Sequence& sequence) {
    uint32_t misses = 0;
    while (pos_ + kLookahead <= size_) {
        LzfseMatch match = bestAt(pos_);
        if (!worthTaking(match)) {
            ++misses;
            pos_ +=
                1 + (misses > kMissesBeforeSkipping ? (misses - kMissesBeforeSkipping) >> kSkipShift
                                                    : 0);
            continue;
        }
        // Lazy step: a byte later may start a match worth the extra literal.
        while (match.length < kLongEnoughLength && pos_ + 1 + kLookahead <= size_) {
            const LzfseMatch later = bestAt(pos_ + 1);
            if (!worthTaking(later) || gain(later) <= gain(match) + 4) break;
            match = later;
            ++pos_;
        }
        sequence = {anchor_, uint32_t(pos_ - anchor_), match.length, match.distance};
        lastDistance_ = match.distance;
        pos_ += match.length;
        anchor_ = pos_;
        return true;
    }
    return false;
}

} // namespace lumera
