#include "Library/Compression/FseTables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>

namespace lumera::Fse {

namespace {

// The shift k that puts f << k in [states, 2 * states).
int shiftFor(int f, int states) {
    return std::countl_zero(uint32_t(f)) - std::countl_zero(uint32_t(states));
}

// The state a decoder reaches from the j-th state of a symbol of frequency f, before the bits
// it reads are added, and how many bits it reads.
struct Step {
    int bits;
    int delta;
};

Step stepFor(int f, int j, int states) {
    const int k = shiftFor(f, states);
    const int j0 = ((2 * states) >> k) - f;
    if (j < j0) return {k, ((f + j) << k) - states};
    return {k - 1, (j - j0) << (k - 1)};
}

} // namespace

bool fillsStates(const uint16_t* freq, int symbols, int states) {
    int sum = 0;
    for (int i = 0; i < symbols; ++i)
        sum += freq[i];
    return sum == states;
}

void buildSymbolTable(const uint16_t* freq, int symbols, int states, SymbolEntry* table) {
    for (int i = 0; i < symbols; ++i) {
        for (int j = 0; j < freq[i]; ++j) {
            const Step s = stepFor(freq[i], j, states);
            *table++ = {uint8_t(s.bits), uint8_t(i), uint16_t(s.delta)};
        }
    }
}

void buildValueTable(const uint16_t* freq, int symbols, int states, const uint8_t* extraBits,
                     const int32_t* base, uint16_t firstState, ValueEntry* table) {
    for (int i = 0; i < symbols; ++i) {
        for (int j = 0; j < freq[i]; ++j) {
            const Step s = stepFor(freq[i], j, states);
            *table++ = {uint8_t(s.bits + extraBits[i]), extraBits[i],
                        uint16_t(firstState + s.delta), base[i]};
        }
    }
}

void buildEncoderTable(const uint16_t* freq, int symbols, int states, EncoderEntry* table) {
    int offset = 0;
    for (int i = 0; i < symbols; ++i) {
        const int f = freq[i];
        if (f == 0) {
            table[i] = {};
            continue;
        }
        const int k = shiftFor(f, states);
        EncoderEntry& e = table[i];
        e.threshold = int16_t((f << k) - states);
        e.bits = int16_t(k);
        e.deltaHigh = int16_t(offset - f + (states >> k));
        // A symbol owning every state never takes the low branch.
        e.deltaLow = k == 0 ? e.deltaHigh : int16_t(offset - f + (states >> (k - 1)));
        offset += f;
    }
}

namespace {

// Coded bits saved by giving a symbol of `count` uses one more state than f.
double gainOfOneMore(uint32_t count, int f) {
    return count * std::log2(double(f + 1) / f);
}

// Moves the frequencies by `difference` states in total, one state at a time, each time where
// it gains the most coded bits (or loses the fewest).
void settleDifference(const uint32_t* counts, int symbols, int difference, uint16_t* freq) {
    const int step = difference > 0 ? 1 : -1;
    auto worth = [&](int i) {
        return step > 0 ? gainOfOneMore(counts[i], freq[i])
                        : -gainOfOneMore(counts[i], freq[i] - 1);
    };
    std::priority_queue<std::pair<double, int>> candidates;
    for (int i = 0; i < symbols; ++i) {
        if (counts[i] != 0 && (step > 0 || freq[i] > 1)) candidates.push({worth(i), i});
    }
    while (difference != 0 && !candidates.empty()) {
        const int i = candidates.top().second;
        candidates.pop();
        freq[i] = uint16_t(freq[i] + step);
        difference -= step;
        if (step > 0 || freq[i] > 1) candidates.push({worth(i), i});
    }
}

} // namespace

void normalizeCounts(const uint32_t* counts, int symbols, int states, uint16_t* freq) {
    uint64_t total = 0;
    for (int i = 0; i < symbols; ++i)
        total += counts[i];
    int used = 0;
    for (int i = 0; i < symbols; ++i) {
        freq[i] = 0;
        if (counts[i] == 0) continue;
        const uint64_t scaled = (uint64_t(counts[i]) * states * 2 + total) / (2 * total);
        freq[i] = uint16_t(scaled == 0 ? 1 : scaled);
        used += freq[i];
    }
    if (total == 0) {
        // An empty stream still needs a table that fills the states.
        freq[0] = uint16_t(states);
        return;
    }
    settleDifference(counts, symbols, states - used, freq);
}

} // namespace lumera::Fse
