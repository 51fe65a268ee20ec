#pragma once

// Gathers literal runs and matches into compressed blocks and writes each one as a bvx2 block,
// or as a raw block when that is smaller.

#include "Library/Compression/FseTables.h"
#include "Library/Compression/LzfseBlockHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumera {

class LzfseBlockEncoder {
public:
    explicit LzfseBlockEncoder(std::vector<uint8_t>& out);

    // Literals [literals, literals + count), which continue the bytes added so far, then a
    // match of `length` at `distance` (none when length is 0).
    void add(const uint8_t* literals, uint32_t count, uint32_t length, uint32_t distance);
    // Writes the block still being gathered.
    void finish() { flush(); }

private:
    struct Lmd {
        uint32_t l;
        uint32_t m;
        uint32_t d; // 0: the distance before it again
    };

    void push(uint32_t l, uint32_t m, uint32_t d);
    void flush();
    // Returns the bits the literals will take.
    double chooseTables(LzfseBlockHeader& header);
    void encodeLiterals(LzfseBlockHeader& header);
    void encodeLmds(LzfseBlockHeader& header);
    void writeRaw();
    void clear();

    std::vector<uint8_t>& out_;
    const uint8_t* blockStart_ = nullptr; // first input byte of the block being gathered
    size_t blockBytes_ = 0;
    uint32_t blockDistance_ = 0; // the distance a repeat in this block stands for
    std::vector<uint8_t> literals_;
    std::vector<Lmd> lmds_;
    std::vector<uint8_t> payload_;
    Fse::EncoderEntry literalCoder_[LzfseFormat::kLiteralSymbols];
    Fse::EncoderEntry lCoder_[LzfseFormat::kLSymbols];
    Fse::EncoderEntry mCoder_[LzfseFormat::kMSymbols];
    Fse::EncoderEntry dCoder_[LzfseFormat::kDSymbols];
};

} // namespace lumera
