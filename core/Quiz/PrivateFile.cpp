#include "Quiz/PrivateFile.h"

#include "Platform/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    path_ = QString::fromLocal8Bit(pattern);
    qsizetype done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.constData() + done, std::size_t(contents.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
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

PrivateFile::~PrivateFile() {
    ::unlink(path_.toLocal8Bit().constData());
}

} // namespace lumera
