#pragma once

#include "Platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumera {

// Opening files that a link must not redirect. A path is checked and then opened; a link
// swapped in between would otherwise lead the read anywhere, so every open here refuses
// links in every component, and files inside a folder are also held to that folder.
namespace NoLinkFile {

// Opens an absolute path read-only when none of its components is a link; `flags` are
// added (O_DIRECTORY for a folder). Not open for a relative path or any failure.
FileDescriptor open(const QString& path, int flags = 0);

// Whether `relative` names something strictly inside a folder: not empty, not absolute,
// no empty, "." or ".." components.
bool isInside(const QString& relative);

// Opens the regular file at `relative` inside the folder at `folder` (an absolute path
// without links): no component may be a link or lead out of the folder, and the opened
// file's real path must lie inside the folder's. Not open otherwise.
FileDescriptor openInside(const QString& folder, const QString& relative);

// The same walk without openat2, one component at a time, for kernels that lack it.
FileDescriptor openInsideByComponents(int folderFd, const QString& relative);

// Opens the folder at `relative` inside the folder open as `folderFd`, by the same rules as
// openInside: no component may be a link or lead out of it. Not open otherwise.
FileDescriptor openFolderInside(int folderFd, const QString& relative);

// The real path of an open descriptor, as the kernel names it; none when unknown.
std::optional<QString> realPath(int fd);

// The whole contents of the regular file open as `fd`, when it holds at most `maxBytes`;
// none for anything else, a file that grows past the limit while read included.
std::optional<QByteArray> readAll(int fd, qint64 maxBytes);

} // namespace NoLinkFile

} // namespace lumera
