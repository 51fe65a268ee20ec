/*
 * Checks that files and folders are opened without passing through a symbolic link, and that an
 * open inside a folder cannot leave it. The fixture builds a small tree with links leading in and
 * out, a subfolder and a pipe, beside a file that lies outside. Tests open a path, turn the
 * descriptor into its bytes or its real path, and compare that with what is expected, where no
 * value stands for a refusal.
 */
#include "Platform/NoLinkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumera {
namespace {

class NoLinkFileTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        // The system's temporary folder may itself be reached through a link. Without the
        // canonical path even the plain files would be refused, and the expected real paths would
        // not match.
        top = QFileInfo(temporary.path()).canonicalFilePath();
        folder = top + "/linked";
        write("linked/a.txt", "inside");
        write("linked/sub/b.txt", "deeper");
        write("secret.txt", "outside");
        ASSERT_TRUE(QFile::link(top + "/secret.txt", folder + "/out.txt"));
        ASSERT_TRUE(QFile::link(folder + "/a.txt", folder + "/in.txt"));
        ASSERT_TRUE(QFile::link(top, folder + "/up"));
        ASSERT_TRUE(QFile::link(folder + "/sub", folder + "/sublink"));
        // Opening a pipe for reading normally blocks until a writer comes, so a missing
        // non-blocking open would show up as a hanging test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    }

    // The parent folders are made first, so a caller can name a nested file directly. A failed
    // assertion here leaves just this helper, though the test is still marked as failed.
    void write(const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(top + "/" + relative).path());
        QFile file(top + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // No value can mean that the open was refused or that the read failed. The limit of 1024 is
    // far above the few bytes the fixture writes, so the limit is not the cause.
    static std::optional<QByteArray> contents(const FileDescriptor& file) {
        if (!file.isOpen()) return std::nullopt;
        return NoLinkFile::readAll(file.get(), 1024);
    }

    QTemporaryDir temporary;
    QString top;
    QString folder;
};

TEST_F(NoLinkFileTests, RelativePathsThatStayInside) {
    // The rule looks at the text alone, with no file touched. "sub/../a.txt" would end up inside
    // and is still refused, because a ".." component is enough. "...txt" passes since it merely
    // begins with dots.
    const std::vector<std::pair<QString, bool>> cases = {
        {"a.txt", true},     {"sub/b.txt", true},     {"", false},        {"/a.txt", false},
        {"../a.txt", false}, {"sub/../a.txt", false}, {"./a.txt", false}, {"sub//b.txt", false},
        {"sub/", false},     {"..", false},           {"...txt", true}};
    for (const auto& [relative, inside] : cases)
        EXPECT_EQ(NoLinkFile::isInside(relative), inside) << relative.toStdString();
}

// Both ways of opening inside a folder: the kernel's resolve rules and the walk by
// components that stands in for them on older kernels.
TEST_F(NoLinkFileTests, OpensInsideOnlyRegularFilesReachedWithoutLinks) {
    // The walk by components starts from an open folder, while openInside takes the folder's path,
    // so this descriptor serves the second check of each case.
    const FileDescriptor root = NoLinkFile::open(folder, O_DIRECTORY);
    ASSERT_TRUE(root.isOpen());
    const std::vector<std::pair<QString, std::optional<QByteArray>>> cases = {
        {"a.txt", "inside"},
        {"sub/b.txt", "deeper"},
        {"out.txt", std::nullopt},       // a link that leads out
        {"in.txt", std::nullopt},        // a link, even to a file inside
        {"up/secret.txt", std::nullopt}, // a folder link on the way
        {"sublink/b.txt", std::nullopt},
        {"../secret.txt", std::nullopt},
        {"missing.txt", std::nullopt},
        {"sub", std::nullopt},  // a folder
        {"pipe", std::nullopt}, // opened without waiting for a writer, then refused
    };
    for (const auto& [relative, expected] : cases) {
        EXPECT_EQ(contents(NoLinkFile::openInside(folder, relative)), expected)
            << relative.toStdString();
        // Both ways must agree case by case, or what can be opened would depend on the kernel in
        // use.
        EXPECT_EQ(contents(NoLinkFile::openInsideByComponents(root.get(), relative)), expected)
            << relative.toStdString();
    }
}

// The walk of a linked folder opens each folder below it again from the top.
TEST_F(NoLinkFileTests, OpensInsideOnlyFoldersReachedWithoutLinks) {
    ASSERT_TRUE(QDir().mkpath(folder + "/sub/deeper"));
    const FileDescriptor root = NoLinkFile::open(folder, O_DIRECTORY);
    ASSERT_TRUE(root.isOpen());
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"sub", folder + "/sub"},
        {"sub/deeper", folder + "/sub/deeper"},
        {"sublink", std::nullopt},
        {"up", std::nullopt},
        {"up/linked", std::nullopt},
        {"../linked", std::nullopt},
        {"a.txt", std::nullopt},
        {"pipe", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [relative, expected] : cases) {
        const FileDescriptor opened = NoLinkFile::openFolderInside(root.get(), relative);
        // Asking the descriptor for its real path shows which folder was reached, so opening a
        // wrong folder fails as surely as opening none.
        EXPECT_EQ(opened.isOpen() ? NoLinkFile::realPath(opened.get()) : std::nullopt, expected)
            << relative.toStdString();
    }
}

TEST_F(NoLinkFileTests, TheFolderItselfMayNotBeReachedThroughALink) {
    // The alias leads to the real folder, so "a.txt" does exist below it and an ordinary open
    // would succeed. The refusal comes from the link alone.
    ASSERT_TRUE(QFile::link(folder, top + "/alias"));
    EXPECT_FALSE(NoLinkFile::openInside(top + "/alias", "a.txt").isOpen());
    EXPECT_FALSE(NoLinkFile::openInside("linked", "a.txt").isOpen()); // relative folder
    EXPECT_FALSE(NoLinkFile::open(top + "/alias/a.txt").isOpen());
    EXPECT_FALSE(NoLinkFile::open(folder + "/in.txt").isOpen());
    EXPECT_FALSE(NoLinkFile::open("linked/a.txt").isOpen());
    EXPECT_EQ(contents(NoLinkFile::open(folder + "/a.txt")), "inside");
}

TEST_F(NoLinkFileTests, ReadAllHonoursItsLimit) {
    const FileDescriptor file = NoLinkFile::open(folder + "/a.txt");
    ASSERT_TRUE(file.isOpen());
    // "inside" is 6 bytes long, so a limit of 6 is just enough.
    EXPECT_EQ(NoLinkFile::readAll(file.get(), 6), "inside");
    ::lseek(file.get(), 0, SEEK_SET);
    // The first read left the offset at the end of the file, hence the rewind. One byte too many
    // then gives no value, not the shortened "insid".
    EXPECT_EQ(NoLinkFile::readAll(file.get(), 5), std::nullopt);
    EXPECT_EQ(NoLinkFile::realPath(file.get()), folder + "/a.txt");
}

} // namespace
} // namespace lumera
