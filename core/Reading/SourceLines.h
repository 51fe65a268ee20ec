#pragma once

#include <QByteArray>
#include <QStringList>

namespace lumera {

// The lines of a file as they are compared with quotes and shown.
namespace SourceLines {

// Split at every line feed (a carriage return stays on its line), ill-formed UTF-8 replaced by
// U+FFFD; one empty last piece, from a final line feed or no bytes at all, is dropped.
QStringList split(const QByteArray& bytes);

} // namespace SourceLines

} // namespace lumera
