#pragma once

#include <QString>

namespace lumera {

namespace FolderPath {

// The path made absolute (against the current folder), standardized ("." and ".." removed,
// repeated slashes joined) and with symbolic links resolved: the longest existing leading
// part becomes its real path and the missing trailing parts follow it. Never fails. Two
// paths naming the same existing item give the same text, so a prefix test on canonical
// paths tells whether an item lies inside a folder.
QString canonical(const QString& path);

} // namespace FolderPath

} // namespace lumera
