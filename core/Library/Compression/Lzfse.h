#pragma once

// LZFSE streams: the compressed form of stored document bodies.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace lumera::Lzfse {

// One LZFSE stream holding `input`: LZVN for small inputs, compressed blocks for larger ones,
// raw where that is smaller. Every input has one.
std::optional<QByteArray> compress(QByteArrayView input);

// The bytes a stream holds; nullopt when the stream is truncated or corrupt or would decode to
// more than `limit` bytes. Never allocates much more than `limit`. Bytes after the
// end-of-stream block are not read.
std::optional<QByteArray> decompress(QByteArrayView input, qsizetype limit);

} // namespace lumera::Lzfse
