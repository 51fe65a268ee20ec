#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/SourceRecord.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <string_view>

namespace lumera {

// Where a document came from.
struct Source {
    enum class Kind { selection, file, web, paste, research };

    Kind kind = Kind::file;
    std::optional<QString> app;  // captured/pasted from, or the writer's display name
    std::optional<QUrl> url;     // the file of a file import, the page of web text
    std::optional<bool> partial; // holds only part of its source
    std::optional<SourceRecord> record;

    bool isPartial() const { return partial.value_or(false); }

    static std::optional<Kind> kindFromString(std::string_view text);
    static std::string_view toString(Kind kind);

    friend bool operator==(const Source&, const Source&) = default;
};

template <> struct JsonCodec<Source::Kind> {
    static Json encode(const Source::Kind& value);
    static Source::Kind decode(const Json& value);
};
template <> struct JsonCodec<Source> {
    static Json encode(const Source& value);
    static Source decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Source> {
    std::size_t operator()(const lumera::Source& value) const noexcept {
        return lumera::Hashing::of(value.kind, value.app, value.url, value.partial, value.record);
    }
};
