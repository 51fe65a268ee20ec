#include "Platform/Modules.h"

#include <QFileInfo>
#include <QLibrary>

namespace lumera {

QStringList Modules::places(const char* fileName, const char* builtAt) {
    // The program's own file, whichever program links the module's user; no application
    // object is needed for it.
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QStringList found;
    if (!folder.isEmpty()) found << folder + u'/' + QLatin1String(fileName);
    if (builtAt && *builtAt && !found.contains(QString::fromUtf8(builtAt))) found << QString::fromUtf8(builtAt);
    return found;
}

void* Modules::entry(const char* fileName, const char* builtAt, const char* symbol, QString& error) {
    error.clear();
    const QStringList tried = places(fileName, builtAt);
    for (const QString& place : tried) {
        if (!QFileInfo(place).isFile()) continue;
        // Never unloaded: what the module made lives as long as the process.
        QLibrary library(place);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (void* found = reinterpret_cast<void*>(library.resolve(symbol))) return found;
        error += place + QStringLiteral(": ") + library.errorString() + u' ';
    }
    if (error.isEmpty()) error = QStringLiteral("not found in ") + tried.join(QStringLiteral(", "));
    return nullptr;
}

} // namespace lumera
