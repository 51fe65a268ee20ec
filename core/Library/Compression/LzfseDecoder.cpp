/*
 * Decodes a whole LZFSE stream in two passes over its blocks. The first adds up the output sizes
 * that the blocks declare, so the buffer is reserved once and an output beyond the limit is
 * refused before that. The second picks a decoder by each block's magic and writes through a
 * shared Sink, which tracks how much of the declared size is used. Success needs an end-of-stream
 * block; bytes after it are not looked at.
 */
#include "Library/Compression/LzfseDecoder.h"

#include "Library/Compression/LzfseBlockDecoder.h"
#include "Library/Compression/LzfseFormat.h"
#include "Library/Compression/LzvnDecoder.h"

#include <cstring>
#include <memory>

namespace lumera::LzfseDecoder {

namespace {

using namespace LzfseFormat;

// Wide copies may write up to kCopySlack bytes past a block's end, and for the last block that
// falls in the spare bytes decode reserves.
static_assert(kSpareBytes >= LzfseCopy::kCopySlack);

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The output, made once at the size the blocks declare; each block takes its room from it.
class Sink {
public:
    // Borrows the buffer and does not free it. The capacity leaves out the spare bytes, so they
    // never count as output.
    Sink(uint8_t* base, size_t capacity) : base_(base), capacity_(capacity) {}

    // Whether `bytes` more bytes of output fit.
    bool expect(size_t bytes) const { return bytes <= capacity_ - size_; }

    uint8_t* begin() const { return base_; }
    uint8_t* end() const { return base_ + size_; }
    size_t size() const { return size_; }
    // Call it after expect has accepted the same count: that keeps size_ within capacity_, without
    // which the subtraction in expect would wrap.
    void advance(size_t bytes) { size_ += bytes; }

private:
    uint8_t* base_;
    size_t capacity_;
    size_t size_ = 0;
};

// The output the blocks before the end-of-stream block declare, from their fixed parts alone;
// nullopt when a block is unknown or cut short, or the output would pass `limit`. Decoding
// then checks each block against what it declared.
std::optional<size_t> declaredSize(const uint8_t* src, size_t size, size_t limit) {
    using LzfseBlockHeaderCoding::Extent;
    const uint8_t* const end = src + size;
    size_t total = 0;
    // Four bytes are needed to load a magic.
    while (end - src >= 4) {
        const size_t left = size_t(end - src);
        std::optional<Extent> extent;
        switch (load32(src)) {
        case kEndOfStreamMagic:
            return total;
        case kUncompressedMagic:
            // A header cut short leaves extent empty, which the check after the switch turns into
            // a failure.
            if (left >= size_t(kUncompressedHeaderSize)) {
                extent =
                    Extent{load32(src + 4), kUncompressedHeaderSize + uint64_t(load32(src + 4))};
            }
            break;
        case kLzvnMagic:
            if (left >= size_t(kLzvnHeaderSize)) {
                extent = Extent{load32(src + 4), kLzvnHeaderSize + uint64_t(load32(src + 8))};
            }
            break;
        case kCompressedV1Magic:
            extent = LzfseBlockHeaderCoding::extentV1(src, left);
            break;
        case kCompressedV2Magic:
            extent = LzfseBlockHeaderCoding::extentV2(src, left);
            break;
        default:
            return std::nullopt;
        }
        // Total never passes limit, so the subtraction cannot wrap: with a limit of 100 and a
        // total of 60, a block declaring 41 is refused. The check of storedBytes keeps src from
        // stepping beyond end.
        if (!extent || extent->storedBytes > left || extent->rawBytes > limit - total) {
            return std::nullopt;
        }
        total += extent->rawBytes;
        src += extent->storedBytes;
    }
    return std::nullopt; // no end-of-stream block
}

// Each returns the input bytes the block took, or 0 when it is corrupt.
size_t uncompressedBlock(const uint8_t* src, size_t left, Sink& sink) {
    if (left < size_t(kUncompressedHeaderSize)) return 0;
    const uint32_t raw = load32(src + 4);
    // The length check above has to come first, or left minus the header size could wrap to a huge
    // value.
    if (raw > left - kUncompressedHeaderSize || !sink.expect(raw)) return 0;
    std::memcpy(sink.end(), src + kUncompressedHeaderSize, raw);
    sink.advance(raw);
    // Counts the header too, so an empty block still returns nonzero and is not taken for a
    // corrupt one.
    return kUncompressedHeaderSize + size_t(raw);
}

size_t lzvnBlock(const uint8_t* src, size_t left, Sink& sink) {
    if (left < size_t(kLzvnHeaderSize)) return 0;
    const uint32_t raw = load32(src + 4);
    const uint32_t payload = load32(src + 8);
    if (payload > left - kLzvnHeaderSize || !sink.expect(raw)) return 0;
    uint8_t* at = sink.end();
    // The decoder gets the start of the whole output besides the range to fill. The sink advances
    // only after success.
    if (!LzvnDecoder::decode(src + kLzvnHeaderSize, payload, sink.begin(), at, at + raw)) return 0;
    sink.advance(raw);
    return kLzvnHeaderSize + size_t(payload);
}

size_t compressedBlock(const std::optional<LzfseBlockHeader>& header, const uint8_t* src,
                       size_t left, Sink& sink, std::unique_ptr<LzfseBlockDecoder>& decoder) {
    // An empty header means that readV1 or readV2 refused it, and it ends here as a corrupt block.
    if (!header || !sink.expect(header->rawBytes)) return 0;
    // The decoder holds its tables and literal buffer inside itself, so it is created on the heap
    // once and reused for later blocks.
    if (!decoder) decoder = std::make_unique<LzfseBlockDecoder>();
    uint8_t* at = sink.end();
    const size_t taken =
        decoder->decode(*header, {src, left}, {sink.begin(), at, at + header->rawBytes});
    if (taken != 0) sink.advance(header->rawBytes);
    return taken;
}

} // namespace

// Returns the number of bytes written, which is 0 for a stream holding just the end-of-stream
// block. After a failure in the second pass the buffer may already hold output of earlier blocks.
std::optional<size_t> decode(const uint8_t* src, size_t size, size_t limit, LzfseOutput& output) {
    const std::optional<size_t> total = declaredSize(src, size, limit);
    if (!total) return std::nullopt;
    uint8_t* const base = output.reserve(*total + kSpareBytes);
    if (base == nullptr) return std::nullopt;
    Sink sink(base, *total);
    std::unique_ptr<LzfseBlockDecoder> decoder; // made on the first compressed block
    const uint8_t* const end = src + size;
    while (end - src >= 4) {
        const size_t left = size_t(end - src);
        size_t taken = 0;
        switch (load32(src)) {
        case kEndOfStreamMagic:
            return sink.size();
        case kUncompressedMagic:
            taken = uncompressedBlock(src, left, sink);
            break;
        case kLzvnMagic:
            taken = lzvnBlock(src, left, sink);
            break;
        case kCompressedV1Magic:
            taken = compressedBlock(LzfseBlockHeaderCoding::readV1(src, left), src, left, sink,
                                    decoder);
            break;
        case kCompressedV2Magic:
            taken = compressedBlock(LzfseBlockHeaderCoding::readV2(src, left), src, left, sink,
                                    decoder);
            break;
        default:
            return std::nullopt;
        }
        // Zero stands for a corrupt block, and going on with it would read the same magic forever.
        if (taken == 0) return std::nullopt;
        src += taken;
    }
    return std::nullopt; // no end-of-stream block
}

} // namespace lumera::LzfseDecoder
