#pragma once

// Decodes the payload of one bvxn block.

#include <cstddef>
#include <cstdint>

namespace lumera::LzvnDecoder {

// Decodes `size` payload bytes into [at, end), which they must fill exactly, ending with the
// end-of-stream opcode as the payload's last bytes. Matches may reach back to `begin`. The
// buffer has LzfseCopy::kCopySlack spare bytes past `end`. False when the payload is corrupt.
bool decode(const uint8_t* src, size_t size, uint8_t* begin, uint8_t* at, uint8_t* end);

} // namespace lumera::LzvnDecoder
