#pragma once

// Table-driven tANS coding as the LZFSE format lays it out: each symbol owns a run of
// consecutive states, as many as its normalised frequency, in symbol order.

#include "Library/Compression/FseBitStream.h"

#include <cstdint>

namespace lumera::Fse {

// One decoder state for a byte alphabet: read `bits`, add `delta`, that is the next state.
struct SymbolEntry {
    uint8_t bits;
    uint8_t symbol;
    uint16_t delta;
};

// One decoder state for an L, M or D value: `totalBits` holds the state bits above
// `extraBits` raw value bits, which are added to `base`.
struct ValueEntry {
    uint8_t totalBits;
    uint8_t extraBits;
    uint16_t delta;
    int32_t base;
};

// One encoder row per symbol: states at or above `threshold` shift out `bits`, the others
// one bit fewer; the shifted state plus the matching delta is the next state.
struct EncoderEntry {
    int16_t threshold = 0;
    int16_t bits = 0;
    int16_t deltaHigh = 0;
    int16_t deltaLow = 0;
};

// True when the frequencies fill exactly `states` states.
bool fillsStates(const uint16_t* freq, int symbols, int states);

// Build decoder tables of `states` entries; frequencies must fill the states exactly. A value
// table's next states are numbered from `firstState`, its place in storage it shares with
// other tables.
void buildSymbolTable(const uint16_t* freq, int symbols, int states, SymbolEntry* table);
void buildValueTable(const uint16_t* freq, int symbols, int states, const uint8_t* extraBits,
                     const int32_t* base, uint16_t firstState, ValueEntry* table);
void buildEncoderTable(const uint16_t* freq, int symbols, int states, EncoderEntry* table);

// Scales symbol counts to frequencies that fill `states` exactly, every used symbol keeping at
// least one state, choosing the rounding that costs the fewest coded bits.
void normalizeCounts(const uint32_t* counts, int symbols, int states, uint16_t* freq);

inline uint8_t decodeSymbol(uint32_t& state, const SymbolEntry* table, BitReader& in) {
    const SymbolEntry e = table[state];
    state = e.delta + uint32_t(in.pull(e.bits));
    return e.symbol;
}

inline int32_t decodeValue(uint32_t& state, const ValueEntry* table, BitReader& in) {
    const ValueEntry e = table[state];
    const uint64_t bits = in.pull(e.totalBits);
    const uint64_t stateBits = bits >> e.extraBits;
    state = e.delta + uint32_t(stateBits);
    return e.base + int32_t(bits - (stateBits << e.extraBits));
}

inline void encodeSymbol(uint32_t& state, const EncoderEntry& e, BitWriter& out) {
    const bool high = int(state) >= e.threshold;
    const int bits = high ? e.bits : e.bits - 1;
    out.push(state & ((1u << bits) - 1), bits);
    state = uint32_t((high ? e.deltaHigh : e.deltaLow) + int(state >> bits));
}

} // namespace lumera::Fse
