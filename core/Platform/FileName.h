#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace lumera {

// File names are bytes, most of them UTF-8 but not all. A name is held in a QString that gives
// its bytes back: each byte that is not part of UTF-8 is kept as one of the code points U+DC80
// to U+DCFF, lone halves of a surrogate pair that no decoded text holds. Qt's own decoding
// turns such a byte into U+FFFD, and the file can no longer be opened by its name.
namespace FileName {

// The name of `bytes`, every byte kept.
QString decoded(const QByteArray& bytes);

// The bytes of a name made by `decoded`; UTF-8 for any other text.
QByteArray encoded(const QString& name);

// The name as the reader sees it: each byte that is not UTF-8 shown as U+FFFD.
QString shown(const QString& name);

// The command line after the program's name, every byte kept.
QStringList arguments(int argc, const char* const* argv);

// The working folder, every byte kept; empty when it cannot be told.
QString currentFolder();

// A file address that keeps every byte of `path` (an absolute path) when written out as text,
// and the path of a file address, every byte kept.
QUrl url(const QString& path);
QString path(const QUrl& url);

} // namespace FileName

} // namespace lumera
