#include "Platform/FileManager.h"

#include "Platform/FileDescriptor.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera::FileManager {

namespace {

[[noreturn]] void fail(const char* what, const QString& path, int error) {
    throw FileSystemError(QStringLiteral("“%1” couldn’t be %2: %3")
                              .arg(QFileInfo(path).fileName(), QString::fromUtf8(what),
                                   QString::fromLocal8Bit(std::strerror(error)))
                              .toStdString());
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace

bool exists(const QString& path) {
    struct stat info;
    return ::lstat(path.toLocal8Bit().constData(), &info) == 0;
}

void createFolder(const QString& path, std::optional<unsigned> mode) {
    std::error_code error;
    bool made = std::filesystem::create_directories(fsPath(path), error);
    if (error) fail("created", path, error.value());
    if (made && mode && ::chmod(path.toLocal8Bit().constData(), *mode) != 0)
        fail("created", path, errno);
}

void narrow(const QString& path, unsigned mode) {
    const QByteArray name = path.toLocal8Bit();
    struct stat info;
    if (::lstat(name.constData(), &info) != 0) {
        if (errno == ENOENT) return;
        fail("read", path, errno);
    }
    if (S_ISLNK(info.st_mode)) return;
    const mode_t bits = info.st_mode & 07777;
    if ((bits & ~mode_t(mode)) == 0) return;
    // Gone meanwhile (another program's copy renamed or pruned): nothing is left to narrow.
    if (::chmod(name.constData(), bits & mode_t(mode)) != 0 && errno != ENOENT)
        fail("protected", path, errno);
}

namespace {

// Another program may add, rename and remove entries while the folder is walked: what is
// gone by the time it is reached is passed by.
void narrowInside(const QString& folder) {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(fsPath(folder), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::file_status status = it->symlink_status(error);
        if (error.value() == ENOENT) {
            error.clear();
            continue;
        }
        if (error) break;
        const QString item = QString::fromStdString(it->path().string());
        if (std::filesystem::is_directory(status)) {
            narrow(item, privateFolderMode);
            narrowInside(item);
        } else if (std::filesystem::is_regular_file(status)) {
            narrow(item, privateFileMode);
        }
    }
    if (error && error.value() != ENOENT) fail("protected", folder, error.value());
}

} // namespace

void narrowTree(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        narrow(path, privateFileMode);
        return;
    }
    narrow(path, privateFolderMode);
    narrowInside(path);
}

void createPrivateFile(const QString& path) {
    const int file = ::open(path.toLocal8Bit().constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, privateFileMode);
    if (file >= 0) {
        ::close(file);
        return;
    }
    if (errno != EEXIST) fail("created", path, errno);
}

namespace {

FileDescriptor lockedFolder(const QString& path, int operation) {
    FileDescriptor folder(
        ::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return {};
    while (::flock(folder.get(), operation) != 0)
        if (errno != EINTR) return {};
    return folder;
}

} // namespace

FileDescriptor lockFolder(const QString& path) {
    return lockedFolder(path, LOCK_EX);
}

FileDescriptor shareFolder(const QString& path) {
    return lockedFolder(path, LOCK_SH);
}

FileDescriptor lockFolderIfFree(const QString& path) {
    return lockedFolder(path, LOCK_EX | LOCK_NB);
}

void moveItem(const QString& from, const QString& to) {
    if (!moveItemIfFree(from, to)) fail("moved", from, EEXIST);
}

bool moveItemIfFree(const QString& from, const QString& to) {
    // RENAME_NOREPLACE: a move never overwrites what is already there.
    if (::renameat2(AT_FDCWD, from.toLocal8Bit().constData(), AT_FDCWD,
                    to.toLocal8Bit().constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return false;
    fail("moved", from, errno);
}

void copyFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::copy_file(fsPath(from), fsPath(to), std::filesystem::copy_options::none,
                               error);
    if (error) fail("copied", from, error.value());
}

void replaceFile(const QString& from, const QString& to) {
    {
        const FileDescriptor file(
            ::open(from.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!file.isOpen()) fail("moved", from, errno);
        if (::fsync(file.get()) != 0) fail("moved", from, errno);
    }
    if (::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) != 0)
        fail("moved", from, errno);
    // The rename itself lasts once the folder is on the disk.
    const FileDescriptor folder(::open(QFileInfo(to).absolutePath().toLocal8Bit().constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) ::fsync(folder.get());
}

void removeItem(const QString& path) {
    std::error_code error;
    std::filesystem::remove_all(fsPath(path), error);
    if (error) fail("removed", path, error.value());
}

} // namespace lumera::FileManager
