#pragma once

// Finds earlier occurrences of the bytes at a position. Positions are kept in hash buckets of
// the four most recent positions with the same hash, each beside its leading bytes, so that a
// search reads one bucket and touches the input only for real candidates.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumera {

struct LzfseMatch {
    uint32_t length = 0;
    uint32_t distance = 0;

    bool operator==(const LzfseMatch&) const = default;
};

class LzfseMatchFinder {
public:
    static constexpr int kBucketWidth = 4;
    // Bytes a position needs after it to be looked up.
    static constexpr size_t kLeadLoad = 4;

    struct Settings {
        uint32_t maxDistance;
        int leadBytes;       // 3 or 4: the shortest match it can see
        uint32_t niceLength; // a match this long ends the search
    };

    // A position plus one (zero: empty) and the leading bytes there.
    struct Slot {
        uint32_t position;
        uint32_t lead;
    };
    // Newest first; a bucket is half a cache line.
    struct alignas(32) Bucket {
        Slot entries[kBucketWidth];
    };

    LzfseMatchFinder(const uint8_t* data, size_t size, Settings settings);

    // Positions must be inserted in increasing order; a search at pos sees the positions
    // inserted before it.
    void insert(size_t pos) {
        if (pos + kLeadLoad > size_) return;
        const uint32_t lead = leadAt(pos);
        push(bucketFor(lead), pos, lead);
    }

    // The longest earlier match at pos, then pos is inserted.
    LzfseMatch findAndInsert(size_t pos);

    // Length of the common run at `earlier` and `pos`, at most `limit`.
    uint32_t commonLength(size_t earlier, size_t pos, size_t limit) const {
        const uint8_t* a = data_ + earlier;
        const uint8_t* b = data_ + pos;
        size_t n = 0;
        while (n + 8 <= limit) {
            const uint64_t diff = load64(a + n) ^ load64(b + n);
            if (diff != 0) return uint32_t(n + (std::countr_zero(diff) >> 3));
            n += 8;
        }
        while (n < limit && a[n] == b[n])
            ++n;
        return uint32_t(n);
    }

    size_t size() const { return size_; }

private:
    static uint64_t load64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    uint32_t leadAt(size_t pos) const {
        uint32_t v;
        std::memcpy(&v, data_ + pos, sizeof v);
        return v & leadMask_;
    }
    Bucket& bucketFor(uint32_t lead) const {
        constexpr uint32_t kHashMultiplier = 2654435761u; // Knuth's golden-ratio constant
        return buckets_[(lead * kHashMultiplier) >> (32 - hashBits_)];
    }
    static void push(Bucket& b, size_t pos, uint32_t lead) {
        for (int i = kBucketWidth - 1; i > 0; --i)
            b.entries[i] = b.entries[i - 1];
        b.entries[0] = {uint32_t(pos + 1), lead};
    }

    const uint8_t* data_;
    size_t size_;
    Settings settings_;
    uint32_t leadMask_;
    int hashBits_;
    // Owned by the thread and reused by the finders it makes one after another.
    Bucket* buckets_;
};

inline LzfseMatch LzfseMatchFinder::findAndInsert(size_t pos) {
    LzfseMatch best;
    if (pos + kLeadLoad > size_) return best;
    const size_t limit = size_ - pos;
    const uint32_t lead = leadAt(pos);
    Bucket& bucket = bucketFor(lead);
    for (const Slot& slot : bucket.entries) {
        if (slot.position == 0) break;
        const size_t at = slot.position - 1;
        const size_t distance = pos - at;
        if (distance > settings_.maxDistance) break; // the rest are older still
        if (slot.lead != lead || data_[at + best.length] != data_[pos + best.length]) continue;
        const uint32_t length = commonLength(at, pos, limit);
        if (length > best.length) {
            best = {length, uint32_t(distance)};
            if (length >= settings_.niceLength || length == limit) break;
        }
    }
    push(bucket, pos, lead);
    return best;
}

} // namespace lumera
