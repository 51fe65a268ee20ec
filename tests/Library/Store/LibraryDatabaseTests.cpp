#include "Library/LibraryTestSupport.h"
#include "Library/Store/LibraryBackups.h"
#include "Library/Search/PassageHeldTerms.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/LibrarySchema.h"
#include "Library/Store/LibrarySchemaStatements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

class LibraryDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    QString path() const { return folder.filePath("Support/library.sqlite"); }
    QString backups() const { return folder.filePath("Support/Backups"); }
    QStringList copies() const {
        return QDir(backups()).entryList({"library-*"}, QDir::Files, QDir::Name);
    }
    QByteArray fileBytes() const {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

// Every table and its columns, in order, as a current library holds them.
const std::map<QString, QStringList> finalTables = {
    {"documents",
     {"key", "id", "title", "source_kind", "source_app", "source_url", "created_at", "word_count",
      "token_count", "position", "words_read", "last_opened_at", "finished_at", "has_section_plan",
      "blocks_hash", "revision", "shelf", "passages_state", "partial"}},
    {"document_bodies", {"document_key", "encoding", "data"}},
    {"documents_fts", {"title", "body"}},
    {"read_documents",
     {"document_key", "imported_at", "saved_at", "opened_at", "skimmed_at", "read_at", "last_at"}},
    {"read_sections",
     {"document_key", "first_token", "end_token", "opened_at", "focused_seconds",
      "estimated_seconds", "passed_at", "read_at", "marked"}},
    {"projects", {"key", "id", "name", "dot", "created_at", "inbox"}},
    {"project_folders", {"id", "project_key", "parent_id", "name", "created_at"}},
    {"project_documents",
     {"id", "document_key", "project_key", "folder_id", "page", "parent_id", "added_at"}},
    {"project_sources",
     {"id", "project_key", "kind", "document_key", "title", "location", "added_at", "file_count"}},
    {"passages", {"id", "document_key", "block", "heading", "thread_id", "text_marks"}},
    {"passages_fts", {"context", "text"}},
    {"highlights", {"id",          "kind",           "text",        "original",    "sentence",
                    "sentence_id", "block",          "claim_id",    "sources",     "document_key",
                    "document_id", "document_title", "source_app",  "source_url",  "project_key",
                    "project_id",  "highlighted_at", "reworded_at", "folder_path", "words",
                    "why"}},
    {"import_items",
     {"id", "kind", "location", "state", "detail", "document_id", "added_at", "in_hand"}},
    {"margin_threads", {"id", "document_key", "created_at", "body", "passages_state"}},
};

const QStringList finalIndexes = {
    "documents_blocks_hash",     "documents_passages_state", "documents_recent",
    "documents_source_url",      "highlights_document",      "highlights_document_key",
    "highlights_highlighted_at", "highlights_project_key",   "import_items_location",
    "import_items_state",        "margin_threads_document",  "margin_threads_passages_state",
    "passages_document",         "passages_notes",           "passages_thread",
    "project_documents_folder",  "project_documents_parent", "project_documents_project",
    "project_folders_parent",    "project_folders_project",  "project_sources_document"};

} // namespace

TEST_F(LibraryDatabaseTest, NewFileGetsExactlyTheCurrentSchemaAndNoCopy) {
    LibraryDatabase library(path(), time.clock());
    auto& db = library.connection();
    EXPECT_TRUE(library.isMigrated());
    EXPECT_EQ(db.userVersion(), LibrarySchema::currentVersion);
    // Full-text tables keep shadow tables of their own; only ours are compared.
    QStringList tables = texts(db, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE '%fts_%' ORDER BY name");
    QStringList expected;
    for (const auto& [name, columns] : finalTables)
        expected << name;
    expected.sort();
    EXPECT_EQ(tables, expected);
    for (const auto& [name, columns] : finalTables) {
        QStringList actual =
            texts(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {Value::text(name)});
        EXPECT_EQ(actual, columns) << name.toStdString();
    }
    EXPECT_EQ(texts(db, "SELECT name FROM sqlite_master WHERE type = 'index' "
                        "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY name"),
              finalIndexes);
    EXPECT_EQ(texts(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
              QStringList({"documents_fts_delete", "passages_fts_delete"}));
    EXPECT_EQ(texts(db, "PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(scalar(db, "PRAGMA foreign_keys"), 1);
    EXPECT_TRUE(copies().isEmpty());
}

// A new library gets its schema at once: the same tables, columns, indexes, triggers and
// full-text settings, in the same text, as a file brought through every step.
TEST_F(LibraryDatabaseTest, ANewLibraryHoldsWhatTheStepsMakeOfOne) {
    { LibraryDatabase library(path(), time.clock()); }
    const QString stepped = folder.filePath("stepped.sqlite");
    makeLibraryAtVersion(stepped, LibrarySchema::currentVersion, time.clock());
    const auto schema = [](SQLiteDatabase& db) {
        QStringList held = texts(db, "SELECT type || ' ' || name || ' on ' || tbl_name || ': ' || "
                                     "coalesce(sql, '') FROM sqlite_master ORDER BY type, name");
        for (const QString& settings :
             texts(db, "SELECT name FROM sqlite_master WHERE name LIKE '%\\_config' ESCAPE '\\'"))
            held += texts(db, "SELECT '" + settings.toStdString() + " ' || k || ' = ' || v FROM " +
                                  settings.toStdString() + " ORDER BY k");
        held << QString::number(db.userVersion());
        return held;
    };
    SQLiteDatabase made(path()), walked(stepped);
    EXPECT_EQ(schema(made), schema(walked));
    // The schema in the order the steps made it, and every row, the full-text tables' own
    // storage included.
    EXPECT_EQ(LibrarySchema::contents(made), LibrarySchema::contents(walked));
    // The statements the build took: a tool gone stale made others than the steps give now.
    const LibrarySchema::Statements now = LibrarySchema::statementsOf(walked);
    EXPECT_EQ(LibrarySchema::made().schema, now.schema);
    EXPECT_EQ(LibrarySchema::made().options, now.options);
    EXPECT_EQ(LibrarySchema::made().rows, now.rows);
}

TEST_F(LibraryDatabaseTest, CurrentFileReopensWithoutStepsOrCopies) {
    { LibraryDatabase first(path(), time.clock()); }
    LibraryDatabase second(path(), time.clock());
    EXPECT_EQ(second.connection().userVersion(), LibrarySchema::currentVersion);
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(LibraryDatabaseTest, NewerFileIsRefusedUntouched) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        SQLiteDatabase db(path());
        db.execute("CREATE TABLE t(a); PRAGMA user_version = " +
                   std::to_string(LibrarySchema::currentVersion + 1));
    }
    QByteArray before = fileBytes();
    try {
        LibraryDatabase library(path(), time.clock());
        FAIL();
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error, LibraryStoreError::newerSchema(LibrarySchema::currentVersion + 1,
                                                        LibrarySchema::currentVersion));
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
}

TEST_F(LibraryDatabaseTest, TextFileFailsAsNotADatabase) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("these are notes, not a library\n").repeated(200));
    file.close();
    QByteArray before = fileBytes();
    try {
        LibraryDatabase library(path(), time.clock());
        FAIL();
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error.sqliteCode() & 0xff, SQLITE_NOTADB);
    }
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(LibraryDatabaseTest, OlderFileIsCopiedOnceThenMigrated) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    makeLibraryAtVersion(path(), 12, time.clock());
    LibraryDatabase library(path(), time.clock());
    EXPECT_EQ(library.connection().userVersion(), LibrarySchema::currentVersion);
    QStringList made = copies();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].endsWith("-v12.sqlite"));
    SQLiteDatabase copy(QDir(backups()).filePath(made[0]));
    EXPECT_EQ(copy.userVersion(), 12);
    EXPECT_EQ(QFileInfo(backups()).permissions() & 0x0077, 0); // no group or other bits
}

// The search of a migrated library's three passages of "players" finds each holding the word.
static void expectThreePlayersHits(LibraryDatabase& library) {
    const auto query = PassageSearch::query("players", Date{}, Calendar{"UTC", "en_US"});
    ASSERT_TRUE(query);
    const auto found = library.passagesAndAbsent(*query, PassageSearch::Scope::library, 8);
    ASSERT_EQ(found.hits.size(), 3u);
    for (const PassageHit& hit : found.hits)
        EXPECT_EQ(hit.coverage, 1) << hit.text.toStdString();
}

// A library indexed before passages kept their text marks gets them from the index's own copy
// of each text as it opens, and its search still finds what the texts hold.
TEST_F(LibraryDatabaseTest, PassagesIndexedBeforeTheirMarksGetThemFromTheirText) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    makeLibraryAtVersion(path(), 28, time.clock());
    {
        SQLiteDatabase old(path());
        old.execute(R"sql(
INSERT INTO documents
    (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash, passages_state)
    VALUES (1, '6f1c2a1e-0b7d-4a55-9a3e-2d7f1b9c4e01', 'Players', 'file', 0, 9, 9, 'h', 1);
INSERT INTO passages (id, document_key, block, heading)
    VALUES (1, 1, 0, NULL), (2, 1, 1, NULL), (3, 1, 2, NULL);
INSERT INTO passages_fts (rowid, context, text) VALUES (1, 'Players', 'players of records'),
    (2, 'Players', 'mp3 players'), (3, 'Players', 'Straße players');
)sql");
    }
    LibraryDatabase library(path(), time.clock());
    auto& db = library.connection();
    EXPECT_EQ(texts(db, "SELECT text_marks FROM passages ORDER BY id"),
              QStringList({"0", "0",
                           QString::number(1 << ('s' - 'a'))}));
    expectThreePlayersHits(library);
}

// A library whose marks said only that a text holds more than ASCII, or named the first letter
// of a word of letters and digits, gets the letters its words beyond ASCII begin with, as it
// opens; a text whose words the index and the matcher count apart keeps its mark, and so does
// one whose text the index no longer holds. Its search finds what the texts hold.
TEST_F(LibraryDatabaseTest, PassagesMarkedOnlyAsWideGetTheLettersOfTheirWords) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    makeLibraryAtVersion(path(), 29, time.clock());
    {
        SQLiteDatabase old(path());
        old.execute(QString(R"sql(
INSERT INTO documents
    (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash, passages_state)
    VALUES (1, '6f1c2a1e-0b7d-4a55-9a3e-2d7f1b9c4e01', 'Players', 'file', 0, 9, 9, 'h', 1);
INSERT INTO passages (id, document_key, block, heading, text_marks)
    VALUES (1, 1, 0, NULL, 4096), (2, 1, 1, NULL, %1), (3, 1, 2, NULL, %1), (4, 1, 3, NULL, %1);
INSERT INTO passages_fts (rowid, context, text) VALUES (1, 'Players', 'mp3 players'),
    (2, 'Players', 'Straße players'), (3, 'Players', 'a%2b players');
)sql")
                        .arg(wideMark)
                        .arg(QChar(0xE000))
                        .toStdString());
    }
    LibraryDatabase library(path(), time.clock());
    auto& db = library.connection();
    EXPECT_EQ(texts(db, "SELECT text_marks FROM passages ORDER BY id"),
              QStringList({"0", QString::number(1 << ('s' - 'a')),
                           QString::number(wideMark), QString::number(wideMark)}));
    expectThreePlayersHits(library);
}

// An upgrade that fails at one step leaves the file as it was, at the version the program that
// wrote it opens, with nothing of the steps before the failing one, and its copy taken.
TEST_F(LibraryDatabaseTest, FailedStepLeavesTheFileAtTheVersionItHad) {
    for (const int from : {19, 17}) {
        SCOPED_TRACE(from);
        QDir(folder.filePath("Support")).removeRecursively();
        QDir().mkpath(QFileInfo(path()).absolutePath());
        makeLibraryAtVersion(path(), from, time.clock());
        const char* schema = "SELECT group_concat(name || ':' || coalesce(sql, ''), char(10)) "
                             "FROM (SELECT * FROM sqlite_master ORDER BY name)";
        QStringList before;
        {
            // Step 20 creates this table; finding it already there makes the step fail.
            SQLiteDatabase db(path());
            db.execute("CREATE TABLE margin_consent(x)");
            before = texts(db, schema);
        }
        try {
            LibraryDatabase library(path(), time.clock());
            FAIL();
        } catch (const LibraryDatabase::MigrationFailed& failure) {
            try {
                std::rethrow_exception(failure.underlying);
            } catch (const LibraryStoreError& error) {
                EXPECT_EQ(error.sqliteCode(), SQLITE_ERROR);
            }
        }
        SQLiteDatabase db(path());
        EXPECT_EQ(db.userVersion(), from);
        EXPECT_EQ(texts(db, schema), before);
        EXPECT_EQ(copies().size(), 1);
    }
}

// An upgrade that fails at every opening copies the library once, until the file changes.
TEST_F(LibraryDatabaseTest, FailingUpgradeCopiesTheLibraryOncePerChange) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    makeLibraryAtVersion(path(), 19, time.clock());
    {
        SQLiteDatabase db(path());
        db.execute("CREATE TABLE margin_consent(x)"); // makes step 20 fail
    }
    const auto openings = [&](int times) {
        for (int i = 0; i < times; ++i) {
            EXPECT_THROW(LibraryDatabase(path(), time.clock()), LibraryDatabase::MigrationFailed);
            time.now.sinceReference += 60; // later openings, later stamps
        }
    };
    openings(5);
    EXPECT_EQ(copies().size(), 1);

    // An older release wrote to it meanwhile: that library is copied too, once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        SQLiteDatabase db(path());
        db.execute("CREATE TABLE notes_of_an_older_release(x)");
    }
    openings(3);
    EXPECT_EQ(copies().size(), 2);
}

// Two programs (here two connections on their own threads) opening a library that does not
// exist yet: both wait their turn, neither fails with a locked database.
TEST_F(LibraryDatabaseTest, TwoOpeningsOfANewLibraryAtOnceBothSucceed) {
    for (int round = 0; round < 8; ++round) {
        const QString file = folder.filePath(QString("Race%1/library.sqlite").arg(round));
        std::latch start(2);
        std::vector<std::string> failures(2);
        const auto open = [&](std::size_t which) {
            start.arrive_and_wait();
            try {
                LibraryDatabase library(file, time.clock());
            } catch (const std::exception& error) {
                failures[which] = error.what();
            }
        };
        std::thread first(open, 0), second(open, 1);
        first.join();
        second.join();
        EXPECT_EQ(failures, std::vector<std::string>(2)) << "round " << round;
        SQLiteDatabase opened(file);
        EXPECT_EQ(opened.userVersion(), LibrarySchema::currentVersion);
    }
}

TEST_F(LibraryDatabaseTest, StepsAlreadyAppliedByAnotherConnectionAreSkipped) {
    QString file = folder.filePath("steps.sqlite");
    SQLiteDatabase db(file);
    db.execute("PRAGMA user_version = 12");
    // Another process holds the write lock, then commits version 15 while we wait for it.
    SQLiteDatabase other(file);
    other.execute("BEGIN IMMEDIATE");
    std::thread ahead([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("PRAGMA user_version = 15; COMMIT");
    });
    std::vector<int> ran;
    std::vector<LibrarySchema::Step> steps;
    for (int i = 0; i < 20; ++i)
        steps.push_back([&ran, i](SQLiteDatabase&) { ran.push_back(i + 1); });
    LibrarySchema::migrate(db, nullptr, steps);
    ahead.join();
    EXPECT_EQ(db.userVersion(), 20);
    EXPECT_EQ(ran, (std::vector<int>{16, 17, 18, 19, 20}));
}

TEST_F(LibraryDatabaseTest, DeletingADocumentRemovesWhatBelongsToItButKeepsHighlights) {
    LibraryDatabase library(path(), time.clock());
    auto& db = library.connection();
    db.execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash)
    VALUES (1, 'D', 'Doc', 'file', 0, 1, 1, 'h');
INSERT INTO document_bodies VALUES (1, 0, x'7B7D');
INSERT INTO documents_fts (rowid, title, body) VALUES (1, 'Doc', 'body text');
INSERT INTO read_documents (document_key, opened_at) VALUES (1, 0);
INSERT INTO read_sections (document_key, first_token, end_token, opened_at) VALUES (1, 0, 5, 0);
INSERT INTO margin_threads (id, document_key, created_at, body) VALUES ('T', 1, 0, '{}');
INSERT INTO passages (id, document_key, block, heading) VALUES (1, 1, 0, NULL);
INSERT INTO passages (id, document_key, block, thread_id) VALUES (2, 1, -1, 'T');
INSERT INTO passages_fts (rowid, context, text) VALUES (1, '', 'body text'), (2, '', 'note');
INSERT INTO projects (key, id, name, created_at) VALUES (1, 'P', 'Reading', 0);
INSERT INTO project_documents (id, document_key, project_key, added_at) VALUES ('PD', 1, 1, 0);
INSERT INTO highlights (id, kind, text, document_key, document_id, document_title, highlighted_at)
    VALUES ('H', 'sentence', 'body', 1, 'D', 'Doc', 0);
DELETE FROM documents WHERE key = 1;
)sql");
    for (const char* table : {"document_bodies", "documents_fts", "read_documents", "read_sections",
                              "margin_threads", "passages", "passages_fts", "project_documents"})
        EXPECT_EQ(scalar(db, std::string("SELECT count(*) FROM ") + table), 0) << table;
    EXPECT_EQ(
        scalar(db,
               "SELECT count(*) FROM highlights WHERE document_key IS NULL AND document_id = 'D'"),
        1);
}

// Other users of the computer must not read the reader's library: the folder and what the
// store writes in it are the owner's only, and what an older version left wider is narrowed.
TEST_F(LibraryDatabaseTest, TheLibraryIsTheOwnersAlone) {
    const mode_t before = ::umask(022);
    const auto mode = [](const QString& item) {
        struct stat info {};
        return ::lstat(QFile::encodeName(item).constData(), &info) == 0 ? info.st_mode & 07777
                                                                        : mode_t(07777);
    };
    const QString support = QFileInfo(path()).absolutePath();
    const QString assets = QDir(support).filePath("Assets/doc");
    {
        LibraryDatabase library(path(), time.clock());
        const LibraryBackup copy =
            LibraryBackups(path(), time.clock())
                .copy(library.connection(), LibrarySchema::currentVersion);
        for (const QString& file : {path(), path() + "-wal", path() + "-shm", copy.url})
            EXPECT_EQ(mode(file), 0600u) << file.toStdString();
        for (const QString& made : {support, backups()})
            EXPECT_EQ(mode(made), 0700u) << made.toStdString();
    }

    // As an older version left it: everything readable by all.
    QDir().mkpath(assets);
    for (const QString& item : {support, backups(), QDir(support).filePath("Assets"), assets})
        ::chmod(QFile::encodeName(item).constData(), 0755);
    const QString oldCopy = QDir(backups()).filePath(copies().first());
    for (const QString& file : {path(), oldCopy})
        ::chmod(QFile::encodeName(file).constData(), 0644);
    LibraryDatabase reopened(path(), time.clock());
    for (const QString& item : {support, backups(), QDir(support).filePath("Assets"), assets})
        EXPECT_EQ(mode(item), 0700u) << item.toStdString();
    for (const QString& file : {path(), path() + "-wal", path() + "-shm", oldCopy})
        EXPECT_EQ(mode(file), 0600u) << file.toStdString();
    ::umask(before);
}
