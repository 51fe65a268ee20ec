#pragma once

// Decodes a whole LZFSE stream: blocks of any kind in any order up to the end-of-stream block.
// Works on raw bytes so that it can run without Qt.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumera {

// Storage the decoder fills; it asks once, for the output the stream declares plus
// kSpareBytes, and never beyond the caller's limit plus kSpareBytes.
class LzfseOutput {
public:
    virtual ~LzfseOutput() = default;
    // Room for at least `bytes` bytes; nullptr on failure.
    virtual uint8_t* reserve(size_t bytes) = 0;
};

namespace LzfseDecoder {

// Room the block decoders may write into past the last byte of output.
constexpr size_t kSpareBytes = 32;

// Decodes `size` bytes at src; returns how many bytes of output there are, or nullopt when the
// stream is truncated or corrupt or its output would pass `limit`.
std::optional<size_t> decode(const uint8_t* src, size_t size, size_t limit, LzfseOutput& output);

} // namespace LzfseDecoder

} // namespace lumera
