/*
 * Converts a compressed block's header between its stored bytes and LzfseBlockHeader: both stored
 * forms are read, and bvx2 is the one written. The bvx2 readers and the writer share the shift
 * constants, and encodeFreq and decodeFreq mirror one another, so a change to one side needs the
 * same change on the other. The extent functions look at the fixed part alone, while the read
 * functions also take the frequencies and check more. None of them compares the magic: the caller
 * picks the function by it.
 */
#include "Library/Compression/LzfseBlockHeader.h"

#include <cstring>
#include <utility>

namespace lumera::LzfseBlockHeaderCoding {

namespace {

using namespace LzfseFormat;

// Packed widths of the bvx2 header words.
constexpr int kCountBits = 20;     // counts and payload sizes
constexpr int kStateBits = 10;     // every initial state
constexpr int kFinalBitsWidth = 3; // final-bits, stored plus 7 so it is never negative
// A final-bits of -7 is stored as 0 and 0 is stored as 7, which just fills the three bits.
constexpr int kFinalBitsBias = 7;
constexpr int kHeaderSizeBits = 32;
// Where each packed field starts. Word 0: literal count, literal payload size, match count,
// literal final-bits. Word 1: the four literal states, L, M, D payload size and final-bits.
// Word 2: header size, then the L, M and D states.
constexpr int kLiteralCountAt = 0;
constexpr int kLiteralPayloadAt = kLiteralCountAt + kCountBits;
constexpr int kMatchCountAt = kLiteralPayloadAt + kCountBits;
constexpr int kLiteralBitsAt = kMatchCountAt + kCountBits;
// In word 1 the states take bits 0 to 39, the payload size bits 40 to 59 and the final-bits bits
// 60 to 62.
constexpr int kLmdPayloadAt = kLiteralLanes * kStateBits;
constexpr int kLmdBitsAt = kLmdPayloadAt + kCountBits;
constexpr int kHeaderSizeAt = 0;
constexpr int kLStateAt = kHeaderSizeAt + kHeaderSizeBits;
constexpr int kMStateAt = kLStateAt + kStateBits;
constexpr int kDStateAt = kMStateAt + kStateBits;

// Goes through memcpy because a field may lie at an unaligned address; the bytes are taken in host
// order.
uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The width must stay below 64, as shifting a 64-bit one by 64 is undefined; the widest field here
// has 32 bits.
uint64_t field(uint64_t word, int shift, int width) {
    return (word >> shift) & ((uint64_t(1) << width) - 1);
}

// Frequency code: the low bits of the code select its length. Short codes for 0..7, an
// 8-bit code for 8..23 and a 14-bit code for 24..1047.
constexpr int kShortValueLimit = 8;
constexpr int kMediumValueLimit = 24;
constexpr int kLongValueLimit = 1048;

// Serves both directions: from encodeFreq `bits` is the code to store, from decodeFreq it is the
// decoded frequency. `length` is the size of the code in bits either way.
struct FreqCode {
    uint32_t bits;
    int length;
};

// The value must be below kLongValueLimit: 1047 - 24 = 1023 is the most that the ten bits above
// the 0xf marker hold.
FreqCode encodeFreq(uint16_t value) {
    static constexpr FreqCode kShort[kShortValueLimit] = {{0x0, 2}, {0x2, 2}, {0x1, 3},  {0x5, 3},
                                                          {0x3, 5}, {0xb, 5}, {0x13, 5}, {0x1b, 5}};
    if (value < kShortValueLimit) return kShort[value];
    if (value < kMediumValueLimit) return {((value - 8u) << 4) | 0x7u, 8};
    return {((value - 24u) << 4) | 0xfu, 14};
}

// Decodes one frequency from the low bits of `bits`.
FreqCode decodeFreq(uint32_t bits) {
    // Both tables are indexed by the next bits whatever the code's length, so a short code is
    // repeated at each index that ends in it: value 2 has the 3-bit code 001 and stands at 1, 9,
    // 17 and 25. The -1 entries belong to the 8-bit and 14-bit codes, which return before kValue
    // is read.
    static constexpr int8_t kLength[16] = {2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};
    static constexpr int8_t kValue[32] = {0, 2, 1, 4, 0, 3, 1, -1, 0, 2, 1, 5, 0, 3, 1, -1,
                                          0, 2, 1, 6, 0, 3, 1, -1, 0, 2, 1, 7, 0, 3, 1, -1};
    const int length = kLength[bits & 15];
    // For example, 20 is stored as (12 << 4) | 7 = 0xc7; the low 0x7 gives length 8, and 8 + 0xc
    // gives 20 back.
    if (length == 8) return {8 + ((bits >> 4) & 0xf), 8};
    if (length == 14) return {24 + ((bits >> 4) & 0x3ff), 14};
    return {uint32_t(kValue[bits & 31]), length};
}

// Fills h.freq in order from a bit stream that starts at the low end of the first byte. The codes
// must use up [src, end) exactly, so a stored header size that is too long fails as well as one
// that is too short.
bool readFrequencies(const uint8_t* src, const uint8_t* end, LzfseBlockHeader& h) {
    uint32_t accum = 0;
    int count = 0;
    for (uint16_t& f : h.freq) {
        // Adding a byte at a count of 24 or less keeps the total within the 32 bits of accum.
        // While input lasts, at least 25 bits are ready, more than the longest code of 14.
        while (src < end && count <= 24) {
            accum |= uint32_t(*src++) << count;
            count += 8;
        }
        const FreqCode code = decodeFreq(accum);
        // Near the end accum has zeros above its real bits, and these decode as a code too;
        // comparing with count rejects a code made partly of them.
        if (code.length > count) return false;
        f = uint16_t(code.bits);
        accum >>= code.length;
        count -= code.length;
    }
    // Only the padding of the last byte may be left.
    return src == end && count < 8;
}

} // namespace

std::optional<Extent> extentV1(const uint8_t* src, size_t available) {
    if (available < size_t(kV1HeaderSize)) return std::nullopt;
    // The sum is made in 64 bits, since a payload size near 2^32 would wrap when the header is
    // added.
    return Extent{load32(src + 4), kV1HeaderSize + uint64_t(load32(src + 8))};
}

std::optional<Extent> extentV2(const uint8_t* src, size_t available) {
    if (available < size_t(kV2FixedHeaderSize)) return std::nullopt;
    uint64_t words[3];
    std::memcpy(words, src + 8, sizeof words);
    const uint64_t headerBytes = field(words[2], kHeaderSizeAt, kHeaderSizeBits);
    // A smaller size would contradict the fixed part just read. The lower bound also makes
    // storedBytes nonzero, so a caller stepping from block to block moves forward.
    if (headerBytes < uint64_t(kV2FixedHeaderSize)) return std::nullopt;
    return Extent{load32(src + 4), headerBytes + field(words[0], kLiteralPayloadAt, kCountBits) +
                                       field(words[1], kLmdPayloadAt, kCountBits)};
}

std::optional<LzfseBlockHeader> readV2(const uint8_t* src, size_t available) {
    if (available < size_t(kV2FixedHeaderSize)) return std::nullopt;
    uint64_t words[3];
    std::memcpy(words, src + 8, sizeof words);
    LzfseBlockHeader h;
    h.rawBytes = load32(src + 4);
    h.literalCount = uint32_t(field(words[0], kLiteralCountAt, kCountBits));
    h.literalPayloadBytes = uint32_t(field(words[0], kLiteralPayloadAt, kCountBits));
    h.matchCount = uint32_t(field(words[0], kMatchCountAt, kCountBits));
    h.literalBits = int32_t(field(words[0], kLiteralBitsAt, kFinalBitsWidth)) - kFinalBitsBias;
    for (int i = 0; i < kLiteralLanes; ++i) {
        h.literalState[i] = uint16_t(field(words[1], kStateBits * i, kStateBits));
    }
    h.lmdPayloadBytes = uint32_t(field(words[1], kLmdPayloadAt, kCountBits));
    h.lmdBits = int32_t(field(words[1], kLmdBitsAt, kFinalBitsWidth)) - kFinalBitsBias;
    h.headerBytes = uint32_t(field(words[2], kHeaderSizeAt, kHeaderSizeBits));
    h.lState = uint16_t(field(words[2], kLStateAt, kStateBits));
    h.mState = uint16_t(field(words[2], kMStateAt, kStateBits));
    h.dState = uint16_t(field(words[2], kDStateAt, kStateBits));
    // Must come before readFrequencies, which trusts the end pointer made from headerBytes: the
    // lower bound keeps that end from falling before its start, the upper one keeps it inside the
    // input.
    if (h.headerBytes < uint32_t(kV2FixedHeaderSize) || h.headerBytes > available) {
        return std::nullopt;
    }
    if (!readFrequencies(src + kV2FixedHeaderSize, src + h.headerBytes, h)) return std::nullopt;
    return h;
}

std::optional<LzfseBlockHeader> readV1(const uint8_t* src, size_t available) {
    if (available < size_t(kV1HeaderSize)) return std::nullopt;
    // The fields follow one another at their natural widths, after the magic.
    const uint8_t* at = src + 4;
    // Moves the cursor first and then loads from behind it, so the order of the calls below is the
    // layout of the stored header; swapping two of them misreads both fields.
    auto u32 = [&at] { return std::exchange(at, at + 4), load32(at - 4); };
    auto u16 = [&at] { return std::exchange(at, at + 2), load16(at - 2); };
    LzfseBlockHeader h;
    h.rawBytes = u32();
    const uint32_t payloadBytes = u32();
    h.literalCount = u32();
    h.matchCount = u32();
    h.literalPayloadBytes = u32();
    h.lmdPayloadBytes = u32();
    h.literalBits = int32_t(u32());
    for (uint16_t& state : h.literalState)
        state = u16();
    h.lmdBits = int32_t(u32());
    h.lState = u16();
    h.mState = u16();
    h.dState = u16();
    for (uint16_t& f : h.freq)
        f = u16();
    h.headerBytes = kV1HeaderSize;
    // Added in 64 bits so that the sum cannot wrap into a match: 0xffffffff + 2 would be 1 in 32
    // bits.
    if (uint64_t(h.literalPayloadBytes) + h.lmdPayloadBytes != payloadBytes) return std::nullopt;
    return h;
}

// Writes the frequencies first, since their coded length decides the header size that goes into
// word 2. `dst` needs room for kMaxV2Bytes.
size_t writeV2(const LzfseBlockHeader& h, uint8_t* dst) {
    // Nothing is masked here, so a value wider than its field would spill into the next one.
    auto bits = [](uint64_t value, int shift) { return value << shift; };
    uint64_t words[3] = {};
    words[0] = bits(h.literalCount, kLiteralCountAt) |
               bits(h.literalPayloadBytes, kLiteralPayloadAt) | bits(h.matchCount, kMatchCountAt) |
               bits(uint64_t(h.literalBits + kFinalBitsBias), kLiteralBitsAt);
    for (int i = 0; i < kLiteralLanes; ++i)
        words[1] |= bits(h.literalState[i], kStateBits * i);
    words[1] |= bits(h.lmdPayloadBytes, kLmdPayloadAt) |
                bits(uint64_t(h.lmdBits + kFinalBitsBias), kLmdBitsAt);

    uint8_t* out = dst + kV2FixedHeaderSize;
    uint64_t accum = 0;
    int count = 0;
    for (uint16_t f : h.freq) {
        // Frequencies above 1047 are stored as 1047, the largest the code can express.
        const FreqCode code = encodeFreq(f < kLongValueLimit ? f : kLongValueLimit - 1);
        accum |= uint64_t(code.bits) << count;
        count += code.length;
        // At most 7 bits stay behind, so accum holds no more than 21 after the next code.
        while (count >= 8) {
            *out++ = uint8_t(accum);
            accum >>= 8;
            count -= 8;
        }
    }
    // The unused high bits of the last byte are zero; readFrequencies accepts up to 7 such bits.
    if (count > 0) *out++ = uint8_t(accum);
    const uint32_t headerBytes = uint32_t(out - dst);
    words[2] = bits(headerBytes, kHeaderSizeAt) | bits(h.lState, kLStateAt) |
               bits(h.mState, kMStateAt) | bits(h.dState, kDStateAt);

    const uint32_t magic = kCompressedV2Magic;
    std::memcpy(dst, &magic, 4);
    std::memcpy(dst + 4, &h.rawBytes, 4);
    std::memcpy(dst + 8, words, sizeof words);
    return headerBytes;
}

} // namespace lumera::LzfseBlockHeaderCoding
