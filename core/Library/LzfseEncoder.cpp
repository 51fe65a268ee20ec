/*
 * Writes bytes as an LZFSE stream without compressing them: one uncompressed block, then the
 * end-of-stream marker.
 */
#include "Library/LzfseEncoder.h"

#include "Library/LzfseFormat.h"

#include <cstring>

namespace lumera::LzfseEncoder {

namespace {

using namespace LzfseFormat;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

bool encode(const uint8_t* src, size_t size, std::vector<uint8_t>& stream) {
    if (size > 0xffffffffu) return false;
    // Empty input yields the 4-byte end marker alone; 3 bytes yield 4 + 4 + 3 + 4 = 15.
    if (size > 0) {
        put32(stream, kUncompressedMagic);
        put32(stream, uint32_t(size));
        stream.insert(stream.end(), src, src + size);
    }
    put32(stream, kEndOfStreamMagic);
    return true;
}

} // namespace lumera::LzfseEncoder
