/*
 * Decodes one entropy-coded block, checking the header before a table is built or a byte written.
 * Literals are unpacked first into a buffer of their own; the match loop then weaves them with
 * copies of earlier output. Both passes read their payload backwards and ask only at the end
 * whether it ran dry, so a failed block may leave bytes in the output.
 */
#include "Library/Compression/LzfseBlockDecoder.h"

namespace lumera {

using namespace LzfseFormat;

namespace {

// A table is sound when it fills its states; an all-zero table is allowed only for a stream
// that holds no symbols.
bool tableUsable(const uint16_t* freq, int symbols, int states, uint32_t uses) {
    if (Fse::fillsStates(freq, symbols, states)) return true;
    // A wrong sum is refused even for an unused table, since the builders write one entry per
    // state counted. An all-zero table writes none and leaves old entries behind, which zero uses
    // never look up.
    if (uses != 0) return false;
    for (int i = 0; i < symbols; ++i) {
        if (freq[i] != 0) return false;
    }
    return true;
}

} // namespace

bool LzfseBlockDecoder::checkHeader(const LzfseBlockHeader& h) const {
    for (uint16_t state : h.literalState) {
        // Only start states need this test, as the tables keep later ones in range: a symbol with
        // 3 of 64 states leads to 32..63, 0..15 and 16..31.
        if (state >= kLiteralStates) return false;
    }
    if (h.lState >= kLStates || h.mState >= kMStates || h.dState >= kDStates) return false;
    if (h.literalBits < -7 || h.literalBits > 0 || h.lmdBits < -7 || h.lmdBits > 0) return false;
    if (h.literalCount > uint32_t(kLiteralsPerBlock)) return false;
    return tableUsable(h.lFreq(), kLSymbols, kLStates, h.matchCount) &&
           tableUsable(h.mFreq(), kMSymbols, kMStates, h.matchCount) &&
           tableUsable(h.dFreq(), kDSymbols, kDStates, h.matchCount) &&
           tableUsable(h.literalFreq(), kLiteralSymbols, kLiteralStates, h.literalCount);
}

void LzfseBlockDecoder::buildTables(const LzfseBlockHeader& h) {
    Fse::buildSymbolTable(h.literalFreq(), kLiteralSymbols, kLiteralStates, literalTable_.data());
    Fse::buildValueTable(h.lFreq(), kLSymbols, kLStates, kLExtraBits.data(), kLBaseValue.data(), 0,
                         lmdTable_.data());
    Fse::buildValueTable(h.mFreq(), kMSymbols, kMStates, kMExtraBits.data(), kMBaseValue.data(),
                         kMTableAt, lmdTable_.data() + kMTableAt);
    Fse::buildValueTable(h.dFreq(), kDSymbols, kDStates, kDExtraBits.data(), kDBaseValue.data(),
                         kDTableAt, lmdTable_.data() + kDTableAt);
}

size_t LzfseBlockDecoder::decode(const LzfseBlockHeader& h, Input input, Output output) {
    // Summed in 64 bits, so large payload sizes cannot wrap round 32 bits to a total that seems to
    // fit.
    const uint64_t total = uint64_t(h.headerBytes) + h.literalPayloadBytes + h.lmdPayloadBytes;
    if (total > input.available || !checkHeader(h)) return 0;
    if (uint64_t(output.end - output.at) != h.rawBytes) return 0;
    buildTables(h);
    const uint8_t* literalStart = input.block + h.headerBytes;
    if (!decodeLiterals(h, input.block, literalStart)) return 0;
    if (!decodeMatches(h, input.block, literalStart + h.literalPayloadBytes, output)) return 0;
    return size_t(total);
}

bool LzfseBlockDecoder::decodeLiterals(const LzfseBlockHeader& h, const uint8_t* block,
                                       const uint8_t* start) {
    Fse::BitReader in;
    // The floor is the block's start, not the payload's, so refills near the front may load header
    // bytes.
    if (!in.init(block, start, start + h.literalPayloadBytes, h.literalBits)) return false;
    uint32_t s0 = h.literalState[0], s1 = h.literalState[1];
    uint32_t s2 = h.literalState[2], s3 = h.literalState[3];
    const Fse::SymbolEntry* table = literalTable_.data();
    uint8_t* lit = literals_.data();
    // Four states take turns on one bit stream, so the order of these calls is part of the format.
    for (uint32_t i = 0; i < h.literalCount; i += kLiteralLanes) {
        in.refill();
        lit[i + 0] = Fse::decodeSymbol(s0, table, in);
        lit[i + 1] = Fse::decodeSymbol(s1, table, in);
        lit[i + 2] = Fse::decodeSymbol(s2, table, in);
        lit[i + 3] = Fse::decodeSymbol(s3, table, in);
    }
    return in.withinStream();
}

bool LzfseBlockDecoder::decodeMatches(const LzfseBlockHeader& h, const uint8_t* block,
                                      const uint8_t* start, Output output) {
    Fse::BitReader in;
    if (!in.init(block, start, start + h.lmdPayloadBytes, h.lmdBits)) return false;
    // M and D entries give next states counted from the start of the shared table, so their first
    // states are shifted to match.
    uint32_t lState = h.lState, mState = kMTableAt + h.mState, dState = kDTableAt + h.dState;
    const Fse::ValueEntry* const table = lmdTable_.data();
    const uint8_t* lit = literals_.data();
    // What is left of the literals and of the block's output, counted down.
    size_t literalsLeft = h.literalCount;
    size_t outputLeft = size_t(output.end - output.at);
    uint8_t* out = output.at;
    // No distance carries over from before the block: a repeat first is corrupt.
    uint32_t distance = 0;
    for (uint32_t n = h.matchCount; n > 0; --n) {
        in.refill();
        const uint32_t l = uint32_t(Fse::decodeValue(lState, table, in));
        const uint32_t m = uint32_t(Fse::decodeValue(mState, table, in));
        const uint32_t d = uint32_t(Fse::decodeValue(dState, table, in));
        // Distances read as 7, 0, 9 mean 7, 7, 9.
        distance = d != 0 ? d : distance;
        // Tested before subtracting, because the unsigned counts would wrap: with 10 bytes left, 4
        // literals and a match of 7 are refused.
        if (l > literalsLeft || l + m > outputLeft) return false;
        literalsLeft -= l;
        outputLeft -= l + m;
        // Literals go out before the match, which may reach into them: after 3 literals at the
        // very start of the output, distance 3 passes and 4 fails.
        LzfseCopy::copyWide(out, lit, l);
        out += l;
        lit += l;
        if (m != 0) {
            // A distance of 0 wraps round and fails too.
            if (size_t(distance) - 1 >= size_t(out - output.begin)) return false;
            LzfseCopy::copyMatch(out, distance, m);
            out += m;
        }
    }
    return outputLeft == 0 && in.withinStream();
}

} // namespace lumera
