/*
 * Tests the store as its callers use it: opening on first use, operations taking turns on one
 * queue, work sent to a pool through off(), backups, tidying and upkeep of the file. Each test has
 * its own temporary folder and a clock that moves only when the test moves it. Where a test needs
 * a damaged, older or half-finished library, it prepares the file through plain writes or a direct
 * SQLite connection, then opens a store on it and looks at the error thrown or at what is left on
 * disk.
 */
#include "Library/LibraryStore.h"
#include "Library/Store/LibrarySchema.h"
#include "LibraryTestSupport.h"
#include "Platform/WaitingPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <random>
#include <thread>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

class LibraryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    // The Support folder is not made here, so a test can tell whether a store has touched the disk
    // yet.
    QString path() const { return folder.filePath("Support/library.sqlite"); }
    // Each call makes another store on the same file, which serves as a restart or as a second
    // program. The clock reads time.now whenever it is asked, so a test that moves the time also
    // moves it for stores already made.
    std::unique_ptr<LibraryStore> store() {
        return std::make_unique<LibraryStore>(path(), time.clock());
    }

    QByteArray bytes() const {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Makes the folder first, since no store may have opened yet. The ASSERT returns from this
    // helper alone, so a test carries on after a failed open.
    void write(const QByteArray& content) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    template <class F> LibraryStoreError failure(F&& operation) {
        try {
            operation();
        } catch (const LibraryStoreError& error) {
            return error;
        }
        ADD_FAILURE() << "no error";
        return LibraryStoreError::sqlite(0, "");
    }
};

} // namespace

TEST_F(LibraryStoreTest, OpensOnTheFirstOperationNotWhenMade) {
    auto library = store();
    // Looks for the folder rather than the file: making a store must not create even that.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path()).absolutePath()));
    EXPECT_TRUE(library->sectionReads(QUuid::createUuid()).empty());
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(LibraryStoreTest, TextFileIsUnreadableEveryTimeAndLeftAsItWas) {
    write(QByteArray("my shopping list\n").repeated(100));
    auto library = store();
    // The sentence names the backup folder beside the library, so it is built from the absolute
    // path of the library's folder.
    QString expected =
        LibraryStoreError::unreadableFile(QFileInfo(path()).absolutePath() + "/Backups")
            .errorDescription();
    EXPECT_EQ(failure([&] { library->open(); }).errorDescription(), expected);
    EXPECT_EQ(failure([&] { library->open(); }).errorDescription(), expected);
    EXPECT_EQ(bytes(), QByteArray("my shopping list\n").repeated(100));
}

TEST_F(LibraryStoreTest, CorruptFileIsUnreadableToo) {
    store()->open();
    QByteArray content = bytes();
    ASSERT_GT(content.size(), 4096);
    // Scribble over the schema page, keeping the file header intact.
    for (int i = 100; i < 4096; ++i)
        content[i] = char(0xA5);
    write(content);
    // A leftover write-ahead log could supply good pages in place of the scribbled ones, so it
    // goes, along with its shared-memory index.
    QFile::remove(path() + "-wal");
    QFile::remove(path() + "-shm");
    auto error = failure([&] { store()->open(); });
    EXPECT_TRUE(std::holds_alternative<LibraryStoreError::UnreadableFile>(error.which()));
}

TEST_F(LibraryStoreTest, NewerFileIsRefusedOnEveryAttempt) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        // The unnamed database closes at the end of the statement, so the version is in the file
        // and no connection is left when the store opens it.
        SQLiteDatabase(path()).execute("PRAGMA user_version = " +
                                       std::to_string(LibrarySchema::currentVersion + 1));
    }
    auto library = store();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(failure([&] { library->open(); }),
                  LibraryStoreError::newerSchema(LibrarySchema::currentVersion + 1,
                                                 LibrarySchema::currentVersion));
}

TEST_F(LibraryStoreTest, MigrationFailureSticksUntilARestore) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    makeLibraryAtVersion(path(), 19, time.clock());
    { SQLiteDatabase(path()).execute("CREATE TABLE margin_consent(x)"); } // step 20 fails
    auto library = store();
    LibraryStoreError first = failure([&] { library->open(); });
    // The low byte of an extended SQLite code is the primary code. 1 is SQLITE_ERROR, which
    // creating a table that already exists gives.
    EXPECT_EQ(first.sqliteCode() & 0xff, 1);
    // The copy was taken before the migration ran, so it holds the version 19 file with
    // margin_consent in it. That is why the table has to be dropped once more after the restore.
    auto copies = library->backups().list();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].schema, 19);

    // The file is no longer touched: even a repaired file is not opened again.
    { SQLiteDatabase(path()).execute("DROP TABLE margin_consent"); }
    EXPECT_EQ(failure([&] { library->open(); }), first);

    // A restore clears it: the restored file is opened afresh.
    library->restore(copies[0]);
    { SQLiteDatabase(path()).execute("DROP TABLE margin_consent"); }
    EXPECT_NO_THROW(library->open());
}

TEST_F(LibraryStoreTest, OperationsFromManyThreadsRunOneAtATime) {
    auto library = store();
    QUuid id = QUuid::createUuid();
    library->withDatabase([&](LibraryDatabase& database) {
        database.connection().run(
            "INSERT INTO documents (key, id, title, source_kind, created_at, "
            "word_count, token_count, blocks_hash) VALUES (1, ?, 't', 'file', 0, 0, 0, 'h')",
            {Value::uuid(id)});
    });
    std::vector<std::thread> readers;
    // Each thread records a range of its own, thread 2 for example 20 to 30, so six threads give
    // six rows. Its 20 calls add one second each, and an update lost between threads would leave a
    // row below 20.
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                library->record(
                    id, ReadProgress{{t * 10, t * 10 + 10}, 1, 100, false, Date{double(i)}}, {});
        });
    for (auto& thread : readers)
        thread.join();
    auto rows = library->sectionReads(id);
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows)
        EXPECT_EQ(row.focusedSeconds, 20);
}

TEST_F(LibraryStoreTest, OffRunsOnThePoolAndHandsBackValuesAndErrors) {
    auto library = store();
    auto version = library->off(QThread::NormalPriority, [](LibraryStore& s) {
        return s.withDatabase([](LibraryDatabase& db) { return db.connection().userVersion(); });
    });
    // result() blocks until the pool has run the work, so no other wait is needed.
    EXPECT_EQ(version.result(), LibrarySchema::currentVersion);

    QTemporaryDir other;
    QFile text(other.filePath("library.sqlite"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("not a library, only text\n").repeated(100));
    text.close();
    auto unreadable = LibraryStore::inDirectory(other.path(), time.clock());
    auto failed = unreadable->off(QThread::LowPriority, [](LibraryStore& s) {
        // Throws here, on a pool thread. The return after it gives the future a value type, since
        // a QFuture<void> has no result() to call.
        s.open();
        return 1;
    });
    // The future carries the exception across threads, and result() throws it again on this one.
    EXPECT_THROW(failed.result(), LibraryStoreError);
}

// Qt's painter splits a large fill across the global pool's threads and waits for them: work
// sent off while the queue is busy with a long save waits there, and must hold none of them.
TEST_F(LibraryStoreTest, WorkWaitingForTheQueueLeavesTheGlobalPoolFree) {
    auto library = store();
    library->open();
    std::promise<void> held;
    std::atomic<bool> release{false};
    // Occupies the queue until release is set. The promise is fulfilled from inside the operation,
    // so once the wait below returns, everything sent off afterwards finds the queue taken.
    std::thread holder([&] {
        library->withDatabase([&](LibraryDatabase&) {
            held.set_value();
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    held.get_future().wait();
    // More than either pool has threads, every one waiting for the queue.
    const int sent =
        QThreadPool::globalInstance()->maxThreadCount() + WaitingPool::forStore().maxThreadCount();
    std::vector<QFuture<std::vector<LibrarySummary>>> waiting;
    for (int i = 0; i < sent; ++i)
        waiting.push_back(
            library->off(QThread::HighPriority, [](LibraryStore& s) { return s.summaries(); }));
    std::promise<void> painted;
    // Priority 1 puts this ahead of queued tasks of the default priority 0, but it still needs a
    // free thread to run on.
    QThreadPool::globalInstance()->start([&painted] { painted.set_value(); }, 1);
    // The wait has a limit so that a blocked pool fails the test instead of hanging it.
    const bool ran =
        painted.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Release comes before the result is checked, because the futures below cannot finish while
    // the holder has the queue.
    release = true;
    holder.join();
    for (auto& future : waiting)
        EXPECT_TRUE(future.result().empty());
    // The painting task refers to a local promise, so the pool has to be drained before the test
    // returns, even if the wait above timed out.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(ran) << "the global pool's threads all waited for the store's queue";
}

TEST_F(LibraryStoreTest, DestroyingTheStoreWaitsForWorkSentOff) {
    auto library = store();
    std::promise<void> started;
    std::atomic<bool> release{false}, finished{false};
    auto work = library->off(QThread::NormalPriority, [&](LibraryStore& s) {
        started.set_value();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.summaries();
        finished = true;
    });
    started.get_future().wait();
    // Release has to come from another thread, because this one is about to block in reset().
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    // Must not return before the work has ended: the lambda uses the store and this test's locals,
    // and calls summaries() after it is released about 50 ms later. finished is set after that
    // call, so it is true here only if the destructor waited.
    library.reset();
    EXPECT_TRUE(finished);
    releaser.join();
}

TEST_F(LibraryStoreTest, BackUpAndTidy) {
    auto library = store();
    LibraryBackup copy = library->backUp();
    EXPECT_EQ(copy.schema, LibrarySchema::currentVersion);
    QFile(library->backups().folder() + "/.partial-LEFT").open(QIODevice::WriteOnly);
    // One second past the keeping time, so the copy made above is just old enough to be dropped.
    // The store sees the change through its clock without being made anew.
    time.now.sinceReference += LibraryBackups::keptSeconds + 1;
    library->tidyBackups();
    EXPECT_TRUE(library->backups().list().empty());
    EXPECT_FALSE(QFile::exists(library->backups().folder() + "/.partial-LEFT"));
}

// Programs starting at once on one library, each opening it, copying it and tidying the
// copies as a start does: none fails for what another made, renamed or swept beside it, and
// every copy lands under a name of its own, all in one second.
TEST_F(LibraryStoreTest, ProgramsCopyingAtOnceEachKeepTheirCopy) {
    constexpr int programs = 8;
    constexpr int rounds = 6;
    // Creates the library before the threads start, so they open a file that exists rather than
    // race to make it.
    store()->open();
    std::vector<std::string> failures;
    std::mutex lock;
    for (int round = 0; round < rounds; ++round) {
        // Holds the threads until all eight have arrived, so that their opening, copying and
        // tidying overlap.
        std::latch start(programs);
        std::vector<std::thread> started;
        for (int program = 0; program < programs; ++program)
            started.emplace_back([&] {
                auto library = store(); // a store of its own, as in a process of its own
                start.arrive_and_wait();
                try {
                    library->open();
                    library->backUp();
                    library->tidyBackups();
                } catch (const std::exception& error) {
                    // The error is caught and noted inside the thread, because an exception that
                    // leaves a std::thread's function ends the whole program. The lock is needed
                    // since several threads may append at once.
                    const std::lock_guard hold(lock);
                    failures.push_back(error.what());
                }
            });
        for (std::thread& thread : started)
            thread.join();
    }
    EXPECT_EQ(failures, std::vector<std::string>());
    // 8 programs in 6 rounds make 48 copies; two sharing a name would leave fewer. The clock
    // stands still throughout, so age gives tidying no reason to drop one.
    EXPECT_EQ(store()->backups().list().size(), std::size_t(programs * rounds));
}

TEST_F(LibraryStoreTest, TidyingSweepsPicturesOfDocumentsThatAreGone) {
    auto library = store();
    QUuid kept = QUuid::createUuid(), gone = QUuid::createUuid();
    library->withDatabase([&](LibraryDatabase& database) {
        database.connection().run(
            "INSERT INTO documents (key, id, title, source_kind, created_at, "
            "word_count, token_count, blocks_hash) VALUES (1, ?, 't', 'file', 0, 0, 0, 'h')",
            {Value::uuid(kept)});
    });
    ImageAssets assets = library->assets();
    for (const QUuid& id : {kept, gone})
        QDir().mkpath(assets.folder(id));
    // A folder that stands for no document id. The sweep must pass it by, and take only the folder
    // of an id without a documents row.
    QDir().mkpath(assets.root + "/notes");
    library->tidyBackups();
    EXPECT_TRUE(QFileInfo(assets.folder(kept)).isDir());
    EXPECT_FALSE(QFileInfo::exists(assets.folder(gone)));
    EXPECT_TRUE(QFileInfo(assets.root + "/notes").isDir());
}

TEST_F(LibraryStoreTest, DocumentsRoundTripThroughTheQueueAndTakeTheirPicturesAlong) {
    auto library = store();
    Document document;
    document.id = QUuid::createUuid();
    document.title = "Field notes";
    document.createdAt = Date{50};
    document.blocks = {
        Block{"b1", Block::Kind::paragraph(), {lumera::Run{"Moss grows north."}}, {}, {}, {}}};
    LibraryEntry entry{document, 1, std::nullopt, std::nullopt};
    library->save(entry);
    EXPECT_EQ(library->loadEntry(document.id), entry);
    EXPECT_EQ(library->documentID(document.blocksHash()), document.id);
    ASSERT_EQ(library->summaries().size(), 1u);
    // The search ignores case: the block itself says "Moss".
    EXPECT_EQ(library->search("moss"), std::vector<QUuid>{document.id});

    QString pictures = library->assets().folder(document.id);
    // Made by hand, since the document has no pictures of its own, so that deleting has a folder
    // to take along.
    QDir().mkpath(pictures);
    library->deleteDocument(document.id);
    EXPECT_FALSE(library->loadEntry(document.id));
    EXPECT_FALSE(QFileInfo::exists(pictures));
}

// A merge of deleted text that was begun and then cut short (a crash right after a deletion)
// is taken up by the store that opens the file next, between the operations it is asked for.
TEST_F(LibraryStoreTest, OpeningTakesUpAMergeOfDeletedTextLeftUnfinished) {
    { LibraryDatabase made(path(), time.clock()); }
    {
        SQLiteDatabase sql(path());
        // Sets the index's page size to 64 bytes, so that 40 short rows already fill many blocks
        // and a merge takes many steps.
        sql.execute("INSERT INTO passages_fts (passages_fts, rank) VALUES ('pgsz', 64)");
        for (int number = 0; number < 40; ++number)
            sql.run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, 'c', ?)",
                    {Value::integer(number + 1),
                     Value::text(QString("stone%1 river marsh %2")
                                     .arg(number)
                                     .arg(number == 7 ? "xqwvjuk" : "silt"))});
        // Row 8 is number 7, the one that holds xqwvjuk. A negative merge value tells FTS5 to
        // begin merging all segments into one, and its size of 1 stops the work after about a
        // page, which leaves the merge unfinished.
        sql.execute("BEGIN IMMEDIATE; DELETE FROM passages_fts WHERE rowid = 8; SAVEPOINT s;"
                    "INSERT INTO passages_fts (passages_fts, rank) VALUES ('merge', -1);"
                    "RELEASE s; COMMIT");
    }
    {
        // Without closing: the crash left the file as it was.
        SQLiteDatabase raw(path());
        // Searches the raw index blocks, where a deleted word's letters stay until a merge
        // rewrites the segment without them.
        auto lingering = [&] {
            return scalar(raw,
                          "SELECT count(*) FROM passages_fts_data WHERE instr(block, 'xqwvjuk')") >
                   0;
        };
        // The word has to be there before the store opens, or its absence later would prove
        // nothing.
        ASSERT_TRUE(lingering());
        auto opened = store();
        opened->open();
        // Empty operations give the store gaps in which to take the merge further. The limit makes
        // a store that never merges fail here instead of looping forever.
        for (int call = 0; call < 10000 && lingering(); ++call)
            opened->withDatabase([](LibraryDatabase&) {});
        EXPECT_FALSE(lingering());
    }
}

// Deleting most of a library leaves its file as large as before until tidying rewrites it;
// a library with little free space is left as it is.
TEST_F(LibraryStoreTest, TidyingGivesBackThePagesThatDeletesFreed) {
    auto library = store();
    // A fixed seed gives the same text on every run. Random base-36 words hardly repeat, so each
    // document takes up real space in the file.
    std::mt19937 random(5);
    std::vector<QUuid> ids;
    for (int number = 0; number < 30; ++number) {
        QString text;
        for (int word = 0; word < 3000; ++word)
            text += QString::number(random(), 36) + u' ';
        Document document;
        document.id = QUuid::createUuid();
        document.title = QString("Notes %1").arg(number);
        document.blocks = {Block{"b1", Block::Kind::paragraph(), {lumera::Run{text}}, {}, {}, {}}};
        library->save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
        ids.push_back(document.id);
    }
    // Moves the log into the main file and empties it before measuring, as pages still in the log
    // would not show in the file's size.
    const auto size = [&] {
        library->withDatabase([](LibraryDatabase& database) {
            database.connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
        });
        return QFileInfo(path()).size();
    };
    const qint64 full = size();
    library->deleteDocument(ids.back());
    library->tidyBackups();
    EXPECT_GE(size(), full) << "rewritten for one deletion";

    // Deletes documents 1 to 28. The last, 29, went above, so document 0 alone is left of the 30.
    for (std::size_t i = 1; i + 1 < ids.size(); ++i)
        library->deleteDocument(ids[i]);
    EXPECT_GE(size(), full);
    // The merges of the deleted text, which the store runs once callers pause.
    library->withDatabase([](LibraryDatabase& database) {
        // Each call does a part of the work and answers false when none is left. The loop has to
        // finish before tidying, because a rewrite keeps deleted text that is still in the index.
        while (database.mergeDeletedText()) {
        }
    });
    library->tidyBackups();
    EXPECT_LT(size(), full / 4);
    EXPECT_TRUE(library->loadEntry(ids.front()));
}

// Commits leave the log's checkpoint to a step the store queues behind them; if that step
// never ran, the log would grow with every write for as long as the library stays open.
TEST_F(LibraryStoreTest, TheLogStaysBoundedWhileWritesGoOn) {
    auto library = store();
    library->withDatabase([](LibraryDatabase& database) {
        database.connection().execute("CREATE TABLE filler (bytes BLOB)");
    });
    constexpr int pagesACommit = 100;
    // Enough commits to write about four times checkpointFrames in pages, counting one page for
    // each 3000-byte row. If checkpointFrames were 1000, that would be 40 commits of 100 rows.
    for (int commit = 0; commit < 4 * LibraryDatabase::checkpointFrames / pagesACommit; ++commit)
        library->withDatabase([](LibraryDatabase& database) {
            database.connection().execute(
                "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(pagesACommit) +
                ") INSERT INTO filler SELECT randomblob(3000) FROM n");
        });
    const std::int64_t pageSize = library->withDatabase([](LibraryDatabase& database) {
        return scalar(database.connection(), "PRAGMA page_size");
    });
    // A frame in the log is one page and a 24-byte header. The factor of 2 allows for a checkpoint
    // that lags behind the commits: with checkpointFrames at 1000 the limit is 2200 frames,
    // against some 4000 written in all.
    EXPECT_LT(QFileInfo(path() + "-wal").size(),
              2 * (LibraryDatabase::checkpointFrames + pagesACommit) * (pageSize + 24));
}
