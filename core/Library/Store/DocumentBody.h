#pragma once

#include "Model/BlockCounts.h"
#include "Model/Document.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace lumera {

// The stored form of one document: its JSON, compressed when that is worth it, with the facts
// that the document's row keeps beside it.
struct DocumentBody {
    // Raw values are what "document_bodies.encoding" holds.
    enum class Encoding { json = 0, lzfseJSON = 1 };

    // Shorter JSON is stored as it is: a stream header costs more than it would save.
    static constexpr qsizetype compressionThreshold = 1025;
    // No stored body reads back larger than this: a damaged or hostile library file must not
    // be able to make a read allocate without bound.
    static constexpr qsizetype maxJsonBytes = qsizetype(256) * 1024 * 1024;

    Encoding encoding = Encoding::json;
    QByteArray data;
    BlockCounts counts;
    QString blocksHash;
    // SHA-256 of the document's JSON: tells on the next save whether anything but the reading
    // place changed.
    QByteArray digest;

    // Encodes the document; throws what the JSON encoder throws.
    explicit DocumentBody(const Document& document);
    // The same, from JSON already encoded from `document`, and its digest when known.
    DocumentBody(const Document& document, const std::string& json,
                 std::optional<QByteArray> digest = std::nullopt);

    // The document a stored row holds; none when the data is NULL, the encoding unknown, the
    // stream damaged or too large, the JSON does not decode, or the blocks do not hash to the
    // row's `blocksHash` (damage that still decodes). `json` receives the JSON read.
    static std::optional<Document> read(std::int64_t encoding, const std::optional<QByteArray>& data,
                                        const QString& blocksHash, QByteArray* json = nullptr);
    static QByteArray digestOf(QByteArrayView json);

    // From this much JSON up, the pieces of a body are made on threads of their own.
    static constexpr qsizetype concurrentBytes = qsizetype(256) * 1024;

private:
    // Keeps the JSON as it is or compressed, whichever is smaller.
    void store(QByteArrayView bytes);
};

} // namespace lumera
