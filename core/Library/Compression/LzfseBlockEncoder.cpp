#include "Library/Compression/LzfseBlockEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace lumera {

using namespace LzfseFormat;

namespace {

// Bits one L, M, D triple may take at most (state bits 6 + 6 + 8, extra bits 8 + 11 + 15), and
// one group of four literals (10 state bits each).
constexpr size_t kMaxLmdBits = 6 + 6 + 8 + 8 + 11 + 15;
constexpr size_t kMaxLiteralGroupBits = 4 * 10;
// The bit writer stores whole words: room past the last byte it keeps.
constexpr size_t kWriterSlack = 16;

// L and M values below 16 are their own symbols; above, the last symbol whose base fits.
constexpr uint32_t kDirectValues = 16;

template <size_t N> uint8_t symbolFor(uint32_t v, const std::array<int32_t, N>& base) {
    if (v < kDirectValues) return uint8_t(v);
    uint8_t s = kDirectValues;
    while (size_t(s) + 1 < N && uint32_t(base[s + 1]) <= v)
        ++s;
    return s;
}

uint8_t lSymbol(uint32_t v) {
    return symbolFor(v, kLBaseValue);
}
uint8_t mSymbol(uint32_t v) {
    return symbolFor(v, kMBaseValue);
}

// D symbols come in groups of four of equal width: group g >= 1 starts at 4 * (2^g - 1) and
// each of its symbols covers 2^g values.
uint8_t dSymbol(uint32_t v) {
    if (v < 4) return uint8_t(v);
    const int g = int(std::bit_width(v / 4 + 1)) - 1;
    return uint8_t(4 * g + ((v - 4 * ((1u << g) - 1)) >> g));
}

void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Codes a value as its symbol's state bits above its extra bits.
void encodeValue(uint32_t& state, uint32_t value, uint8_t symbol, const Fse::EncoderEntry* coder,
                 const uint8_t* extraBits, const int32_t* base, Fse::BitWriter& out) {
    out.push(value - uint32_t(base[symbol]), extraBits[symbol]);
    Fse::encodeSymbol(state, coder[symbol], out);
}

} // namespace

LzfseBlockEncoder::LzfseBlockEncoder(std::vector<uint8_t>& out) : out_(out) {
    literals_.reserve(kLiteralsPerBlock + kLiteralLanes);
    lmds_.reserve(kMatchesPerBlock);
}

void LzfseBlockEncoder::add(const uint8_t* literals, uint32_t count, uint32_t length,
                            uint32_t distance) {
    if (blockStart_ == nullptr) blockStart_ = literals;
    while (count > 0 || length > 0) {
        if (lmds_.size() == size_t(kMatchesPerBlock)) flush();
        uint32_t l = std::min<uint32_t>(count, kMaxLValue);
        if (literals_.size() + l > size_t(kLiteralsPerBlock)) {
            flush();
            continue;
        }
        if (blockStart_ == nullptr) blockStart_ = literals;
        literals_.insert(literals_.end(), literals, literals + l);
        literals += l;
        count -= l;
        // A literal run longer than one triple carries goes out in triples without a match.
        const uint32_t m = count > 0 ? 0 : std::min<uint32_t>(length, kMaxMValue);
        push(l, m, distance);
        literals += m;
        length -= m;
    }
}

inline void LzfseBlockEncoder::push(uint32_t l, uint32_t m, uint32_t d) {
    uint32_t stored = d;
    if (m == 0) {
        // The distance is not used; repeat the last one, or name the nearest byte if none.
        stored = blockDistance_ != 0 ? 0 : 1;
    } else if (d == blockDistance_) {
        stored = 0;
    }
    if (stored != 0) blockDistance_ = stored;
    lmds_.push_back({l, m, stored});
    blockBytes_ += size_t(l) + m;
}

double LzfseBlockEncoder::chooseTables(LzfseBlockHeader& h) {
    uint32_t literalCounts[kLiteralSymbols] = {};
    uint32_t lCounts[kLSymbols] = {}, mCounts[kMSymbols] = {}, dCounts[kDSymbols] = {};
    for (uint8_t c : literals_)
        ++literalCounts[c];
    for (const Lmd& x : lmds_) {
        ++lCounts[lSymbol(x.l)];
        ++mCounts[mSymbol(x.m)];
        ++dCounts[dSymbol(x.d)];
    }
    uint16_t* freq = h.freq.data();
    Fse::normalizeCounts(lCounts, kLSymbols, kLStates, freq);
    Fse::normalizeCounts(mCounts, kMSymbols, kMStates, freq + kLSymbols);
    Fse::normalizeCounts(dCounts, kDSymbols, kDStates, freq + kLSymbols + kMSymbols);
    Fse::normalizeCounts(literalCounts, kLiteralSymbols, kLiteralStates,
                         freq + kLSymbols + kMSymbols + kDSymbols);
    Fse::buildEncoderTable(h.lFreq(), kLSymbols, kLStates, lCoder_);
    Fse::buildEncoderTable(h.mFreq(), kMSymbols, kMStates, mCoder_);
    Fse::buildEncoderTable(h.dFreq(), kDSymbols, kDStates, dCoder_);
    Fse::buildEncoderTable(h.literalFreq(), kLiteralSymbols, kLiteralStates, literalCoder_);
    // What the literals alone will cost: enough to tell a block that cannot win.
    double literalBits = 0;
    for (int i = 0; i < kLiteralSymbols; ++i) {
        if (literalCounts[i] != 0) {
            literalBits +=
                literalCounts[i] * std::log2(double(kLiteralStates) / h.literalFreq()[i]);
        }
    }
    return literalBits;
}

void LzfseBlockEncoder::encodeLiterals(LzfseBlockHeader& h) {
    const size_t n = literals_.size();
    payload_.resize(n * kMaxLiteralGroupBits / 32 + kWriterSlack);
    Fse::BitWriter out(payload_.data());
    uint32_t state[kLiteralLanes] = {};
    // Last literal first, so that the decoder meets them in order.
    for (size_t i = n; i > 0;) {
        i -= kLiteralLanes;
        for (int lane = kLiteralLanes - 1; lane >= 0; --lane) {
            Fse::encodeSymbol(state[lane], literalCoder_[literals_[i + lane]], out);
        }
        out.flush();
    }
    h.literalBits = out.finish();
    h.literalPayloadBytes = uint32_t(out.position() - payload_.data());
    h.literalCount = uint32_t(n);
    for (int lane = 0; lane < kLiteralLanes; ++lane)
        h.literalState[lane] = uint16_t(state[lane]);
    payload_.resize(h.literalPayloadBytes);
}

void LzfseBlockEncoder::encodeLmds(LzfseBlockHeader& h) {
    const size_t start = payload_.size();
    payload_.resize(start + kLmdPaddingBytes + lmds_.size() * kMaxLmdBits / 8 + kWriterSlack, 0);
    Fse::BitWriter out(payload_.data() + start + kLmdPaddingBytes);
    uint32_t l = 0, m = 0, d = 0;
    for (size_t i = lmds_.size(); i > 0;) {
        const Lmd& x = lmds_[--i];
        encodeValue(d, x.d, dSymbol(x.d), dCoder_, kDExtraBits.data(), kDBaseValue.data(), out);
        encodeValue(m, x.m, mSymbol(x.m), mCoder_, kMExtraBits.data(), kMBaseValue.data(), out);
        encodeValue(l, x.l, lSymbol(x.l), lCoder_, kLExtraBits.data(), kLBaseValue.data(), out);
        out.flush();
    }
    h.lmdBits = out.finish();
    h.lmdPayloadBytes = uint32_t(out.position() - (payload_.data() + start));
    h.matchCount = uint32_t(lmds_.size());
    h.lState = uint16_t(l);
    h.mState = uint16_t(m);
    h.dState = uint16_t(d);
    payload_.resize(start + h.lmdPayloadBytes);
}

void LzfseBlockEncoder::flush() {
    if (lmds_.empty()) return;
    // Literals go four at a time: pad with a byte already in use.
    const uint8_t pad = literals_.empty() ? 0 : literals_.back();
    while (literals_.size() % kLiteralLanes != 0)
        literals_.push_back(pad);

    LzfseBlockHeader h;
    h.rawBytes = uint32_t(blockBytes_);
    const double literalBits = chooseTables(h);
    // The header is at least its fixed part and two bits a frequency.
    constexpr double kLeastHeaderBytes = kV2FixedHeaderSize + kAllSymbols / 4;
    if (literalBits / 8 + kLeastHeaderBytes >= double(blockBytes_ + kUncompressedHeaderSize)) {
        writeRaw(); // incompressible: spare the coding
        clear();
        return;
    }
    encodeLiterals(h);
    encodeLmds(h);
    uint8_t header[LzfseBlockHeaderCoding::kMaxV2Bytes];
    const size_t headerBytes = LzfseBlockHeaderCoding::writeV2(h, header);
    if (headerBytes + payload_.size() >= blockBytes_ + kUncompressedHeaderSize) {
        writeRaw();
    } else {
        out_.insert(out_.end(), header, header + headerBytes);
        out_.insert(out_.end(), payload_.begin(), payload_.end());
    }
    clear();
}

void LzfseBlockEncoder::clear() {
    blockStart_ = nullptr;
    blockBytes_ = 0;
    blockDistance_ = 0;
    literals_.clear();
    lmds_.clear();
}

void LzfseBlockEncoder::writeRaw() {
    const size_t at = out_.size();
    out_.resize(at + kUncompressedHeaderSize);
    put32(out_.data() + at, kUncompressedMagic);
    put32(out_.data() + at + 4, uint32_t(blockBytes_));
    out_.insert(out_.end(), blockStart_, blockStart_ + blockBytes_);
}

} // namespace lumera
