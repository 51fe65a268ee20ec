#include "Library/Compression/LzfseEncoder.h"

#include "Library/Compression/LzfseBlockEncoder.h"
#include "Library/Compression/LzfseFormat.h"
#include "Library/Compression/LzfseParser.h"
#include "Library/Compression/LzvnEncoder.h"

#include <algorithm>
#include <cstring>

namespace lumera::LzfseEncoder {

namespace {

using namespace LzfseFormat;

// Below this size LZVN does better than the tables of a compressed block cost.
constexpr size_t kLzvnThreshold = 4096;
// Below this size nothing is worth compressing.
constexpr size_t kMinCompressible = 8;
// Positions are 32-bit inside the match finder: longer inputs are parsed in pieces.
constexpr size_t kParsePiece = size_t(1) << 30;

// Matches for compressed blocks: anywhere in the window, 4 bytes or more (a 4-byte match only
// when near, since a far distance costs more bits than its literals), searched no further once
// 96 bytes long.
constexpr LzfseParser::Rules kRules{uint32_t(kMaxDValue), 4, 1 << 12, 96};

void put32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

void putRaw(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    while (size > 0) {
        const size_t piece = std::min<size_t>(size, 0xffffffffu);
        put32(out, kUncompressedMagic);
        put32(out, uint32_t(piece));
        out.insert(out.end(), src, src + piece);
        src += piece;
        size -= piece;
    }
}

void putLzvn(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    std::vector<uint8_t> payload;
    LzvnEncoder::encode(src, size, payload);
    if (payload.size() >= size) {
        putRaw(src, size, out);
        return;
    }
    put32(out, kLzvnMagic);
    put32(out, uint32_t(size));
    put32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

void putCompressed(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    LzfseBlockEncoder blocks(out);
    for (size_t done = 0; done < size;) {
        const uint8_t* piece = src + done;
        const size_t pieceSize = std::min(size - done, kParsePiece);
        LzfseParser parser(piece, pieceSize, kRules);
        LzfseParser::Sequence s;
        while (parser.next(s))
            blocks.add(piece + s.start, s.literals, s.length, s.distance);
        blocks.add(piece + parser.anchor(), uint32_t(pieceSize - parser.anchor()), 0, 0);
        done += pieceSize;
    }
    blocks.finish();
}

} // namespace

bool encode(const uint8_t* src, size_t size, std::vector<uint8_t>& stream) {
    if (size >= kLzvnThreshold) {
        putCompressed(src, size, stream);
    } else if (size >= kMinCompressible) {
        putLzvn(src, size, stream);
    } else if (size > 0) {
        putRaw(src, size, stream);
    }
    put32(stream, kEndOfStreamMagic);
    return true;
}

} // namespace lumera::LzfseEncoder
