/*
 * Turns a document into JSON, stored plain or LZFSE-compressed, and turns stored bytes back into a
 * document. Writing picks the encoding and takes a SHA-256 of the uncompressed JSON, so the digest
 * does not depend on which encoding won. Reading goes by the encoding number kept with the bytes,
 * and accepts the result only if its blocks hash to the value the caller passes.
 */
#include "Library/Store/DocumentBody.h"

#include "Library/Compression/Lzfse.h"

#include <QCryptographicHash>
#include <future>
#include <tuple>

namespace lumera {

namespace {

// The JSON as it is, or compressed when that is smaller.
std::pair<DocumentBody::Encoding, QByteArray> smallestOf(QByteArrayView json) {
    // JSON of 1024 bytes skips the compressor; at 1025 it is tried, and a failed or equally long
    // result still falls through to plain JSON.
    if (json.size() >= DocumentBody::compressionThreshold) {
        std::optional<QByteArray> compressed = Lzfse::compress(json);
        if (compressed && compressed->size() < json.size())
            return {DocumentBody::Encoding::lzfseJSON, std::move(*compressed)};
    }
    return {DocumentBody::Encoding::json, json.toByteArray()};
}

} // namespace

DocumentBody::Bytes::Bytes(QByteArrayView json, std::optional<QByteArray> known) {
    // The JSON outlives the task: it is only read, and waited for below.
    std::future<QByteArray> digested;
    // Below 256 KiB the task is deferred: it runs on this thread, inside get(), after the
    // compression.
    if (!known)
        digested =
            std::async(json.size() >= concurrentBytes ? std::launch::async : std::launch::deferred,
                       [json] { return digestOf(json); });
    std::tie(encoding, data) = smallestOf(json);
    digest = known ? std::move(*known) : digested.get();
}

DocumentBody::Blocks::Blocks(const Document& document, std::optional<QString> known,
                             std::optional<BlockCounts> counted)
    : counts(counted ? std::move(*counted) : BlockCounts(document)),
      blocksHash(known ? std::move(*known) : document.blocksHash()) {}

// The string lives only inside the lambda, so Bytes must own its data by the time it returns.
DocumentBody::DocumentBody(const Document& document)
    : blocks(document), bytes([&document] {
          const std::string json = document.toJson();
          return Bytes(QByteArrayView(json.data(), qsizetype(json.size())), std::nullopt);
      }()) {}

std::optional<Document> DocumentBody::read(std::int64_t encoding,
                                           const std::optional<QByteArray>& data,
                                           const QString& blocksHash, QByteArray* json) {
    if (!data) return std::nullopt;
    QByteArray text;
    if (encoding == std::int64_t(Encoding::json)) {
        // Plain data is measured directly; compressed data has the same limit passed to the
        // decompressor, since its stored size says little about its decoded size.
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
        // Filled only once every check has passed: after a failed read the caller's array is
        // unchanged.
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
