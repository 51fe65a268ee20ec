/*
 * Writes text to a freshly made file with a random name and ties the file's life to the object,
 * unlinking it in the destructor. A separate sweep deletes files left behind by processes that
 * never got that far.
 */
#include "Quiz/PrivateFile.h"

#include "Platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {

namespace {

[[noreturn]] void fail(const QString& folder) {
    char buffer[256];
    throw Error(QStringLiteral("Can't write a private file in %1: %2")
                    .arg(folder, QString::fromLocal8Bit(strerror_r(errno, buffer, sizeof buffer)))
                    .toStdString());
}

} // namespace

PrivateFile::PrivateFile(const QString& folder, const QString& prefix, const QByteArray& contents) {
    QByteArray pattern = (folder + '/' + prefix + QStringLiteral("-XXXXXX")).toLocal8Bit();
    // mkostemp makes the file 0600 and fails rather than open anything that already exists.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) fail(folder);
    // mkostemp has replaced the six X's in pattern, so this is the real name, which the destructor
    // unlinks.
    path_ = QString::fromLocal8Bit(pattern);
    qsizetype done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.constData() + done, std::size_t(contents.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close and unlink may change errno, which fail reads for its message. The file is
            // unlinked here because the destructor does not run when the constructor throws.
            int saved = errno;
            ::close(fd);
            ::unlink(pattern.constData());
            errno = saved;
            fail(folder);
        }
        done += n;
    }
    ::close(fd);
}

int PrivateFile::sweep(const QString& folder, const QString& prefix, std::chrono::seconds age) {
    // With the prefix "ask" this matches "ask-a1B2c3" but not "ask-notes-a1B2c3" or
    // "ask-a1B2c3.txt".
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                  QStringLiteral("-[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    int removed = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.match(file.fileName()).hasMatch()) continue;
        struct stat info {};
        const QByteArray path = QFile::encodeName(file.filePath());
        // lstat looks at a symbolic link itself, so a link is skipped whatever the owner and age
        // of its target.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        if (QDateTime::fromSecsSinceEpoch(info.st_mtime, Qt::UTC) > before) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

PrivateFile::~PrivateFile() {
    ::unlink(path_.toLocal8Bit().constData());
}

} // namespace lumera
