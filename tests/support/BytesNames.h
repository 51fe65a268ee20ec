#pragma once

// Files and folders under names whose bytes need not be UTF-8. QTemporaryDir removes what it
// holds by the names as Qt decodes them, and so cannot remove these: they go with this.

#include "Platform/FileName.h"

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumera::test {

class BytesNames {
public:
    BytesNames() = default;
    BytesNames(const BytesNames&) = delete;
    BytesNames& operator=(const BytesNames&) = delete;
    ~BytesNames() {
        for (auto made = made_.rbegin(); made != made_.rend(); ++made)
            if (::unlink(made->constData()) != 0) ::rmdir(made->constData());
    }

    // The file `name` inside `folder` holding `bytes`, by a name that keeps its bytes.
    QString file(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
        const QByteArray path = FileName::encoded(folder) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << path.constData();
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
            ::close(fd);
            made_.push_back(path);
        }
        return FileName::decoded(path);
    }

    QString folder(const QString& folder, const QByteArray& name) {
        const QByteArray path = FileName::encoded(folder) + '/' + name;
        EXPECT_EQ(::mkdir(path.constData(), 0700), 0) << path.constData();
        made_.push_back(path);
        return FileName::decoded(path);
    }

private:
    std::vector<QByteArray> made_;
};

} // namespace lumera::test
