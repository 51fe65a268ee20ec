#include "platform/DesktopEntry.h"

#include "Platform/AppIdentity.h"
#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumera::DesktopEntry {

namespace {

constexpr const char* shippedEntry = ":/lumera.desktop";
constexpr const char* databaseTool = "update-desktop-database";
constexpr QStringView shippedProgram = u"lumera";

QString applicationsFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data))
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("applications"));
}

QString current(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString entryPath() {
    return QDir(applicationsFolder()).filePath(AppIdentity::current().bundleID() + QStringLiteral(".desktop"));
}

QString text(const QString& program) {
    QStringList lines = current(QString::fromLatin1(shippedEntry)).split(u'\n');
    bool inMain = false;
    for (QString& line : lines) {
        if (line.startsWith(u'['))
            inMain = line == u"[Desktop Entry]";
        if (line.startsWith(u"Exec=")) {
            QString rest = line.mid(5);
            if (rest.startsWith(shippedProgram))
                rest = LoginItem::quotedForExec(program) + rest.mid(shippedProgram.size());
            line = QStringLiteral("Exec=") + rest;
        } else if (inMain && line.startsWith(u"Name=")) {
            line = QStringLiteral("Name=") + AppIdentity::current().name();
        }
    }
    return lines.join(u'\n');
}

Installed install(const QString& program) {
    const QString path = entryPath();
    const QString wanted = text(program);
    if (wanted.isEmpty())
        return Installed::failed;
    if (current(path) == wanted)
        return Installed::unchanged;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Installed::failed;
    file.write(wanted.toUtf8());
    if (!file.commit())
        return Installed::failed;
    // The database maps the scheme and the types to the entry; it is read again in the
    // background, and a desktop without the tool reads the folder itself.
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(databaseTool));
    if (!tool.isEmpty())
        QProcess::startDetached(tool, {applicationsFolder()});
    return Installed::written;
}

} // namespace lumera::DesktopEntry
