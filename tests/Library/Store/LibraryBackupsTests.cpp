/*
 * Runs the backup store against real SQLite files in a temporary folder that each test gets anew,
 * with a clock the tests hold still. The fixture makes small databases that carry their own file
 * name as data, so a test can tell which file ended up at a path after copying or restoring. The
 * tests go through the life of a backup: its stamp and name, listing, copying, pruning by age,
 * restoring, and sweeping up partial files.
 */
#include "Library/LibraryTestSupport.h"
#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibraryStoreError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>

using namespace lumera;
using namespace lumera::testing;

namespace {

class LibraryBackupsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Stamps come from this clock, so copies made in one test share a second unless the test moves
    // it.
    FixedClock time;
    QString databasePath() const { return folder.filePath("library.sqlite"); }
    // Makes a new object on each call, so threads that call it don't share one.
    LibraryBackups backups() { return LibraryBackups(databasePath(), time.clock()); }

    // Makes the parent folders too, so touching a file in the backup folder also creates that
    // folder. A failed open ends only this helper, not the test that called it.
    void touch(const QString& path, const QByteArray& bytes = "x") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The single row holds the file's name at creation and stays the same when the file is copied
    // or moved, which is what contentOf relies on. Callers make a missing parent folder first.
    QString makeDatabase(const QString& path, int version) {
        SQLiteDatabase db(path);
        db.execute("CREATE TABLE t(a); INSERT INTO t VALUES ('" +
                   QFileInfo(path).fileName().toStdString() +
                   "'); PRAGMA user_version = " + std::to_string(version));
        return path;
    }
    static QString contentOf(const QString& path) {
        SQLiteDatabase db(path);
        return texts(db, "SELECT a FROM t").value(0);
    }
};

} // namespace

TEST_F(LibraryBackupsTest, StampsAreBasicIsoInUtc) {
    // The 900 milliseconds are dropped by the stamp, so reading it back gives the whole second,
    // hence the floor below.
    Date date = Date::fromQDateTime(QDateTime(QDate(2024, 1, 31), QTime(14, 25, 30, 900), Qt::UTC));
    EXPECT_EQ(LibraryBackups::stamp(date), "20240131T142530Z");
    EXPECT_EQ(LibraryBackups::readStamp("20240131T142530Z"), Date{std::floor(date.sinceReference)});
    // In turn: no zone letter, the extended form, month 13, hour 24 with minute 60, a full-width
    // digit, and no date at all. The full-width digit would pass a parser that took any Unicode
    // digit.
    for (const char* bad : {"20240131T142530", "2024-01-31T14:25:30Z", "20241331T142530Z",
                            "20240131T246030Z", "2024013１T142530Z", "x"})
        EXPECT_FALSE(LibraryBackups::readStamp(bad)) << bad;
}

TEST_F(LibraryBackupsTest, OnlyWellFormedNamesAreListedNewestFirst) {
    auto b = backups();
    // Only the first two names are well formed. The "-2" after v27 is a copy number and must not
    // be read into the schema.
    for (const char* name :
         {"library-20240131T142530Z-v28.sqlite", "library-20240201T000000Z-v27-2.sqlite",
          "library-x-v28.sqlite", "library-20240131T142530Z-v.sqlite",
          "library-20240131T142530Z-vx.sqlite", "library-20240131T142530Z.sqlite",
          "notes-20240131T142530Z-v28.sqlite", ".partial-ABC"})
        touch(QDir(b.folder()).filePath(name));
    auto listed = b.list();
    ASSERT_EQ(listed.size(), 2u);
    // February 1 comes before January 31 although its schema, 27, is the lower: the stamp decides
    // the order.
    EXPECT_TRUE(listed[0].url.endsWith("library-20240201T000000Z-v27-2.sqlite"));
    EXPECT_EQ(listed[0].schema, 27);
    EXPECT_EQ(listed[1].schema, 28);
}

TEST_F(LibraryBackupsTest, TwoCopiesInOneSecondGetNumberedNames) {
    makeDatabase(databasePath(), 28);
    SQLiteDatabase db(databasePath());
    auto b = backups();
    auto first = b.copy(db, 28);
    auto second = b.copy(db, 28);
    QString base = "library-" + LibraryBackups::stamp(time.now) + "-v28";
    EXPECT_EQ(QFileInfo(first.url).fileName(), base + ".sqlite");
    EXPECT_EQ(QFileInfo(second.url).fileName(), base + "-2.sqlite");
    EXPECT_EQ(contentOf(second.url), "library.sqlite");
    // No partial file survives.
    EXPECT_EQ(QDir(b.folder()).entryList({".partial-*"}, QDir::Files | QDir::Hidden).size(), 0);
}

// Copies made at once by two connections (as by two programs) in one second both land, each
// under a name of its own.
TEST_F(LibraryBackupsTest, CopiesMadeAtOnceGetNamesOfTheirOwn) {
    makeDatabase(databasePath(), 28);
    constexpr int rounds = 6;
    std::vector<QString> made;
    std::mutex lock;
    // Holds both threads until each has opened its connection, so that their first copies start
    // together.
    std::latch start(2);
    const auto copying = [&] {
        SQLiteDatabase db(databasePath());
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            QString url;
            try {
                url = backups().copy(db, 28).url;
            } catch (const std::exception& error) {
                url = QString::fromUtf8(error.what()); // a collision, counted below
            }
            // Guards only the shared list; the copying above runs outside the lock, or the two
            // threads would never compete for a name.
            const std::lock_guard hold(lock);
            made.push_back(url);
        }
    };
    std::thread first(copying), second(copying);
    first.join();
    second.join();
    // std::unique finds only neighbouring duplicates, so the names must be sorted first.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
    // Six rounds on two threads must leave 12 listed copies; a single failure, whose text is no
    // duplicate, shows up here.
    EXPECT_EQ(backups().list().size(), std::size_t(2 * rounds));
}

TEST_F(LibraryBackupsTest, CopyFailsWhenTheFolderCannotBeMade) {
    makeDatabase(databasePath(), 28);
    touch(folder.filePath("Backups")); // a file where the folder should be
    SQLiteDatabase db(databasePath());
    EXPECT_THROW(backups().copy(db, 28), FileSystemError);
}

TEST_F(LibraryBackupsTest, PruningKeepsTheCutOffAndUnreadableReplacedFolders) {
    auto b = backups();
    // The oldest moment still kept: a stamp equal to it stays, one a second earlier goes.
    double cutOff = time.now.sinceReference - LibraryBackups::keptSeconds;
    auto nameAt = [&](double seconds, const char* tail) {
        return QDir(b.folder()).filePath("library-" + LibraryBackups::stamp(Date{seconds}) + tail);
    };
    touch(nameAt(cutOff, "-v28.sqlite"));
    touch(nameAt(cutOff - 1, "-v27.sqlite"));
    // The folder has a file in it, so pruning must remove it with its contents.
    touch(QDir(b.folder())
              .filePath("replaced-" + LibraryBackups::stamp(Date{cutOff - 1}) +
                        "-ABCDEF12/library.sqlite"));
    touch(QDir(b.folder())
              .filePath("replaced-" + LibraryBackups::stamp(Date{cutOff}) +
                        "-ABCDEF12/library.sqlite"));
    // With no stamp to read, its age is unknown, so it must stay.
    touch(QDir(b.folder()).filePath("replaced-garbage/library.sqlite"));
    b.prune();
    QStringList left =
        QDir(b.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"library-" + LibraryBackups::stamp(Date{cutOff}) + "-v28.sqlite",
                                 "replaced-" + LibraryBackups::stamp(Date{cutOff}) + "-ABCDEF12",
                                 "replaced-garbage"}));
}

TEST_F(LibraryBackupsTest, RestorePutsTheCopyInPlaceAndSetsTheLiveFilesAside) {
    makeDatabase(databasePath(), 28);
    // Stands in for the live library's write-ahead log. Left beside the restored file, it would be
    // taken for that file's log, so it must move away together with the old database.
    touch(databasePath() + "-wal", "wal");
    auto b = backups();
    QDir().mkpath(b.folder());
    QString copyPath =
        makeDatabase(QDir(b.folder()).filePath("library-20240131T142530Z-v27.sqlite"), 27);
    b.restore(*b.backup(QFileInfo(copyPath).fileName()));
    // The row names the copy, which proves that its content now sits at the live path.
    EXPECT_EQ(contentOf(databasePath()), "library-20240131T142530Z-v27.sqlite");
    QStringList replaced = QDir(b.folder()).entryList({"replaced-*"}, QDir::Dirs);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(QDir(QDir(b.folder()).filePath(replaced[0])).entryList(QDir::Files, QDir::Name),
              QStringList({"library.sqlite", "library.sqlite-wal"}));
    EXPECT_TRUE(
        QDir(folder.path()).entryList({".restoring-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LibraryBackupsTest, RestoreRefusesUnreadableOrNewerCopiesAndChangesNothing) {
    makeDatabase(databasePath(), 28);
    auto b = backups();
    QDir().mkpath(b.folder());
    QString unversioned =
        makeDatabase(QDir(b.folder()).filePath("library-20240131T142530Z-v0.sqlite"), 0);
    QString newer =
        makeDatabase(QDir(b.folder()).filePath(QString("library-20240131T142531Z-v%1.sqlite")
                                                   .arg(LibraryBackups::newestSchema + 1)),
                     LibraryBackups::newestSchema + 1);
    // A flipped bit in the version's top byte.
    QString flipped = makeDatabase(
        QDir(b.folder()).filePath("library-20240131T142534Z-v16777244.sqlite"), 0x0100001C);
    QString text = QDir(b.folder()).filePath("library-20240131T142532Z-v28.sqlite");
    touch(text, QByteArray("not a database at all ").repeated(100));
    QString missing = QDir(b.folder()).filePath("library-20240131T142533Z-v28.sqlite");

    // The flipped version is 16777216 + 28, far above the newest schema, yet it must be reported
    // as unreadable and not as newer.
    for (const QString& path : {unversioned, flipped, text, missing}) {
        try {
            // Built by hand with schema 28, so the refusal has to come from the file itself, and a
            // path with no file can be tried too.
            b.restore(LibraryBackup{path, Date{0}, 28});
            // Records the failure without leaving the test, so the remaining paths are still
            // tried.
            ADD_FAILURE() << path.toStdString();
        } catch (const LibraryBackupError& error) {
            EXPECT_EQ(error.fileName(), QFileInfo(path).fileName());
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QFileInfo(path).fileName() + " is not a readable copy of the library");
        }
    }
    try {
        b.restore(*b.backup(QFileInfo(newer).fileName()));
        ADD_FAILURE();
    } catch (const LibraryStoreError& error) {
        // The version found comes first, then the newest one supported.
        EXPECT_EQ(error, LibraryStoreError::newerSchema(LibraryBackups::newestSchema + 1,
                                                        LibraryBackups::newestSchema));
    }
    EXPECT_EQ(contentOf(databasePath()), "library.sqlite");
    EXPECT_TRUE(QDir(b.folder()).entryList({"replaced-*"}, QDir::Dirs).isEmpty());
}

TEST_F(LibraryBackupsTest, SweepingRemovesOnlyLeftovers) {
    auto b = backups();
    touch(QDir(b.folder()).filePath(".partial-1234"));
    // Partial restores lie beside the live library, partial copies in the backup folder; one sweep
    // covers both places.
    touch(folder.filePath(".restoring-5678"));
    touch(QDir(b.folder()).filePath("library-20240131T142530Z-v28.sqlite"));
    b.sweepLeftovers();
    EXPECT_FALSE(QFile::exists(QDir(b.folder()).filePath(".partial-1234")));
    EXPECT_FALSE(QFile::exists(folder.filePath(".restoring-5678")));
    EXPECT_EQ(b.list().size(), 1u);
}

// Another program's copy under way holds the folder shared: its partial file is no leftover
// until it lets go.
TEST_F(LibraryBackupsTest, SweepingPassesOverACopyUnderWay) {
    auto b = backups();
    const QString partial = QDir(b.folder()).filePath(".partial-1234");
    touch(partial);
    {
        // Held until the end of this block, where its destructor gives up the share; the second
        // sweep depends on that.
        const FileDescriptor underWay = FileManager::shareFolder(b.folder());
        ASSERT_TRUE(underWay.isOpen());
        b.sweepLeftovers();
        EXPECT_TRUE(QFile::exists(partial));
    }
    b.sweepLeftovers();
    EXPECT_FALSE(QFile::exists(partial));
}
