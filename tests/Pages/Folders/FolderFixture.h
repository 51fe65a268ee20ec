#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumera::testing {

// A real temporary folder on disk, with helpers to lay out files, folders and links in it.
class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        // The temporary folder may lie behind a link; paths compare resolved.
        root = QFileInfo(temporary.path()).canonicalFilePath();
    }

    QString at(const QString& relative) const { return root + u'/' + relative; }

    void write(const QString& relative, const QByteArray& bytes = "text\n") {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Rewrites the file and moves its time on, as an editor would.
    void edit(const QString& relative, const QByteArray& bytes) {
        write(relative, bytes);
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
    }

    // A file of `size` bytes that takes no room on disk.
    void writeSparse(const QString& relative, qint64 size) {
        write(relative, "");
        ASSERT_TRUE(QFile::resize(at(relative), size));
    }

    void folder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(at(relative))); }

    void link(const QString& relative, const QString& target) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(at(relative)).constData()),
                  0)
            << relative.toStdString();
    }

    QTemporaryDir temporary;
    QString root;
};

} // namespace lumera::testing
