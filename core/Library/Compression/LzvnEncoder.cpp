/*
 * Turns the parser's literal runs and matches into LZVN opcodes, choosing a short form for each.
 * OpcodeWriter remembers the last distance exactly as the decoder will, so sequences must be
 * written in input order. A match too long for its opcode continues as repeats at that distance,
 * and the literals left after the last match precede the end marker.
 */
#include "Library/Compression/LzvnEncoder.h"

#include "Library/Compression/LzfseMatchFinder.h"
#include "Library/Compression/LzfseParser.h"
#include "Library/Compression/LzvnFormat.h"

#include <algorithm>

namespace lumera::LzvnEncoder {

namespace {

using namespace LzvnFormat;

class OpcodeWriter {
public:
    explicit OpcodeWriter(std::vector<uint8_t>& out) : out_(out) {}

    void literals(const uint8_t* p, size_t n) {
        while (n > 0) {
            // A run of 280 becomes 271 literals behind e0 ff, then 9 behind e9.
            const size_t chunk = std::min<size_t>(n, kMaxLargeLiteral);
            if (chunk > size_t(kMaxSmallLiteral)) {
                out_.push_back(kLiteralOp);
                out_.push_back(uint8_t(chunk - kLargeCountBase));
            } else {
                out_.push_back(uint8_t(kLiteralOp | chunk));
            }
            out_.insert(out_.end(), p, p + chunk);
            p += chunk;
            n -= chunk;
        }
    }

    // Literals, then a match of `length` at `distance`.
    void match(const uint8_t* p, size_t literalCount, size_t length, uint32_t distance) {
        if (literalCount > size_t(kMaxOpLiterals)) {
            literals(p, literalCount);
            p += literalCount;
            literalCount = 0;
        }
        const int l = int(literalCount);
        // The previous-distance opcode needs at least one literal: with none, its byte values
        // belong to the end marker, no-ops and undefined codes.
        if (distance == previous_ && l == 0) {
            repeat(length);
            return;
        }
        // Longer matches would spill into other opcodes' byte values: with 2 literals the limit is
        // 6, as 7 would give 0xa0, a medium-distance opcode. The length must be at least
        // kMinMatch, or the subtraction below goes negative.
        size_t taken = std::min<size_t>(length, maxShortMatch(l));
        const uint8_t lm = uint8_t(l << 6 | (taken - kMinMatch) << 3);
        if (distance == previous_) {
            out_.push_back(lm | kPreviousDistanceLow);
        } else if (distance < kSmallDistanceLimit) {
            out_.push_back(uint8_t(lm | distance >> 8));
            out_.push_back(uint8_t(distance));
        } else if (distance < kMediumDistanceLimit && length > taken) {
            // Takes three bytes like the large form but holds a longer match. One literal, length
            // 20 and distance 2000 give m = 17 and the bytes ac 41 1f.
            taken = std::min<size_t>(length, kMaxMediumMatch);
            const uint32_t m = uint32_t(taken - kMinMatch);
            out_.push_back(uint8_t(kMediumDistanceOp | l << 3 | m >> 2));
            const uint32_t word = distance << 2 | (m & 3);
            out_.push_back(uint8_t(word));
            out_.push_back(uint8_t(word >> 8));
        } else {
            out_.push_back(lm | kLargeDistanceLow);
            out_.push_back(uint8_t(distance));
            out_.push_back(uint8_t(distance >> 8));
        }
        out_.insert(out_.end(), p, p + l);
        previous_ = distance;
        // Must follow the literals, which belong directly after their own opcode. A match of 50
        // coded as 10 leaves 40 here.
        repeat(length - taken);
    }

    void end() { out_.insert(out_.end(), {kEndOfStreamOp, 0, 0, 0, 0, 0, 0, 0}); }

private:
    // More match at the previous distance.
    void repeat(size_t n) {
        while (n > 0) {
            const size_t chunk = std::min<size_t>(n, kMaxLargeMatch);
            if (chunk > size_t(kMaxSmallMatch)) {
                out_.push_back(kMatchOp);
                out_.push_back(uint8_t(chunk - kLargeCountBase));
            } else {
                out_.push_back(uint8_t(kMatchOp | chunk));
            }
            n -= chunk;
        }
    }

    std::vector<uint8_t>& out_;
    // Zero equals no real distance, so the first match always spells its distance out.
    uint32_t previous_ = 0;
};

} // namespace

// A 3-byte match is taken only below the small-distance limit, where its opcode is two bytes, or
// at the last distance; farther away the opcode would be as long as the match.
void encode(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    // Small inputs only: a thorough search costs little.
    const LzfseParser::Rules rules{kMaxDistance, kMinMatch, kSmallDistanceLimit - 1, 256};
    LzfseParser parser(src, size, rules);
    OpcodeWriter writer(out);
    LzfseParser::Sequence s;
    while (parser.next(s))
        writer.match(src + s.start, s.literals, s.length, s.distance);
    writer.literals(src + parser.anchor(), size - parser.anchor());
    writer.end();
}

} // namespace lumera::LzvnEncoder
