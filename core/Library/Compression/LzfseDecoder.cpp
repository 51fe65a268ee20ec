#include "Library/Compression/LzfseDecoder.h"

#include "Library/Compression/LzfseBlockDecoder.h"
#include "Library/Compression/LzfseFormat.h"
#include "Library/Compression/LzvnDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumera::LzfseDecoder {

namespace {

using namespace LzfseFormat;

static_assert(kSpareBytes >= LzfseCopy::kCopySlack);

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The output so far and its growth, which never trusts a declared size past the limit.
class Sink {
public:
    Sink(size_t limit, LzfseOutput& output) : limit_(limit), output_(output) {}

    // Makes room for `bytes` more bytes of output; false past the limit.
    bool expect(size_t bytes) {
        if (bytes > limit_ - size_) return false;
        const size_t needed = size_ + bytes;
        if (needed > capacity_ || base_ == nullptr) {
            // Grow geometrically, so that many small blocks cost linear time.
            const size_t grown = std::max(needed, std::min(limit_, capacity_ * 2));
            base_ = output_.reserve(grown + kSpareBytes);
            if (base_ == nullptr) return false;
            capacity_ = grown;
        }
        return true;
    }

    uint8_t* begin() const { return base_; }
    uint8_t* end() const { return base_ + size_; }
    size_t size() const { return size_; }
    void advance(size_t bytes) { size_ += bytes; }

private:
    size_t limit_;
    LzfseOutput& output_;
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Each returns the input bytes the block took, or 0 when it is corrupt.
size_t uncompressedBlock(const uint8_t* src, size_t left, Sink& sink) {
    if (left < size_t(kUncompressedHeaderSize)) return 0;
    const uint32_t raw = load32(src + 4);
    if (raw > left - kUncompressedHeaderSize || !sink.expect(raw)) return 0;
    std::memcpy(sink.end(), src + kUncompressedHeaderSize, raw);
    sink.advance(raw);
    return kUncompressedHeaderSize + size_t(raw);
}

size_t lzvnBlock(const uint8_t* src, size_t left, Sink& sink) {
    if (left < size_t(kLzvnHeaderSize)) return 0;
    const uint32_t raw = load32(src + 4);
    const uint32_t payload = load32(src + 8);
    if (payload > left - kLzvnHeaderSize || !sink.expect(raw)) return 0;
    uint8_t* at = sink.end();
    if (!LzvnDecoder::decode(src + kLzvnHeaderSize, payload, sink.begin(), at, at + raw)) return 0;
    sink.advance(raw);
    return kLzvnHeaderSize + size_t(payload);
}

size_t compressedBlock(const std::optional<LzfseBlockHeader>& header, const uint8_t* src,
                       size_t left, Sink& sink, std::unique_ptr<LzfseBlockDecoder>& decoder) {
    if (!header || !sink.expect(header->rawBytes)) return 0;
    if (!decoder) decoder = std::make_unique<LzfseBlockDecoder>();
    uint8_t* at = sink.end();
    const size_t taken =
        decoder->decode(*header, {src, left}, {sink.begin(), at, at + header->rawBytes});
    if (taken != 0) sink.advance(header->rawBytes);
    return taken;
}

} // namespace

std::optional<size_t> decode(const uint8_t* src, size_t size, size_t limit, LzfseOutput& output) {
    Sink sink(limit, output);
    if (!sink.expect(0)) return std::nullopt;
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
        if (taken == 0) return std::nullopt;
        src += taken;
    }
    return std::nullopt; // no end-of-stream block
}

} // namespace lumera::LzfseDecoder
