#pragma once

// Decodes the payload of one bvx1 or bvx2 block: the FSE-coded literals first, then the
// L, M, D triples that interleave those literals with copies of earlier output.

#include "Library/Compression/FseTables.h"
#include "Library/Compression/LzfseBlockHeader.h"
#include "Library/Compression/LzfseCopy.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumera {

class LzfseBlockDecoder {
public:
    // The block's bytes, from its magic to the end of the input.
    struct Input {
        const uint8_t* block;
        size_t available;
    };
    // Output written so far starts at `begin`; the block fills [at, end) exactly.
    struct Output {
        uint8_t* begin;
        uint8_t* at;
        uint8_t* end;
    };

    // Returns the number of input bytes the block took, or 0 when it is corrupt.
    size_t decode(const LzfseBlockHeader& header, Input input, Output output);

private:
    bool checkHeader(const LzfseBlockHeader& header) const;
    void buildTables(const LzfseBlockHeader& header);
    bool decodeLiterals(const LzfseBlockHeader& header, const uint8_t* block, const uint8_t* start);
    bool decodeMatches(const LzfseBlockHeader& header, const uint8_t* block, const uint8_t* start,
                       Output output);

    std::array<Fse::SymbolEntry, LzfseFormat::kLiteralStates> literalTable_;
    // The L, M and D tables one after another: one base reaches all three, which spares the
    // decoding loop two registers. M and D states are numbered from their table's place.
    static constexpr uint16_t kMTableAt = LzfseFormat::kLStates;
    static constexpr uint16_t kDTableAt = kMTableAt + LzfseFormat::kMStates;
    std::array<Fse::ValueEntry, kDTableAt + LzfseFormat::kDStates> lmdTable_;
    // Literals are decoded four at a time and copied in wide words: room for both overruns.
    std::array<uint8_t, LzfseFormat::kLiteralsPerBlock + 64> literals_{};
};

} // namespace lumera
