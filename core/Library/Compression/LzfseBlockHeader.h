#pragma once

// The header of a compressed LZFSE block, in both stored forms: bvx1 keeps every field at its
// natural width, bvx2 packs the counts into three words and codes the frequency tables with
// a short variable-length code.

#include "Library/Compression/LzfseFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumera {

struct LzfseBlockHeader {
    uint32_t rawBytes = 0;
    uint32_t literalCount = 0;
    uint32_t matchCount = 0;
    uint32_t literalPayloadBytes = 0;
    uint32_t lmdPayloadBytes = 0;
    int32_t literalBits = 0; // final-bits of the literal stream, in [-7, 0]
    int32_t lmdBits = 0;     // final-bits of the L, M, D stream, in [-7, 0]
    std::array<uint16_t, LzfseFormat::kLiteralLanes> literalState{};
    uint16_t lState = 0;
    uint16_t mState = 0;
    uint16_t dState = 0;
    // Frequencies of L, M, D and literal symbols, in that order.
    std::array<uint16_t, LzfseFormat::kAllSymbols> freq{};
    uint32_t headerBytes = 0; // stored size of the header itself, magic included

    const uint16_t* lFreq() const { return freq.data(); }
    const uint16_t* mFreq() const { return lFreq() + LzfseFormat::kLSymbols; }
    const uint16_t* dFreq() const { return mFreq() + LzfseFormat::kMSymbols; }
    const uint16_t* literalFreq() const { return dFreq() + LzfseFormat::kDSymbols; }

    bool operator==(const LzfseBlockHeader&) const = default;
};

namespace LzfseBlockHeaderCoding {

// Read a header that starts with its magic at `src`; nullopt when truncated or malformed.
std::optional<LzfseBlockHeader> readV1(const uint8_t* src, size_t available);
std::optional<LzfseBlockHeader> readV2(const uint8_t* src, size_t available);

// What a block's fixed part says of it: the output it makes and the stream bytes it takes,
// header included. Read alone, it lets a stream's output be sized before any block is decoded.
struct Extent {
    uint32_t rawBytes = 0;
    uint64_t storedBytes = 0;
};
std::optional<Extent> extentV1(const uint8_t* src, size_t available);
std::optional<Extent> extentV2(const uint8_t* src, size_t available);

// Largest bvx2 header: the fixed part and every frequency at its longest code.
constexpr size_t kMaxV2Bytes =
    LzfseFormat::kV2FixedHeaderSize + (14 * LzfseFormat::kAllSymbols + 7) / 8;

// Writes a bvx2 header (headerBytes is computed) and returns its size. The counts must fit
// their packed widths.
size_t writeV2(const LzfseBlockHeader& header, uint8_t* dst);

} // namespace LzfseBlockHeaderCoding

} // namespace lumera
