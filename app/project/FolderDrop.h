#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

class QMimeData;

namespace lumera {

class ProjectPageHost;

// How the project page and its folder rows read a drop. Dropped locations from the file
// manager import files into the target and link folders to the project; rows dragged inside
// the application travel as their ids under a type of its own and move into the target.
// Plain text that happens to hold ids, dropped from another program, never moves anything.
namespace FolderDrop {

inline constexpr char rowsType[] = "application/x-lumera-rows";

// Where one dropped location goes.
enum class Landing {
    ignore, // not a file: a web link changes nothing
    import, // a file: imported into the target folder, or the project's top level
    link,   // a folder: linked to the project, whatever the target folder
};
Landing landing(const QUrl& url, bool isDirectory);

// The non-empty lines of the application's own row payload; empty for any other drop.
QStringList rowLines(const QMimeData& mime);
// Whether a drag is taken: locations from anywhere, rows only from this application.
bool accepts(const QMimeData& mime, bool fromThisApplication);

// Hands the drop to the host: the rows it carries, else each location by itself. Every
// item reaches the host on a turn of the event loop of its own, after the drop has ended,
// so what the host changes never pulls the page from under the drop. Answers whether the
// drop was taken.
bool land(const QMimeData& mime, bool fromThisApplication, ProjectPageHost& host,
          const QUuid& project, const std::optional<QUuid>& folder);

} // namespace FolderDrop

} // namespace lumera
