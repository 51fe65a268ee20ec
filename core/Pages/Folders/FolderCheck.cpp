#include "Pages/Folders/FolderCheck.h"

#include "Pages/Folders/FolderError.h"
#include "Pages/Folders/FolderWalk.h"
#include "Pages/Folders/SnapshotDenyList.h"
#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "Platform/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sys/stat.h>

namespace lumera::FolderCheck {

namespace {

const QString wholeDisk = QStringLiteral("This is a whole disk. Choose a folder on it");
const QString homeFolder = QStringLiteral("This is your home folder. Choose a folder inside it");
const QString holdsHome = QStringLiteral("This holds your home folder. Choose a folder inside it");
const QString libraryFolder =
    QStringLiteral("This is your Library folder. Choose a folder inside it");

std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    if (::stat(FileName::encoded(path).constData(), &info) != 0) return std::nullopt;
    return info;
}

// Mount points in /proc/self/mountinfo write blanks, tabs, newlines and backslashes as
// three octal digits after a backslash.
QString unescapedMountPoint(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    return FileName::decoded(bytes);
}

// Whether the path is where a file system is mounted; none when that cannot be told.
std::optional<bool> isVolumeRoot(const QString& path) {
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 4 && unescapedMountPoint(fields[4]) == path) return true;
        }
        return false;
    }
    // Without the mount table, a folder on another device than its parent is a mount point.
    const auto folder = statOf(path);
    const auto parent = statOf(path + QStringLiteral("/.."));
    if (!folder || !parent) return std::nullopt;
    return folder->st_dev != parent->st_dev;
}

// Linking a folder of keys, or one inside it, would hand its other files (ssh config, known
// hosts, cloud config) to the model; the walk's deny list only looks below the linked folder.
bool liesInCredentialFolder(const QString& path) {
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(components.begin(), components.end(), [](const QString& component) {
        return SnapshotDenyList::deniesFolder(component.toLower());
    });
}

} // namespace

std::optional<QString> tooBroad(const QString& path, const QString& home) {
    const QString resolvedHome = FolderPath::realPath(home).value_or(home);
    if (path == u"/" || path == u"/System/Volumes/Data") return wholeDisk;
    if (isVolumeRoot(path).value_or(false)) return wholeDisk;
    if (path == resolvedHome) return homeFolder;
    if (resolvedHome.startsWith(path + u'/')) return holdsHome;
    if (path == resolvedHome + QStringLiteral("/Library")) return libraryFolder;
    return std::nullopt;
}

FolderSource attach(const QString& text, const CancelToken& cancel) {
    const QString trimmed = text.trimmed();
    const QString expanded = FolderPath::expandingTilde(trimmed);
    if (trimmed.contains(QStringLiteral("://")) || !expanded.startsWith(u'/'))
        throw FolderError::notLocal();
    const std::optional<QString> resolved = FolderPath::realPath(expanded);
    if (!resolved)
        throw FileStat::isMissing(expanded) ? FolderError::notFound() : FolderError::notReachable();
    const auto info = statOf(*resolved);
    if (!info || !S_ISDIR(info->st_mode)) throw FolderError::notAFolder();
    if (auto reason = tooBroad(*resolved, QDir::homePath())) throw FolderError::tooBroad(*reason);
    if (liesInCredentialFolder(*resolved)) throw FolderError::notAllowed();

    FolderWalk walk;
    try {
        walk = FolderWalk::walk(*resolved, maxFiles, cancel);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        throw FolderError::notAllowed();
    }
    if (walk.files.empty()) throw FolderError::empty();
    return FolderSource{*resolved, qint64(walk.files.size())};
}

} // namespace lumera::FolderCheck
