/*
 * Replays LZVN opcodes into a caller's buffer, one opcode per turn of the loop. A table lookup on
 * the first byte gives the kind, read() unpacks the counts and distance, and decode() checks them
 * against the input and output left before copying. The last match distance is carried between
 * turns for opcodes that name none.
 */
#include "Library/Compression/LzvnDecoder.h"

#include "Library/Compression/LzfseCopy.h"
#include "Library/Compression/LzvnFormat.h"

#include <cstring>

namespace lumera::LzvnDecoder {

namespace {

using namespace LzvnFormat;

struct Instruction {
    size_t opBytes = 1;
    size_t literals = 0;
    size_t match = 0;
    size_t distance = 0;
    bool again = false; // the match reuses the previous distance
};

// Reads the opcode at src (with at least 3 bytes readable or fewer when near the end: the
// caller checks opBytes against what is left).
Instruction read(Op kind, const uint8_t* src, size_t left) {
    const uint8_t b = src[0];
    // Bytes past the input read as zero, so a cut-off opcode still unpacks; decode() then rejects
    // it because opBytes exceeds what is left.
    const auto byteAt = [&](size_t i) { return i < left ? uint32_t(src[i]) : 0u; };
    Instruction in;
    switch (kind) {
    case Op::SmallDistance:
        in = {2, size_t(b >> 6), size_t((b >> 3) & 7) + kMinMatch,
              (size_t(b & 7) << 8) | byteAt(1)};
        break;
    case Op::MediumDistance: {
        // The match count is split between the first byte and the low two bits of w. Bytes a9 05
        // 04 give w = 0x0405: 1 literal, match 5 + 3 = 8, distance 257.
        const uint32_t w = byteAt(1) | byteAt(2) << 8;
        in = {3, size_t((b >> 3) & 3), size_t(((b & 7) << 2) | (w & 3)) + kMinMatch, w >> 2};
        break;
    }
    case Op::LargeDistance:
        in = {3, size_t(b >> 6), size_t((b >> 3) & 7) + kMinMatch, byteAt(1) | byteAt(2) << 8};
        break;
    case Op::PreviousDistance:
        in = {1, size_t(b >> 6), size_t((b >> 3) & 7) + kMinMatch, 0, true};
        break;
    case Op::SmallMatch:
        in = {1, 0, size_t(b & 15), 0, true};
        break;
    case Op::LargeMatch:
        in = {2, 0, byteAt(1) + kLargeCountBase, 0, true};
        break;
    case Op::SmallLiteral:
        in = {1, size_t(b & 15), 0, 0};
        break;
    case Op::LargeLiteral:
        in = {2, byteAt(1) + kLargeCountBase, 0, 0};
        break;
    default:
        break;
    }
    return in;
}

bool isEndOfStream(const uint8_t* src, size_t left) {
    static constexpr uint8_t kMarker[kEndOfStreamBytes] = {kEndOfStreamOp};
    return left == size_t(kEndOfStreamBytes) && std::memcmp(src, kMarker, left) == 0;
}

} // namespace

bool decode(const uint8_t* src, size_t size, uint8_t* begin, uint8_t* at, uint8_t* end) {
    const uint8_t* const srcEnd = src + size;
    uint8_t* out = at;
    size_t previous = 0;
    while (src < srcEnd) {
        const size_t left = size_t(srcEnd - src);
        const Op kind = kKinds[*src];
        if (kind == Op::EndOfStream) return isEndOfStream(src, left) && out == end;
        if (kind == Op::Undefined) return false;
        if (kind == Op::Nop) {
            ++src;
            continue;
        }
        const Instruction in = read(kind, src, left);
        if (in.opBytes + in.literals > left) return false;
        if (in.literals + in.match > size_t(end - out)) return false;
        src += in.opBytes;
        // The wide copy needs 16 readable bytes beyond the literals; closer to the end of the
        // payload the exact copy is used.
        if (size_t(srcEnd - src) >= in.literals + 16) {
            LzfseCopy::copyWide(out, src, in.literals);
        } else {
            std::memcpy(out, src, in.literals);
        }
        src += in.literals;
        out += in.literals;
        if (in.match == 0) continue;
        const size_t distance = in.again ? previous : in.distance;
        // Checked after the literals are written, so a match may start inside them. A zero
        // distance also covers a repeat opcode that comes before any match has set one.
        if (distance == 0 || distance > size_t(out - begin)) return false;
        previous = distance;
        LzfseCopy::copyMatch(out, distance, in.match);
        out += in.match;
    }
    return false; // the payload ended without its end-of-stream opcode
}

} // namespace lumera::LzvnDecoder
