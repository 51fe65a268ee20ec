#include "Library/Compression/LzfseMatchFinder.h"

#include <algorithm>
#include <vector>

namespace lumera {

namespace {

// About one bucket per eight positions, from 256 up to 32768 buckets (1 MB).
constexpr int kMinHashBits = 8;
constexpr int kMaxHashBits = 15;
constexpr int kPositionsPerBucketShift = 3;

} // namespace

LzfseMatchFinder::LzfseMatchFinder(const uint8_t* data, size_t size, Settings settings)
    : data_(data), size_(size), settings_(settings),
      leadMask_(settings.leadBytes == 3 ? 0xffffffu : 0xffffffffu) {
    hashBits_ = std::clamp(int(std::bit_width(size)) - kPositionsPerBucketShift, kMinHashBits,
                           kMaxHashBits);
    // Fresh pages cost more than a small search: the table stays with the thread.
    thread_local std::vector<Bucket> store;
    store.assign(size_t(1) << hashBits_, Bucket{});
    buckets_ = store.data();
}

} // namespace lumera
