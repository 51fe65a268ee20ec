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
// that the document's row keeps beside it. The two halves are made apart when a save wants the
// facts before the bytes.
struct DocumentBody {
    // Raw values are what "document_bodies.encoding" holds.
    enum class Encoding { json = 0, lzfseJSON = 1 };

    // Shorter JSON is stored as it is: a stream header costs more than it would save.
    static constexpr qsizetype compressionThreshold = 1025;
    // No stored body reads back larger than this: a damaged or hostile library file must not
    // be able to make a read allocate without bound.
    static constexpr qsizetype maxJsonBytes = qsizetype(256) * 1024 * 1024;
    // From this much JSON up, the digest is taken while the bytes are compressed.
    static constexpr qsizetype concurrentBytes = qsizetype(256) * 1024;

    // The JSON as its "document_bodies" row keeps it.
    struct Bytes {
        Encoding encoding = Encoding::json;
        QByteArray data;
        // SHA-256 of the JSON: tells on the next save whether anything but the reading place
        // changed.
        QByteArray digest;

        // Keeps the JSON as it is or compressed, whichever is smaller, and its digest when
        // not given.
        Bytes(QByteArrayView json, std::optional<QByteArray> digest);
    };
    // What the document's row keeps of its blocks.
    struct Blocks {
        BlockCounts counts;
        QString blocksHash;

        // `blocksHash` and `counts`, when given, are the document's own.
        explicit Blocks(const Document& document, std::optional<QString> blocksHash = std::nullopt,
                        std::optional<BlockCounts> counts = std::nullopt);
    };

    Blocks blocks;
    Bytes bytes;

    // Encodes the document; throws what the JSON encoder throws.
    explicit DocumentBody(const Document& document);

    // The document a stored row holds; none when the data is NULL, the encoding unknown, the
    // stream damaged or too large, the JSON does not decode, or the blocks do not hash to the
    // row's `blocksHash` (damage that still decodes). `json` receives the JSON read.
    static std::optional<Document> read(std::int64_t encoding,
                                        const std::optional<QByteArray>& data,
                                        const QString& blocksHash, QByteArray* json = nullptr);
    static QByteArray digestOf(QByteArrayView json);
};

} // namespace lumera
