/*
 * Writes dragged row ids into a drop payload, reads them back, and decides where a dropped
 * location goes. The ids travel under the application's own type, and carriesRows() guards the
 * reading side.
 */
#include "sidebar/RowDrag.h"

#include "Platform/FileName.h"

#include <QMimeData>

namespace lumera::RowDrag {

QString text(const std::vector<QUuid>& ids) {
    QStringList lines;
    for (const QUuid& id : ids) lines << id.toString(QUuid::WithoutBraces).toUpper();
    return lines.join(QLatin1Char('\n'));
}

QMimeData* payload(const std::vector<QUuid>& ids, const QString& sourceFile) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(mimeType), text(ids).toUtf8());
    // An empty path adds no URLs, so carriesFiles() stays false for such a drag.
    if (!sourceFile.isEmpty()) mime->setUrls({FileName::url(sourceFile)});
    return mime;
}

QStringList rowLines(const QMimeData& mime) {
    if (!carriesRows(mime)) return {};
    return QString::fromUtf8(mime.data(QString::fromLatin1(mimeType)))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool carriesRows(const QMimeData& mime) {
    return mime.hasFormat(QString::fromLatin1(mimeType));
}

bool carriesFiles(const QMimeData& mime) {
    return mime.hasUrls();
}

Landing landing(const QUrl& url, bool isDirectory, bool onFolder) {
    if (!url.isLocalFile()) return Landing::ignore;
    // A directory goes to the project even when dropped on a folder row; only a plain file there
    // is imported.
    if (isDirectory || !onFolder) return Landing::project;
    return Landing::import;
}

} // namespace lumera::RowDrag
