#pragma once

// The LZVN opcodes. Each opcode may carry up to three literals and a match; the first byte
// says which of these kinds it is:
//   small distance    LLMMMDDD DDDDDDDD            L 0..3, M 3..10, D < 1536
//   medium distance   101LLMMM DDDDDDMM DDDDDDDD   L 0..3, M 3..34, D < 16384
//   large distance    LLMMM111 DDDDDDDD DDDDDDDD   L 0..3, M 3..10, D < 65536
//   previous distance LLMMM110                     L 1..3, M 3..10, the last D again
//   small match       1111MMMM                     M 1..15 at the last D
//   large match       11110000 MMMMMMMM            M 16..271 at the last D
//   small literal     1110LLLL                     L 1..15
//   large literal     11100000 LLLLLLLL            L 16..271
// Literals follow their opcode. The stream ends with 0x06 and seven zero bytes.

#include <array>
#include <cstdint>

namespace lumera::LzvnFormat {

enum class Op : uint8_t {
    SmallDistance,
    MediumDistance,
    LargeDistance,
    PreviousDistance,
    SmallMatch,
    LargeMatch,
    SmallLiteral,
    LargeLiteral,
    Nop,
    EndOfStream,
    Undefined,
};

constexpr uint8_t kEndOfStreamOp = 0x06;
constexpr int kEndOfStreamBytes = 8; // the opcode and seven zero bytes
constexpr uint8_t kMediumDistanceOp = 0xa0;
constexpr uint8_t kLiteralOp = 0xe0;
constexpr uint8_t kMatchOp = 0xf0;
constexpr uint8_t kLargeDistanceLow = 7;    // low three bits of a large-distance opcode
constexpr uint8_t kPreviousDistanceLow = 6; // low three bits of a previous-distance opcode

constexpr int kMinMatch = 3;
constexpr int kMaxSmallLiteral = 15;
constexpr int kMaxLargeLiteral = 271;
constexpr int kMaxSmallMatch = 15;
constexpr int kMaxLargeMatch = 271;
constexpr uint32_t kLargeCountBase = 16; // a large count byte starts where small counts end
constexpr int kMaxOpLiterals = 3;        // literals an opcode with a match carries
constexpr uint32_t kSmallDistanceLimit = 6 * 256; // distance high bits 110 and 111 are taken
constexpr uint32_t kMediumDistanceLimit = 1 << 14;
constexpr int kMaxMediumMatch = 34;
constexpr uint32_t kMaxDistance = 0xffff;
// An opcode with L literals and a short match holds M up to 10 - 2L: the opcodes above fill
// the rest of the byte.
constexpr int maxShortMatch(int literals) {
    return 10 - 2 * literals;
}

constexpr Op kindOf(uint8_t b) {
    if (b == kMatchOp) return Op::LargeMatch;
    if (b > kMatchOp) return Op::SmallMatch;
    if (b == kLiteralOp) return Op::LargeLiteral;
    if (b > kLiteralOp) return Op::SmallLiteral;
    if (b >= 0xd0) return Op::Undefined; // three literals leave room for M 3..4 only
    if (b >= kMediumDistanceOp && b < 0xc0) return Op::MediumDistance;
    if (b >= 0x70 && b < 0x80) return Op::Undefined; // one literal leaves room for M 3..8 only
    if ((b & 7) == kLargeDistanceLow) return Op::LargeDistance;
    if ((b & 7) == kPreviousDistanceLow) {
        if (b >= 0x40) return Op::PreviousDistance;
        if (b == kEndOfStreamOp) return Op::EndOfStream;
        return b == 0x0e || b == 0x16 ? Op::Nop : Op::Undefined;
    }
    return Op::SmallDistance;
}

constexpr std::array<Op, 256> makeKinds() {
    std::array<Op, 256> kinds{};
    for (int b = 0; b < 256; ++b)
        kinds[b] = kindOf(uint8_t(b));
    return kinds;
}

inline constexpr std::array<Op, 256> kKinds = makeKinds();

} // namespace lumera::LzvnFormat
