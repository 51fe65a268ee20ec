#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/SourceRecord.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// What a file source knew of its file when the page was written, so that a later look
// can tell whether the cited lines have changed.
struct CitedFile {
    SourceRecord record;             // the file's stamp then
    std::vector<QString> lines;      // the cited lines as they read then, one per line
    qint64 places = 1;               // at how many places of the file those lines stood
    std::optional<QString> original; // the folder file this one stood in for, if any

    friend bool operator==(const CitedFile&, const CitedFile&) = default;
};

template <> struct JsonCodec<CitedFile> {
    static Json encode(const CitedFile& value);
    static CitedFile decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::CitedFile> {
    std::size_t operator()(const lumera::CitedFile& value) const noexcept {
        return lumera::Hashing::of(value.record, value.lines, value.places, value.original);
    }
};
