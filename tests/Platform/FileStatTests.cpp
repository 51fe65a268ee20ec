#include "Platform/FileStat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumera {
namespace {

class FileStatTests : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

TEST_F(FileStatTests, ReadsSizeAndTimeWithItsNanoseconds) {
    const QString path = write("a.md", "twelve bytes");
    const timespec times[2] = {{1700000000, 250000000}, {1700000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    EXPECT_EQ(FileStat::of(path), (FileStat{12, 1700000000.25}));
    EXPECT_EQ(FileStat::of(folder.filePath("none.md")), std::nullopt);
}

TEST_F(FileStatTests, RemovableVolumeOfAPath) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"/media/ann/USB/notes/a.md", QString("/media/ann/USB")},
        {"/media/ann/USB", QString("/media/ann/USB")},
        {"/run/media/ann/Stick/a.md", QString("/run/media/ann/Stick")},
        {"//mnt/backup//a.md", QString("/mnt/backup")},
        {"/media/ann", std::nullopt},
        {"/mnt", std::nullopt},
        {"/run/user/1000/a.md", std::nullopt},
        {"/home/ann/media/x/y/a.md", std::nullopt},
        {"/Volumes/USB/a.md", std::nullopt},
    };
    for (const auto& [path, volume] : cases)
        EXPECT_EQ(FileStat::removableVolume(path), volume) << path.toStdString();
}

TEST_F(FileStatTests, OnlyAnItemThatIsNotThereOnAPresentVolumeIsMissing) {
    const QString file = write("a.md", "x");
    EXPECT_FALSE(FileStat::isMissing(file));
    EXPECT_FALSE(FileStat::isMissing(folder.path()));
    EXPECT_TRUE(FileStat::isMissing(folder.filePath("gone.md")));
    // A file where a folder should be: not a directory, so gone as well.
    EXPECT_TRUE(FileStat::isMissing(file + "/inside.md"));
    // A drive that is not plugged in: out of reach, not gone.
    EXPECT_FALSE(FileStat::isMissing("/media/lumera-nobody/USB/a.md"));
    EXPECT_FALSE(FileStat::isMissing("/run/media/lumera-nobody/USB/a.md"));
    EXPECT_FALSE(FileStat::isMissing("/mnt/lumera-no-such-volume/a.md"));
}

} // namespace
} // namespace lumera
