/*
 * Carries Qt byte arrays to and from a codec that works on raw pointers: `compress` copies out of
 * a vector the encoder fills, while `decompress` lets the decoder write straight into the result
 * through an adaptor.
 */
#include "Library/Compression/Lzfse.h"

#include "Library/Compression/LzfseDecoder.h"
#include "Library/Compression/LzfseEncoder.h"

namespace lumera::Lzfse {

namespace {

class ByteArrayOutput : public LzfseOutput {
public:
    explicit ByteArrayOutput(QByteArray& bytes) : bytes_(bytes) {}

    // The pointer holds only until the array is next resized.
    uint8_t* reserve(size_t bytes) override {
        if (bytes > size_t(std::numeric_limits<qsizetype>::max())) return nullptr;
        bytes_.resize(qsizetype(bytes));
        return reinterpret_cast<uint8_t*>(bytes_.data());
    }

private:
    QByteArray& bytes_;
};

} // namespace

std::optional<QByteArray> compress(QByteArrayView input) {
    std::vector<uint8_t> stream;
    if (!LzfseEncoder::encode(reinterpret_cast<const uint8_t*>(input.data()), size_t(input.size()),
                              stream)) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(stream.data()), qsizetype(stream.size()));
}

std::optional<QByteArray> decompress(QByteArrayView input, qsizetype limit) {
    // Cast to size_t, a limit of -1 would become the largest size there is, and so no limit.
    if (limit < 0) return std::nullopt;
    QByteArray bytes;
    ByteArrayOutput output(bytes);
    const std::optional<size_t> size =
        LzfseDecoder::decode(reinterpret_cast<const uint8_t*>(input.data()), size_t(input.size()),
                             size_t(limit), output);
    if (!size) return std::nullopt;
    // Cuts the array from the size last reserved to the size decoded.
    bytes.resize(qsizetype(*size));
    return bytes;
}

} // namespace lumera::Lzfse
