#pragma once

// Encodes a small input as the payload of one bvxn block.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumera::LzvnEncoder {

// Appends the opcodes for `size` bytes at src, end-of-stream opcode included, to `out`.
void encode(const uint8_t* src, size_t size, std::vector<uint8_t>& out);

} // namespace lumera::LzvnEncoder
