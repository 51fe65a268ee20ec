#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>

namespace lumera {

// Which lines of which file of a linked folder a passage or a citation covers.
struct FolderLines {
    QString folder;  // the linked folder's path
    QString path;    // the file's path inside it, components joined with "/"
    qint64 from = 1; // first line, counted from 1
    qint64 to = 1;   // last line, inclusive

    // "docs/intro.md:3-9", or "docs/intro.md:3" for one line.
    QString label() const;

    friend bool operator==(const FolderLines&, const FolderLines&) = default;
};

template <> struct JsonCodec<FolderLines> {
    static Json encode(const FolderLines& value);
    static FolderLines decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::FolderLines> {
    std::size_t operator()(const lumera::FolderLines& value) const noexcept {
        return lumera::Hashing::of(value.folder, value.path, value.from, value.to);
    }
};
