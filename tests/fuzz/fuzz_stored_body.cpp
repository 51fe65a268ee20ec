// A stored body row as a damaged or hostile library file may hold it: the first byte is the
// encoding, the next 64 the row's blocks hash, the rest the data. A row reads back as the
// document it names or not at all, within the read's memory bound, and what it reads stores
// again and reads back equal.
#include "Library/Store/DocumentBody.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lumera;

namespace {

constexpr std::size_t hashLength = 64;

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + hashLength || size > 256 * 1024) return 0;
    const std::int64_t encoding = data[0] % 3; // 2 is no encoding
    const QString blocksHash =
        QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(hashLength));
    const QByteArray body(reinterpret_cast<const char*>(data + 1 + hashLength),
                          qsizetype(size - 1 - hashLength));
    const std::optional<Document> document = DocumentBody::read(encoding, body, blocksHash);
    if (!document) return 0;
    require(document->blocksHash() == blocksHash);
    const DocumentBody stored(*document);
    require(stored.blocks.blocksHash == blocksHash);
    const std::optional<Document> back = DocumentBody::read(
        std::int64_t(stored.bytes.encoding), stored.bytes.data, stored.blocks.blocksHash);
    require(back && *back == *document);
    return 0;
}
