#include "platform/DesktopEntry.h"

#include "Platform/AppIdentity.h"
#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace lumera::DesktopEntry {

namespace {

constexpr const char* shippedEntry = ":/lumera.desktop";
constexpr const char* databaseTool = "update-desktop-database";
constexpr QStringView shippedProgram = u"lumera";
constexpr QStringView defaultsGroup = u"[Default Applications]";
constexpr QStringView schemeKey = u"x-scheme-handler/lumera";

QString applicationsFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data))
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("applications"));
}

QString defaultsPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("mimeapps.list"));
}

QString current(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces the file at once; a link to it, as a reader's kept configuration may be, stays.
bool replace(const QString& path, const QString& text) {
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    QDir().mkpath(QFileInfo(target).path());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// The database maps the scheme and the types to the entry; it is read again in the
// background, and a desktop without the tool reads the folder itself.
void readDatabase() {
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(databaseTool));
    if (!tool.isEmpty())
        QProcess::startDetached(tool, {applicationsFolder()});
}

// A path with none of the characters the entry format reserves stands bare: the plainer
// desktops' tools take the Exec line's first word as it is, quotes and all, and then find no
// program to open links with.
QString execProgram(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%=");
    const bool plain =
        std::none_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); });
    return plain ? program : LoginItem::quotedForExec(program);
}

bool isGroup(QStringView line) {
    return line.trimmed().startsWith(u'[');
}

// The line's key is the scheme's: "key=value", spaces allowed around the "=".
bool isSchemeLine(QStringView line) {
    const qsizetype equals = line.indexOf(u'=');
    return equals > 0 && line.left(equals).trimmed() == schemeKey;
}

} // namespace

QString schemeDefault(const QString& defaults) {
    bool inDefaults = false;
    for (QStringView line : QStringView(defaults).split(u'\n')) {
        if (isGroup(line))
            inDefaults = line.trimmed() == defaultsGroup;
        else if (inDefaults && isSchemeLine(line))
            return line.mid(line.indexOf(u'=') + 1).split(u';').first().trimmed().toString();
    }
    return {};
}

QString withSchemeDefault(const QString& defaults, const QString& entry) {
    const QString named = schemeKey.toString() + u'=' + entry + u';';
    QStringList lines = defaults.split(u'\n');
    // The split leaves an empty last line for a file that ends its last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList written;
    bool inDefaults = false;
    bool placed = false;
    for (const QString& line : lines) {
        if (isGroup(line)) {
            inDefaults = line.trimmed() == defaultsGroup;
            written << line;
            if (inDefaults && !placed) {
                written << named;
                placed = true;
            }
        } else if (!(inDefaults && isSchemeLine(line))) {
            written << line;
        }
    }
    if (!placed) {
        if (!written.isEmpty())
            written << QString();
        written << defaultsGroup.toString() << named;
    }
    return written.join(u'\n') + u'\n';
}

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
                rest = execProgram(program) + rest.mid(shippedProgram.size());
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
    Installed done = Installed::unchanged;
    if (current(path) != wanted) {
        if (!replace(path, wanted))
            return Installed::failed;
        done = Installed::written;
    }
    const QString entry = QFileInfo(path).fileName();
    const QString defaults = current(defaultsPath());
    const bool registered = schemeDefault(defaults) == entry;
    if (!registered && !replace(defaultsPath(), withSchemeDefault(defaults, entry)))
        return Installed::failed;
    if (done == Installed::written || !registered)
        readDatabase();
    return done;
}

} // namespace lumera::DesktopEntry
