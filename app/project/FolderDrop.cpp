#include "project/FolderDrop.h"

#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "project/ProjectPageHost.h"

#include <QMetaObject>
#include <QMimeData>
#include <QPointer>

namespace lumera::FolderDrop {

Landing landing(const QUrl& url, bool isDirectory) {
    if (!url.isLocalFile()) return Landing::ignore;
    return isDirectory ? Landing::link : Landing::import;
}

QStringList rowLines(const QMimeData& mime) {
    if (!mime.hasFormat(QString::fromLatin1(rowsType))) return {};
    return QString::fromUtf8(mime.data(QString::fromLatin1(rowsType)))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool accepts(const QMimeData& mime, bool fromThisApplication) {
    if (mime.hasFormat(QString::fromLatin1(rowsType))) return fromThisApplication;
    return mime.hasUrls();
}

bool land(const QMimeData& mime, bool fromThisApplication, ProjectPageHost& host,
          const QUuid& project, const std::optional<QUuid>& folder) {
    if (!accepts(mime, fromThisApplication)) return false;
    QPointer<ProjectPageHost> to(&host);
    const auto later = [&host](auto step) {
        QMetaObject::invokeMethod(&host, std::move(step), Qt::QueuedConnection);
    };
    // A dragged row also carries its source file for the file manager: it moves, and the
    // file is not imported again.
    if (mime.hasFormat(QString::fromLatin1(rowsType))) {
        const QStringList lines = rowLines(mime);
        later([to, lines, project, folder] {
            if (to && !lines.isEmpty()) to->moveRows(lines, project, folder);
        });
        return true;
    }
    for (const QUrl& url : mime.urls()) {
        // A location whose kind cannot be read counts as a file.
        const bool directory = url.isLocalFile() && FileStat::isFolder(FileName::path(url));
        switch (landing(url, directory)) {
        case Landing::ignore: break;
        case Landing::import:
            later([to, path = FileName::path(url), project, folder] {
                if (to) to->importFile(path, project, folder);
            });
            break;
        case Landing::link:
            later([to, url, project] {
                if (to) to->dropOnProject(url, project);
            });
            break;
        }
    }
    return true;
}

} // namespace lumera::FolderDrop
