#pragma once

#include <QString>
#include <optional>

namespace lumera {

namespace FolderPath {

// A leading "~" or "~name" replaced by that user's home folder ($HOME for "~"); any other path,
// and a "~name" of no known user, unchanged.
QString expandingTilde(const QString& path);

// realpath(3): the absolute path with every link resolved; none when an item on it is missing
// or cannot be looked at.
std::optional<QString> realPath(const QString& path);

// The path made absolute (against the current folder) and standardized lexically: "." and
// ".." removed, repeated and trailing slashes dropped. Links are left as they are.
QString standardized(const QString& path);

// A leading "~" expanded, then the path made absolute (against the current folder), standardized ("." and ".." removed,
// repeated slashes joined) and with symbolic links resolved: the longest existing leading
// part becomes its real path and the missing trailing parts follow it. Never fails. Two
// paths naming the same existing item give the same text, so a prefix test on canonical
// paths tells whether an item lies inside a folder.
QString canonical(const QString& path);

} // namespace FolderPath

} // namespace lumera
