#pragma once

#include <QString>
#include <optional>

namespace lumera {

// A path's size and modification time as stat reports them, following links.
struct FileStat {
    qint64 size = 0;
    double modified = 0; // seconds since 1970-01-01 UTC, nanoseconds as the fraction

    // None when stat fails.
    static std::optional<FileStat> of(const QString& path);
    // The same for a file already open, so that what is stat'ed is what is read.
    static std::optional<FileStat> of(int fd);

    // Whether a folder, or a regular file, stands at the path (links followed). The name's
    // bytes are kept, where QFileInfo would lose those that are not UTF-8.
    static bool isFolder(const QString& path);
    static bool isFile(const QString& path);

    // Whether the item is gone for good rather than out of reach. Only "no such item" counts
    // as gone, and not while the removable volume it lived on is unplugged.
    static bool isMissing(const QString& path);

    // The mount point that a path under a removable-media parent lives on ("/media/<user>/
    // <volume>", "/run/media/<user>/<volume>", "/mnt/<volume>"); none for any other path.
    static std::optional<QString> removableVolume(const QString& path);

    friend bool operator==(const FileStat&, const FileStat&) = default;
};

} // namespace lumera
