/*
 * Checks that a file started ahead is read once, handed to its turn once, and read afresh after
 * that. The fixture writes small Markdown files and supplies a read function that counts its
 * calls; ReadAhead gets that function, and the tests compare titles and the count. Reads may run
 * on other threads, hence the atomic counter.
 */
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Import/ReadAhead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

class ReadAheadTest : public ::testing::Test {
protected:
    QTemporaryDir files;
    Clock clock = [] { return Date{700000000}; };
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(files.filePath(name));
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
    // Counts the reads that reached the file.
    BulkImport::Read counted() {
        // Captures copies, so the function does not refer to the fixture and can be called after
        // it is gone.
        return [reads = reads, clock = clock](const QString& path) {
            ++*reads;
            return Importer::document(path, false, clock);
        };
    }
};

} // namespace

TEST_F(ReadAheadTest, AFileReadAheadIsReadOnceAndTakenOnce) {
    const QString a = write("a.md", "# Ahead\n\nRead before its turn.\n");
    const QString b = write("b.md", "# Behind\n\nRead in its turn.\n");
    ReadAhead ahead(counted());
    ahead.start(a);
    ahead.start(files.path() + "/./a.md"); // the same file, named another way
    const BulkImport::Read read = ahead.reader();
    EXPECT_EQ(read(a).title, "Ahead");
    EXPECT_EQ(*reads, 1);
    EXPECT_EQ(read(b).title, "Behind");
    EXPECT_EQ(read(a).title, "Ahead") << "a second turn reads again";
    // One read ahead for a, one in turn for b, and one more for a, whose first result was already
    // handed out.
    EXPECT_EQ(*reads, 3);
}

TEST_F(ReadAheadTest, AFailedReadAheadFailsItsTurn) {
    const QString empty = write("empty.md", "  \n");
    ReadAhead ahead(counted());
    ahead.start(empty);
    EXPECT_THROW(ahead.reader()(empty), ImportError);
    // The error was kept for the turn; the file is not tried again.
    EXPECT_EQ(*reads, 1);
}

TEST_F(ReadAheadTest, ClearedReadsAreNotTaken) {
    const QString a = write("a.md", "# First\n\nAs it was.\n");
    ReadAhead ahead(counted());
    ahead.start(a);
    ahead.clear();
    // Rewritten after the clear, so a title of First would show that the dropped read was still
    // used.
    write("a.md", "# Second\n\nAs it is now.\n");
    EXPECT_EQ(ahead.reader()(a).title, "Second");
}

// A read begun by another reader before this queue existed: the queue takes it in place of
// reading the file, and a start of the same file does not read it twice.
TEST_F(ReadAheadTest, AReadBegunElsewhereIsTheQueuesOnce) {
    const QString a = write("a.md", "# Early\n\nRead before the queue was made.\n");
    ReadAhead early(counted());
    early.start(a);
    std::optional<std::future<Document>> begun = early.take(files.path() + "/./a.md");
    // Stops the test here, as begun is dereferenced below.
    ASSERT_TRUE(begun);
    EXPECT_FALSE(early.take(a)) << "taken once";

    ReadAhead queue(counted());
    queue.adopt(a, std::move(*begun));
    queue.start(a);
    const BulkImport::Read read = queue.reader();
    EXPECT_EQ(read(a).title, "Early");
    EXPECT_EQ(*reads, 1);
    EXPECT_FALSE(queue.take(a));
}
