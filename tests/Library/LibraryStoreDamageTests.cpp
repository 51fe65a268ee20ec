// A library damaged on disk, as a failing disk, a stray write or a hostile program leaves
// it: the store refuses it with the sentence that points to the dated copies, and leaves
// every byte of it as it was.

#include "Library/LibraryStore.h"
#include "LibraryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <set>

using namespace lumera;
using namespace lumera::testing;

namespace {

class DamagedLibrary : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    QString path() const { return folder.filePath("Support/library.sqlite"); }
    QString copiesFolder() const { return folder.filePath("Support/Backups"); }
    std::unique_ptr<LibraryStore> store() {
        return std::make_unique<LibraryStore>(path(), time.clock());
    }

    // A library of the current schema holding one document, and one dated copy of it.
    void makeLibrary() {
        auto library = store();
        library->withDatabase([](LibraryDatabase& database) {
            database.connection().execute(
                "INSERT INTO documents (key, id, title, source_kind, created_at, word_count, "
                "token_count, blocks_hash) VALUES (1, 'D', 'Kept', 'file', 0, 0, 0, 'h')");
        });
        library->backUp();
    }
    static QByteArray read(const QString& file) {
        QFile opened(file);
        opened.open(QIODevice::ReadOnly);
        return opened.readAll();
    }
    static void write(const QString& file, const QByteArray& content) {
        QFile opened(file);
        ASSERT_TRUE(opened.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opened.write(content);
    }
    // Every file of the support folder with its bytes, the dated copies included.
    std::map<QString, QByteArray> everything() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : {QStringLiteral("Support"), QStringLiteral("Support/Backups")})
            for (const QFileInfo& file : QDir(folder.filePath(name)).entryInfoList(QDir::Files))
                files[name + u'/' + file.fileName()] = read(file.filePath());
        return files;
    }
    // Two openings by one store: neither is remembered by the next.
    std::vector<std::string> openingFailures() {
        auto library = store();
        std::vector<std::string> failures;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                library->open();
                failures.push_back("opened");
            } catch (const std::exception& error) {
                failures.push_back(error.what());
            }
        }
        return failures;
    }
    std::string damaged() const {
        return LibraryStoreError::unreadableFile(copiesFolder()).what();
    }
};

} // namespace

TEST_F(DamagedLibrary, AVersionNoProgramOfOursWritesIsRefusedAsDamaged) {
    struct Case {
        const char* name;
        int version;
        bool newer; // refused as a newer program's rather than as damaged
    };
    const Case cases[] = {
        {"below zero", -5, false},
        {"minus one", -1, false},
        {"the lowest", INT_MIN, false},
        {"zero in a file with tables", 0, false},
        {"one above", LibrarySchema::currentVersion + 1, true},
        {"the furthest a newer program reaches", LibrarySchema::newerVersionLimit, true},
        {"beyond it", LibrarySchema::newerVersionLimit + 1, false},
        {"far above", INT_MAX, false},
    };
    makeLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLiteDatabase(path()).execute("PRAGMA user_version = " + std::to_string(c.version));
        const auto before = everything();
        const std::string expected =
            c.newer
                ? LibraryStoreError::newerSchema(c.version, LibrarySchema::currentVersion).what()
                : damaged();
        EXPECT_EQ(openingFailures(), std::vector<std::string>(2, expected));
        EXPECT_EQ(everything(), before);
    }
}

// A bit flipped in the file's first page: in the version's top byte (negative, or far
// above any version), or in the words that open every SQLite file.
TEST_F(DamagedLibrary, AFlippedBitInTheHeaderIsRefusedAsDamaged) {
    struct Case {
        int byte;
        char bit;
    };
    makeLibrary();
    const QByteArray made = read(path());
    for (const Case c : {Case{60, char(0x80)}, Case{60, 0x01}, Case{0, 0x20}}) {
        SCOPED_TRACE(c.byte);
        QByteArray flipped = made;
        flipped[c.byte] = char(flipped[c.byte] ^ c.bit);
        write(path(), flipped);
        const auto before = everything();
        EXPECT_EQ(openingFailures(), std::vector<std::string>(2, damaged()));
        EXPECT_EQ(everything(), before);
    }
}

// An empty file where the library was is no new library: SQLite would start one over it and
// delete the log beside it.
TEST_F(DamagedLibrary, AnEmptyFileIsKeptByteForByteAndPointsToTheCopies) {
    makeLibrary();
    write(path(), QByteArray());
    write(path() + "-wal", QByteArray("the last writes, not yet in the file").repeated(40));
    const auto before = everything();
    ASSERT_EQ(store()->backups().list().size(), 1u);

    EXPECT_EQ(openingFailures(), std::vector<std::string>(2, damaged()));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(LibraryStoreError::unreadableFile(copiesFolder()).errorDescription(),
              "The library cannot be read and is left as it was. Dated copies, if any: " +
                  abbreviatingHome(copiesFolder()));
}

// A table dropped from a library of the current version: its header and version are whole,
// yet every operation on it would fail with SQLite's own words.
TEST_F(DamagedLibrary, ALibraryMissingATableIsRefusedAsDamaged) {
    for (const char* table : {"documents", "document_bodies", "projects", "passages_fts"}) {
        SCOPED_TRACE(table);
        QDir(folder.filePath("Support")).removeRecursively();
        makeLibrary();
        SQLiteDatabase(path()).execute(std::string("DROP TABLE ") + table);
        const auto before = everything();
        EXPECT_EQ(openingFailures(), std::vector<std::string>(2, damaged()));
        EXPECT_EQ(everything(), before);
    }
}

// The tables looked for are those a new library has, no more and no fewer.
TEST_F(DamagedLibrary, TheTablesLookedForAreANewLibrarysOwn) {
    store()->open();
    SQLiteDatabase opened(path());
    const auto named = opened.query<QString>(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {},
        [](const SQLiteDatabase::Row& row) { return row.text(0); });
    std::set<QString> found;
    for (const QString& name : named) {
        // The full-text tables' own storage comes and goes with them.
        const bool shadow = std::any_of(named.begin(), named.end(), [&](const QString& other) {
            return other.endsWith(QLatin1String("_fts")) && name.startsWith(other + u'_');
        });
        if (!shadow) found.insert(name);
    }
    std::set<QString> expected;
    for (const char* table : LibrarySchema::tables)
        expected.insert(QString::fromLatin1(table));
    EXPECT_EQ(found, expected);
}

TEST_F(DamagedLibrary, AMissingFileStillStartsANewLibrary) {
    EXPECT_EQ(openingFailures(), std::vector<std::string>(2, "opened"));
    EXPECT_EQ(SQLiteDatabase(path()).userVersion(), LibrarySchema::currentVersion);
}

// Called directly, the migration refuses a version no step leads from, running none.
TEST_F(DamagedLibrary, MigratingFromAVersionBelowZeroRunsNoStep) {
    SQLiteDatabase database(folder.filePath("steps.sqlite"));
    database.execute("PRAGMA user_version = -1");
    int ran = 0;
    const std::vector<LibrarySchema::Step> steps(3, [&](SQLiteDatabase&) { ++ran; });
    try {
        LibrarySchema::migrate(database, nullptr, steps);
        ADD_FAILURE() << "migrated";
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error.sqliteCode(), 11);
    }
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(database.userVersion(), -1);
}
