#pragma once

// The numbers of the LZFSE stream format. A stream is a sequence of blocks, each opened by a
// four-byte magic, and closed by the end-of-stream magic. All integers are little-endian.

#include <array>
#include <cstdint>

namespace lumera::LzfseFormat {

// Block magics: "bvx" followed by the kind letter, read as a little-endian word.
constexpr uint32_t kEndOfStreamMagic = 0x24787662;  // "bvx$": no payload, ends the stream
constexpr uint32_t kUncompressedMagic = 0x2d787662; // "bvx-": raw bytes follow
constexpr uint32_t kCompressedV1Magic = 0x31787662; // "bvx1": plain header, FSE payloads
constexpr uint32_t kCompressedV2Magic = 0x32787662; // "bvx2": bit-packed header, FSE payloads
constexpr uint32_t kLzvnMagic = 0x6e787662;         // "bvxn": LZVN opcodes

// Fixed header sizes in bytes.
constexpr int kUncompressedHeaderSize = 8; // magic, raw size
constexpr int kLzvnHeaderSize = 12;        // magic, raw size, payload size
constexpr int kV2FixedHeaderSize = 32;     // magic, raw size, three packed 64-bit words
constexpr int kV1HeaderSize = 770;         // every field stored at its natural width

// Alphabets of the four FSE-coded streams and how many states each table has.
constexpr int kLSymbols = 20;
constexpr int kMSymbols = 20;
constexpr int kDSymbols = 64;
constexpr int kLiteralSymbols = 256;
constexpr int kLStates = 64;
constexpr int kMStates = 64;
constexpr int kDStates = 256;
constexpr int kLiteralStates = 1024;
constexpr int kAllSymbols = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

// How much one compressed block may hold: its literal buffer and its match count.
constexpr int kMatchesPerBlock = 10000;
constexpr int kLiteralsPerBlock = 4 * kMatchesPerBlock;
// Literals are coded four at a time by four interleaved states.
constexpr int kLiteralLanes = 4;

// Largest values one L, M or D symbol (base plus extra bits) can carry.
constexpr int kMaxLValue = 315;
constexpr int kMaxMValue = 2359;
constexpr int kMaxDValue = 262139;

// Each L, M, D symbol stands for a base value plus a number of raw extra bits.
constexpr std::array<uint8_t, kLSymbols> kLExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<int32_t, kLSymbols> kLBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                     10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
constexpr std::array<uint8_t, kMSymbols> kMExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<int32_t, kMSymbols> kMBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                     10, 11, 12, 13, 14, 15, 16, 24, 56, 312};
constexpr std::array<uint8_t, kDSymbols> kDExtraBits{
    0,  0,  0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,
    5,  5,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10,
    11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};
constexpr std::array<int32_t, kDSymbols> kDBaseValue{
    0,     1,     2,     3,     4,     6,     8,     10,     12,     16,     20,     24,    28,
    36,    44,    52,    60,    76,    92,    108,   124,    156,    188,    220,    252,   316,
    380,   444,   508,   636,   764,   892,   1020,  1276,   1532,   1788,   2044,   2556,  3068,
    3580,  4092,  5116,  6140,  7164,  8188,  10236, 12284,  14332,  16380,  20476,  24572, 28668,
    32764, 40956, 49148, 57340, 65532, 81916, 98300, 114684, 131068, 163836, 196604, 229372};

// Padding the encoder puts in front of the L, M, D payload, so that the reader's refills near
// the front of that stream stay inside it.
constexpr int kLmdPaddingBytes = 8;

} // namespace lumera::LzfseFormat
