/*
 * Login start has no stored flag: the desktop file at entryPath() is the whole state, so
 * isEnabled() looks for it, enable() writes it and disable() deletes it.
 */
#include "platform/LoginItem.h"

#include "Platform/AppIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumera::LoginItem {

QString entryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not absolute either, so it takes the
    // same fallback as a relative value.
    if (!QDir::isAbsolutePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("autostart/") + AppIdentity::current().bundleID() +
                                 QStringLiteral(".desktop"));
}

bool isEnabled() { return QFile::exists(entryPath()); }

QString quotedForExec(const QString& program) {
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%'; // a field code otherwise
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

bool enable(const QString& program) {
    const QString path = entryPath();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the entry at commit, so a failed write
    // leaves an earlier entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\nNoDisplay=true\n")
                              .arg(AppIdentity::current().name(), quotedForExec(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool disable() {
    const QString path = entryPath();
    // An entry that is already gone counts as success.
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace lumera::LoginItem
