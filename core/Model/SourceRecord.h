#pragma once

#include "Model/Date.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <optional>

namespace lumera {

// The stamp of a source file taken when it was imported, by which a changed file is known.
struct SourceRecord {
    Date at;                        // when the stamp was taken
    std::optional<qint64> size;     // bytes
    std::optional<double> modified; // seconds since 1970-01-01 UTC, nanoseconds as fraction
    std::optional<QString> hash;    // SHA-256 of the bytes, lower-case hexadecimal

    // The stamp of the file now, with all four fields; none when it cannot be stat'ed or read,
    // or is no regular file.
    static std::optional<SourceRecord> file(const QString& path, Date at);
    // The SHA-256 of the file's bytes as 64 lower-case hex digits; none when unreadable or no
    // regular file.
    static std::optional<QString> hashOf(const QString& path);

    friend bool operator==(const SourceRecord&, const SourceRecord&) = default;
};

template <> struct JsonCodec<SourceRecord> {
    static Json encode(const SourceRecord& value);
    static SourceRecord decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::SourceRecord> {
    std::size_t operator()(const lumera::SourceRecord& value) const noexcept {
        return lumera::Hashing::of(value.at, value.size, value.modified, value.hash);
    }
};
