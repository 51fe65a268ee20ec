#include "Platform/NoLinkFile.h"

#include "Platform/FileName.h"
#include "Platform/OutsideFile.h"

#include <QStringList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace lumera::NoLinkFile {

namespace {

// Non-blocking, so that a pipe or device planted under a file's name cannot hold a reader.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;

// openat2 with the given resolve rules; none with errno ENOSYS where the kernel (or a
// sandbox) lacks the call.
int openat2(int at, const QByteArray& path, int flags, unsigned long long resolve) {
    open_how how{};
    how.flags = unsigned(readFlags | flags);
    how.resolve = resolve;
    long fd;
    do
        fd = ::syscall(SYS_openat2, at, path.constData(), &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    return int(fd);
}

// Each folder on the way is opened on its own without following a link, so no component
// can be one; the last is opened with `flags`.
FileDescriptor byComponents(int at, const QStringList& components, int flags) {
    FileDescriptor folder;
    int current = at;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QByteArray name = FileName::encoded(components[i]);
        const bool last = i + 1 == components.size();
        const int how = last ? readFlags | flags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        FileDescriptor next(::openat(current, name.constData(), how));
        if (!next.isOpen()) return {};
        if (last) return next;
        folder = std::move(next);
        current = folder.get();
    }
    return {};
}

bool isRegular(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool liesWithin(const QString& path, const QString& folder) {
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

FileDescriptor open(const QString& path, int flags) {
    if (!path.startsWith(u'/')) return {};
    const QByteArray bytes = FileName::encoded(path);
    const int fd = openat2(AT_FDCWD, bytes, flags, RESOLVE_NO_SYMLINKS);
    if (fd >= 0 || errno != ENOSYS) return FileDescriptor(fd);
    FileDescriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty()) return FileDescriptor(::open("/", readFlags | flags));
    if (components.contains(u"..") || components.contains(u".") || !root.isOpen()) return {};
    return byComponents(root.get(), components, flags);
}

bool isInside(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(u'/')) return false;
    for (const QString& component : relative.split(u'/'))
        if (component.isEmpty() || component == u"." || component == u"..") return false;
    return true;
}

FileDescriptor openInsideByComponents(int folderFd, const QString& relative) {
    if (!isInside(relative)) return {};
    return byComponents(folderFd, relative.split(u'/'), 0);
}

FileDescriptor openInside(const QString& folder, const QString& relative) {
    if (!isInside(relative)) return {};
    const FileDescriptor root = open(folder, O_DIRECTORY);
    if (!root.isOpen()) return {};
    FileDescriptor file(
        openat2(root.get(), FileName::encoded(relative), 0, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS));
    if (!file.isOpen() && errno == ENOSYS) file = openInsideByComponents(root.get(), relative);
    if (!file.isOpen() || !isRegular(file.get())) return {};
    // The resolve rules already keep the open inside; the real paths say so once more, in
    // case a mount or a rename moved what the folder's descriptor stands for.
    const std::optional<QString> folderPath = realPath(root.get());
    const std::optional<QString> filePath = realPath(file.get());
    if (!folderPath || !filePath || !liesWithin(*filePath, *folderPath)) return {};
    return file;
}

FileDescriptor openFolderInside(int folderFd, const QString& relative) {
    if (!isInside(relative)) return {};
    FileDescriptor folder(openat2(folderFd, FileName::encoded(relative), O_DIRECTORY,
                                  RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS));
    if (!folder.isOpen() && errno == ENOSYS)
        folder = byComponents(folderFd, relative.split(u'/'), O_DIRECTORY);
    return folder;
}

std::optional<QString> realPath(int fd) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || std::size_t(length) == sizeof target || target[0] != '/')
        return std::nullopt;
    return FileName::decoded(QByteArray(target, qsizetype(length)));
}

std::optional<QByteArray> readAll(int fd, qint64 maxBytes) {
    std::variant<QByteArray, OutsideFile::Refusal> read = OutsideFile::read(fd, maxBytes);
    if (QByteArray* bytes = std::get_if<QByteArray>(&read)) return std::move(*bytes);
    return std::nullopt;
}

} // namespace lumera::NoLinkFile
