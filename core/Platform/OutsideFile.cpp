#include "Platform/OutsideFile.h"

#include "Platform/FileName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace lumera::OutsideFile {

namespace {

bool isRegular(int fd, struct stat& info) {
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

FileDescriptor open(const QString& path) {
    const QByteArray name = FileName::encoded(path);
    struct stat info {};
    // Devices are passed by before they are opened, since opening some acts on them; what
    // counts is what was opened, in case the name was swapped in between.
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || !isRegular(file.get(), info)) return {};
    return file;
}

std::variant<QByteArray, Refusal> read(int fd, qint64 maxBytes) {
    struct stat info {};
    if (!isRegular(fd, info)) return Refusal::unreadable;
    if (info.st_size > maxBytes) return Refusal::tooLarge;
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Refusal::unreadable;
        if (got == 0) return bytes;
        // Its size is only what it was: a file that grows, or one the kernel makes as it is
        // read, is held to the cap by the bytes themselves.
        if (bytes.size() + got > maxBytes) return Refusal::tooLarge;
        bytes.append(buffer, qsizetype(got));
    }
}

std::variant<QByteArray, Refusal> read(const QString& path, qint64 maxBytes) {
    const FileDescriptor file = open(path);
    if (!file.isOpen()) return Refusal::unreadable;
    return read(file.get(), maxBytes);
}

bool isRegularOrAbsent(const QString& path) {
    struct stat info {};
    if (::stat(FileName::encoded(path).constData(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

} // namespace lumera::OutsideFile
