#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <vector>

class QMimeData;

namespace lumera {

// What a dragged row carries and how a drop on a project or folder row is read.
//
// Rows travel under a type of the application's own: plain text that happens to hold ids,
// dropped from another program, never moves anything. A dragged document also carries its
// source file, so the file manager can take a copy of it.
namespace RowDrag {

inline constexpr char mimeType[] = "application/x-lumera-rows";

// The ids in their 36-character upper-case form, one per line, no line feed after the last.
QString text(const std::vector<QUuid>& ids);
// The payload of dragged rows; `sourceFile` is a local file the document came from.
QMimeData* payload(const std::vector<QUuid>& ids, const QString& sourceFile = {});
// The non-empty lines of the application's own row payload; empty for any other drop.
QStringList rowLines(const QMimeData& mime);
bool carriesRows(const QMimeData& mime);
bool carriesFiles(const QMimeData& mime);

// Where one dropped location goes.
enum class Landing {
    ignore,   // not a file: a web link changes nothing
    import,   // a file dropped on a folder: imported into it
    project,  // a folder (linked to the project), or a file dropped on a project row
};
Landing landing(const QUrl& url, bool isDirectory, bool onFolder);

} // namespace RowDrag

} // namespace lumera
