#include "Platform/FileStat.h"

#include "Platform/FileName.h"

#include <QStringList>
#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace lumera {

namespace {

// Parents under which desktops mount removable drives, as path components; each volume is
// the one component after them.
struct MountParent {
    std::array<const char*, 3> components;
    int count;
    bool perUser; // a user-name component comes before the volume
};
constexpr std::array<MountParent, 3> mountParents{{
    {{"media", nullptr, nullptr}, 1, true},
    {{"run", "media", nullptr}, 2, true},
    {{"mnt", nullptr, nullptr}, 1, false},
}};

std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    if (::stat(FileName::encoded(path).constData(), &info) != 0) return std::nullopt;
    return info;
}

// A mount point left behind by an unplugged drive is an empty folder on the parent's device,
// so a volume is present only when its folder lies on a device of its own.
bool isMountedVolume(const QString& root) {
    const std::optional<struct stat> volume = statOf(root);
    if (!volume || !S_ISDIR(volume->st_mode)) return false;
    const std::optional<struct stat> parent = statOf(root.left(root.lastIndexOf(u'/')));
    return parent && parent->st_dev != volume->st_dev;
}

FileStat fromStat(const struct stat& info) {
    return FileStat{qint64(info.st_size),
                    double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9};
}

} // namespace

std::optional<FileStat> FileStat::of(const QString& path) {
    const std::optional<struct stat> info = statOf(path);
    if (!info) return std::nullopt;
    return fromStat(*info);
}

std::optional<FileStat> FileStat::of(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return fromStat(info);
}

bool FileStat::isFolder(const QString& path) {
    const std::optional<struct stat> info = statOf(path);
    return info && S_ISDIR(info->st_mode);
}

bool FileStat::isFile(const QString& path) {
    const std::optional<struct stat> info = statOf(path);
    return info && S_ISREG(info->st_mode);
}

std::optional<QString> FileStat::removableVolume(const QString& path) {
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const MountParent& parent : mountParents) {
        const int volumeIndex = parent.count + (parent.perUser ? 1 : 0);
        if (parts.size() <= volumeIndex) continue;
        bool matches = true;
        for (int i = 0; i < parent.count; ++i)
            matches = matches && parts[i] == QLatin1String(parent.components[std::size_t(i)]);
        if (matches) return u'/' + parts.mid(0, volumeIndex + 1).join(u'/');
    }
    return std::nullopt;
}

bool FileStat::isMissing(const QString& path) {
    const QByteArray name = FileName::encoded(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) return false;
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) return false;
    if (const std::optional<QString> volume = removableVolume(path))
        return isMountedVolume(*volume);
    return true;
}

} // namespace lumera
