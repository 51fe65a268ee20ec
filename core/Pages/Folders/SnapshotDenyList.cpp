#include "Pages/Folders/SnapshotDenyList.h"

#include <QList>
#include <algorithm>

namespace lumera::SnapshotDenyList {

bool deniesFolder(QStringView lowerName) {
    return std::find(folders.begin(), folders.end(), lowerName) != folders.end();
}

bool denies(QStringView path) {
    const QString lower = path.toString().toLower();
    const QList<QStringView> pieces = QStringView(lower).split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return false;
    // The last piece is the file's own name, never taken for a folder.
    if (std::any_of(pieces.begin(), pieces.end() - 1, deniesFolder)) return true;
    return std::any_of(files.begin(), files.end(),
                       [&](QStringView pattern) { return matches(pieces.back(), pattern); });
}

bool matches(QStringView name, QStringView pattern) {
    const QList<QStringView> pieces = pattern.split(u'*');
    if (pieces.size() == 1) return name == pattern;
    qsizetype together = 0;
    for (QStringView piece : pieces)
        together += piece.size();
    if (!name.startsWith(pieces.front()) || name.size() < together) return false;
    QStringView rest = name.mid(pieces.front().size());
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces[i].isEmpty()) continue;
        const qsizetype at = rest.indexOf(pieces[i]);
        if (at < 0) return false;
        rest = rest.mid(at + pieces[i].size());
    }
    return rest.endsWith(pieces.back());
}

} // namespace lumera::SnapshotDenyList
