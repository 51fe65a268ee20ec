#include "Platform/FileManager.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

void moveItem(const QString& from, const QString& to) {
    // RENAME_NOREPLACE: a move never overwrites what is already there.
    if (::renameat2(AT_FDCWD, from.toLocal8Bit().constData(), AT_FDCWD,
                    to.toLocal8Bit().constData(), RENAME_NOREPLACE) != 0)
        fail("moved", from, errno);
}

void copyFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::copy_file(fsPath(from), fsPath(to), std::filesystem::copy_options::none,
                               error);
    if (error) fail("copied", from, error.value());
}

void removeItem(const QString& path) {
    std::error_code error;
    std::filesystem::remove_all(fsPath(path), error);
    if (error) fail("removed", path, error.value());
}

} // namespace lumera::FileManager
