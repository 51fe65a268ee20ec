// Feeds arbitrary bytes to the LZFSE decoder (which must refuse or stay within its limit and
// its buffers), then checks that compressing the same bytes gives a stream that decodes back
// to them.

#include "Library/Compression/Lzfse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Small enough that the fuzzer can hit it with short streams.
constexpr qsizetype kLimit = 1 << 20;

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<QByteArray> decoded = lumera::Lzfse::decompress(input, kLimit);
    if (decoded) require(decoded->size() <= kLimit);

    const std::optional<QByteArray> stream = lumera::Lzfse::compress(input);
    require(stream.has_value());
    const std::optional<QByteArray> back = lumera::Lzfse::decompress(*stream, input.size());
    require(back.has_value() && *back == input);
    // One byte short of the original size is refused.
    if (size > 0) require(!lumera::Lzfse::decompress(*stream, input.size() - 1));
    return 0;
}
