#include "Model/SourceRecord.h"

#include "Platform/FileStat.h"
#include "Platform/OutsideFile.h"

#include <QCryptographicHash>
#include <cerrno>
#include <unistd.h>

namespace lumera {

namespace {

// The digest of the open file, read in pieces: the same as over the whole file, without
// holding it.
std::optional<QString> digestOf(int fd) {
    QCryptographicHash hasher(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return QString::fromLatin1(hasher.result().toHex());
        hasher.addData(QByteArrayView(buffer, qsizetype(got)));
    }
}

} // namespace

// The source is opened once as an outside file, so a pipe or a device left under its name
// holds nothing, and what is stat'ed is what is hashed.
std::optional<SourceRecord> SourceRecord::file(const QString& path, Date at) {
    const FileDescriptor opened = OutsideFile::open(path);
    if (!opened.isOpen()) return std::nullopt;
    const std::optional<FileStat> stat = FileStat::of(opened.get());
    if (!stat) return std::nullopt;
    std::optional<QString> digest = digestOf(opened.get());
    if (!digest) return std::nullopt;
    return SourceRecord{at, stat->size, stat->modified, std::move(digest)};
}

std::optional<QString> SourceRecord::hashOf(const QString& path) {
    const FileDescriptor opened = OutsideFile::open(path);
    if (!opened.isOpen()) return std::nullopt;
    return digestOf(opened.get());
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
