#include "Library/Store/DocumentBody.h"

#include "Library/Compression/Lzfse.h"

#include <QCryptographicHash>
#include <future>

namespace lumera {

DocumentBody::DocumentBody(const Document& document) : DocumentBody(document, document.toJson()) {}

DocumentBody::DocumentBody(const Document& document, const std::string& json,
                           std::optional<QByteArray> known) {
    const QByteArrayView bytes(json.data(), qsizetype(json.size()));
    if (bytes.size() < concurrentBytes) {
        counts = BlockCounts(document);
        blocksHash = document.blocksHash();
        digest = known ? std::move(*known) : digestOf(bytes);
        store(bytes);
        return;
    }
    // Each of these reads the whole of a long document: they run side by side. The document
    // and its JSON are only read, and both outlive the tasks.
    auto hashed = std::async(std::launch::async, [&document] { return document.blocksHash(); });
    auto counted = std::async(std::launch::async, [&document] { return BlockCounts(document); });
    std::future<QByteArray> digested;
    if (!known) digested = std::async(std::launch::async, [bytes] { return digestOf(bytes); });
    store(bytes);
    digest = known ? std::move(*known) : digested.get();
    blocksHash = hashed.get();
    counts = counted.get();
}

void DocumentBody::store(QByteArrayView bytes) {
    if (bytes.size() >= compressionThreshold) {
        std::optional<QByteArray> compressed = Lzfse::compress(bytes);
        if (compressed && compressed->size() < bytes.size()) {
            encoding = Encoding::lzfseJSON;
            data = std::move(*compressed);
            return;
        }
    }
    data = bytes.toByteArray();
}

std::optional<Document>
DocumentBody::read(std::int64_t encoding, const std::optional<QByteArray>& data,
                   const QString& blocksHash, QByteArray* json) {
    if (!data) return std::nullopt;
    QByteArray text;
    if (encoding == std::int64_t(Encoding::json)) {
        if (data->size() > maxJsonBytes) return std::nullopt;
        text = *data;
    } else if (encoding == std::int64_t(Encoding::lzfseJSON)) {
        std::optional<QByteArray> decompressed = Lzfse::decompress(*data, maxJsonBytes);
        if (!decompressed) return std::nullopt;
        text = std::move(*decompressed);
    } else {
        return std::nullopt;
    }
    try {
        Document document = Document::fromJson(std::string_view(text.constData(), text.size()));
        if (document.blocksHash() != blocksHash) return std::nullopt;
        if (json) *json = std::move(text);
        return document;
    } catch (const std::exception&) {
        // Any failure to decode, whatever its kind, makes the body unreadable.
        return std::nullopt;
    }
}

QByteArray DocumentBody::digestOf(QByteArrayView json) {
    return QCryptographicHash::hash(json, QCryptographicHash::Sha256);
}

} // namespace lumera
