#pragma once

#include "Library/Projects/Project.h"
#include "Pages/Folders/FolderWalk.h"
#include "Platform/CancelToken.h"

#include <QString>
#include <optional>

namespace lumera {

// The checks a folder passes before it is linked to a project. Blocking file-system work:
// callers keep it off the main thread.
namespace FolderCheck {

// The walk of a folder being linked stops after this many files; the folder still links.
inline constexpr qint64 maxFiles = FolderWalk::fileLimit;

// A path as the reader typed or dropped it, trimmed and with "~" expanded, resolved and
// walked. Throws FolderError, or Cancelled when `cancel` is cancelled during the walk.
FolderSource attach(const QString& text, const CancelToken& cancel = CancelToken());

// Why a resolved folder holds too much to be linked (a whole disk, the home folder, a folder
// holding it, its Library); none when it does not.
std::optional<QString> tooBroad(const QString& path, const QString& home);

} // namespace FolderCheck

} // namespace lumera
