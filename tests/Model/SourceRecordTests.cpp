/*
 * Checks that a file's stamp carries its size, modification time and content hash, and that a path
 * that cannot be read gives no stamp.
 */
#include "Model/SourceRecord.h"
#include "Platform/FileStat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Hash of the three bytes "abc". It has to change along with the text written in the test below.
constexpr const char* abcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(SourceRecordFile, StampsSizeTimeAndHashOfTheBytes) {
    QTemporaryDir folder;
    const QString path = folder.filePath("abc.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing flushes the buffered bytes; before that, the size and hash could be taken from an
    // empty file.
    file.close();
    // The modification time cannot be known in advance, so it is read from the finished file.
    const FileStat stat = *FileStat::of(path);
    EXPECT_EQ(SourceRecord::file(path, Date{42}),
              (SourceRecord{Date{42}, 3, stat.modified, QString(abcHash)}));
    EXPECT_EQ(SourceRecord::hashOf(path), QString(abcHash));
}

TEST(SourceRecordFile, NoStampWhenTheFileCannotBeStatedOrRead) {
    QTemporaryDir folder;
    EXPECT_EQ(SourceRecord::file(folder.filePath("missing.md"), Date{1}), std::nullopt);
    EXPECT_EQ(SourceRecord::hashOf(folder.filePath("missing.md")), std::nullopt);
    // A folder can be stat'ed but not read as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub.md"));
    EXPECT_EQ(SourceRecord::file(folder.filePath("sub.md"), Date{1}), std::nullopt);
}

} // namespace
} // namespace lumera
