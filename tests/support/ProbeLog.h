#pragma once

#include <QSaveFile>
#include <QStringList>

namespace lumera::test {

// Replaces a window's probe log whole, a line each. The desktop tests read it while the
// window rewrites it every tenth of a second: emptied and then written again, it could be
// read empty.
inline void writeProbeLog(const QString& path, const QStringList& lines) {
    QSaveFile log(path);
    if (!log.open(QIODevice::WriteOnly)) return;
    log.write((lines.join('\n') + '\n').toUtf8());
    log.commit();
}

} // namespace lumera::test
