#pragma once

#include "Platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace lumera {

// A file that a page cites inside the folder it was written in. Cited paths come from what
// the model wrote, so a path only counts when its canonical form stays inside the folder's,
// and the file is opened without following any link, held whole only up to `maxBytes`.
struct CitedFolderFile {
    static constexpr qint64 maxBytes = 64 * 1024 * 1024;
    // The most of one line a scan holds; a longer line is cut there and ends in U+FFFD.
    static constexpr qsizetype longestLine = 1024 * 1024;

    QString folder;   // canonical
    QString relative; // below `folder`, links resolved

    QString path() const { return folder + u'/' + relative; }

    // The file at the stored `path` joined onto `folder`; none when it leads out of the
    // folder or names the folder itself.
    static std::optional<CitedFolderFile> under(const QString& folder, const QString& path);
    // The same for an absolute path against a folder already in canonical form.
    static std::optional<QString> relativeTo(const QString& canonicalFolder,
                                             const QString& absolutePath);

    // Not open for anything but a regular file reached without a link.
    FileDescriptor open() const;
    // The whole contents of the open file; none past `most` bytes or on a read error.
    static std::optional<QByteArray> read(int fd, qint64 most = maxBytes);
    // The SHA-256 of the open file from its start, read in pieces whatever its size, in hex
    // as source records keep it; none on a read error.
    static std::optional<QString> hash(int fd);
    // The same reading, handing each line to `line` as it passes (numbered from 0 and split
    // as SourceLines splits a held file), in the memory of one piece and one line whatever
    // the file's size.
    static std::optional<QString> scan(int fd,
                                       const std::function<void(const QString&, qint64)>& line);
};

} // namespace lumera
