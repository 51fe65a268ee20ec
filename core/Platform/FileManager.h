#pragma once

#include "Platform/Error.h"
#include "Platform/FileDescriptor.h"

#include <QString>
#include <optional>

namespace lumera {

// A file operation that failed; the sentence names the item and the system's reason.
class FileSystemError : public Error {
public:
    using Error::Error;
};

// The few file operations the store needs, each throwing FileSystemError.
namespace FileManager {

// Makes the folder and any missing parents; an existing folder is fine. `mode` applies to
// the folder itself when it is made.
void createFolder(const QString& path, std::optional<unsigned> mode = std::nullopt);
// Moves an item; never replaces an existing item at the destination.
void moveItem(const QString& from, const QString& to);
// The same, but false when an item is already at the destination.
bool moveItemIfFree(const QString& from, const QString& to);
// Copies a file; never replaces an existing item at the destination.
void copyFile(const QString& from, const QString& to);
// Puts a finished file in place of another in one step: its bytes reach the disk first, so
// that a crash leaves the old file or the new one, never a part of either.
void replaceFile(const QString& from, const QString& to);
// Removes a file, or a folder with everything inside it.
void removeItem(const QString& path);
bool exists(const QString& path);

// Folders and files that hold the reader's library: owner only.
inline constexpr unsigned privateFolderMode = 0700;
inline constexpr unsigned privateFileMode = 0600;
// Takes away the item's permission bits outside `mode` (group and other access); a missing
// item or a link is left alone.
void narrow(const QString& path, unsigned mode);
// The same for a folder and everything inside it: folders to privateFolderMode, files to
// privateFileMode. Links are not followed.
void narrowTree(const QString& path);
// Makes an empty file with privateFileMode unless something is already at the path.
void createPrivateFile(const QString& path);
// An exclusive lock on the folder, held until the value goes; waits while another holds it,
// in this process or another. A folder that cannot be locked gives an empty value.
FileDescriptor lockFolder(const QString& path);
// A shared lock on the folder: any number of holders at once, none while an exclusive one is
// held (it waits for that). A folder that cannot be locked gives an empty value.
FileDescriptor shareFolder(const QString& path);
// The exclusive lock when nobody, here or in another process, holds the folder in any way;
// an empty value, without waiting, otherwise.
FileDescriptor lockFolderIfFree(const QString& path);
// There is no system-wide backup exclusion on Linux; the call stays so callers keep the step.
inline void excludeFromBackups(const QString&) {}

} // namespace FileManager

} // namespace lumera
