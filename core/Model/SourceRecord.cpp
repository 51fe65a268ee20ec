#include "Model/SourceRecord.h"

#include "Platform/FileStat.h"

#include <QCryptographicHash>
#include <QFile>

namespace lumera {

std::optional<SourceRecord> SourceRecord::file(const QString& path, Date at) {
    const std::optional<FileStat> stat = FileStat::of(path);
    if (!stat) return std::nullopt;
    std::optional<QString> digest = hashOf(path);
    if (!digest) return std::nullopt;
    return SourceRecord{at, stat->size, stat->modified, std::move(digest)};
}

std::optional<QString> SourceRecord::hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read in pieces: the digest is the same as over the whole file, without holding it.
    QCryptographicHash hasher(QCryptographicHash::Sha256);
    if (!hasher.addData(&file) || file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromLatin1(hasher.result().toHex());
}

Json JsonCodec<SourceRecord>::encode(const SourceRecord& value) {
    Json object = Json::object();
    JsonCoding::put(object, "at", value.at);
    JsonCoding::putOptional(object, "size", value.size);
    JsonCoding::putOptional(object, "modified", value.modified);
    JsonCoding::putOptional(object, "hash", value.hash);
    return object;
}

SourceRecord JsonCodec<SourceRecord>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a source record");
    return {JsonCoding::required<Date>(value, "at"), JsonCoding::optional<qint64>(value, "size"),
            JsonCoding::optional<double>(value, "modified"),
            JsonCoding::optional<QString>(value, "hash")};
}

} // namespace lumera
