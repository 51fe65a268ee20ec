#pragma once

// Encodes a whole LZFSE stream: small inputs as one LZVN block (or raw when tiny), larger ones
// as compressed blocks, each stored raw instead when that is smaller.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumera::LzfseEncoder {

// Appends the stream for `size` bytes at src to `stream`; false when the input is too large.
bool encode(const uint8_t* src, size_t size, std::vector<uint8_t>& stream);

} // namespace lumera::LzfseEncoder
