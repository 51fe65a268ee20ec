#pragma once

#include "Platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace lumera {

// Files named from outside the app: chosen, dropped, handed over or linked. Any name may
// stand for a pipe, a socket or a device, and a file may grow while it is read. So each is
// opened without waiting (a pipe with no writer would hold its opener for ever), taken only
// when it is a regular file, and read no further than a cap.
namespace OutsideFile {

// Why a read gave no bytes.
enum class Refusal { unreadable, tooLarge };

// Opens `path` read-only without waiting, following links as a file the reader chose may;
// open only when what it reaches is a regular file.
FileDescriptor open(const QString& path);

// The whole regular file open as `fd`, counted as it comes: tooLarge once its size or the
// bytes read pass `maxBytes`, whatever its size said before; unreadable for anything but a
// regular file and for a failed read.
std::variant<QByteArray, Refusal> read(int fd, qint64 maxBytes);

// The same for the file at `path`, opened as `open` does.
std::variant<QByteArray, Refusal> read(const QString& path, qint64 maxBytes);

// Whether nothing stands at `path` or a regular file does (links followed): what a reader
// that opens the path itself, and would wait on a pipe, may be given.
bool isRegularOrAbsent(const QString& path);

} // namespace OutsideFile

} // namespace lumera
