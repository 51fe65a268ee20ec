/*
 * Checks that forgetting a highlight, a document or a source takes the right rows out of a copy
 * with older table names, and that a purge leaves no deleted text in the database file or its log.
 * The database tests each build a small SQLite file in a temporary folder, change it through
 * MemoryForget or plain SQL, then read back the tables or the raw bytes on disk. Where a test uses
 * both calls, remove runs first and purge follows on the same connection. The last test needs no
 * database: it takes scopes to JSON and back.
 */
#include "Library/LibraryTestSupport.h"
#include "Library/Store/MemoryForget.h"
#include "Model/JsonCoding.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

// The tables of a copy made by an older release: the highlight table under its first name
// with the folder column under its first name, threads tied to highlights, consents per
// repository.
constexpr const char* olderSchema = R"(
CREATE TABLE documents (key INTEGER PRIMARY KEY, id TEXT NOT NULL, source_kind TEXT,
                        blocks_hash TEXT);
CREATE TABLE document_bodies (document_key INTEGER PRIMARY KEY, encoding INTEGER, data BLOB);
CREATE TABLE kept_ideas (id TEXT PRIMARY KEY, text TEXT, document_id TEXT, sources BLOB,
                         repo_path TEXT);
CREATE TABLE margin_threads (id TEXT PRIMARY KEY, idea_id TEXT, body TEXT);
CREATE TABLE holdout_ideas (idea_id TEXT);
CREATE TABLE repo_consents (path TEXT);
)";

} // namespace

class MemoryForgetTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Random for each test, so which of the two sorts first is not known in advance.
    const QUuid idea = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();

    // A fresh older copy, with two highlights in two linked repositories.
    std::unique_ptr<SQLiteDatabase> olderCopy(const QString& name) {
        // The name becomes the file name, so each call within a test needs its own: olderSchema
        // creates its tables unconditionally and would fail on a file that already has them.
        auto older = std::make_unique<SQLiteDatabase>(folder.filePath(name + ".sqlite"));
        older->execute(olderSchema);
        // document_id stays NULL, so a source scope can reach these highlights only through
        // repo_path.
        for (const auto& [id, place] : {std::pair{idea, "/repo/a"}, std::pair{other, "/repo/b"}})
            older->run("INSERT INTO kept_ideas (id, text, repo_path) VALUES (?, 'words', ?)",
                       {Value::uuid(id), Value::text(std::string_view(place))});
        older->run("INSERT INTO margin_threads VALUES ('T1', ?, '{}'), ('T2', ?, '{}')",
                   {Value::uuid(idea), Value::uuid(other)});
        // The third row names a highlight that does not exist. No case expects it back, not even
        // the one whose scope matches nothing, so remove must also drop holdouts left without a
        // highlight.
        older->run("INSERT INTO holdout_ideas VALUES (?), (?), ('gone')",
                   {Value::uuid(idea), Value::uuid(other)});
        older->execute("INSERT INTO repo_consents VALUES ('/repo/a'), ('/repo/b')");
        return older;
    }
};

TEST_F(MemoryForgetTest, CopiesOfAnOlderSchemaAreCleanedByTheNamesTheyHave) {
    struct Case {
        const char* name;
        MemoryForget::Scope scope;
        QStringList ideas, threads, holdouts, consents;
    };
    // Forgetting a highlight by its id takes its thread T1 along but leaves both consents.
    // Forgetting the source /repo/a takes the highlight, its holdout and that folder's consent,
    // while T1 stays.
    const Case cases[] = {
        {"highlight",
         MemoryForget::Scope::idea(idea),
         {JsonCoding::uuidText(other)},
         {"T2"},
         {JsonCoding::uuidText(other)},
         {"/repo/a", "/repo/b"}},
        {"linked folder",
         MemoryForget::Scope::source("/repo/a", {}),
         {JsonCoding::uuidText(other)},
         {"T1", "T2"},
         {JsonCoding::uuidText(other)},
         {"/repo/b"}},
        {"unknown highlight",
         MemoryForget::Scope::idea(QUuid::createUuid()),
         {JsonCoding::uuidText(idea), JsonCoding::uuidText(other)},
         {"T1", "T2"},
         {JsonCoding::uuidText(idea), JsonCoding::uuidText(other)},
         {"/repo/a", "/repo/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto older = olderCopy(c.name);
        MemoryForget::remove(c.scope, *older);
        const auto rows = [&](std::string_view sql) { return texts(*older, sql); };
        // The query orders by id and the ids are random, so the expected list has to be put in
        // order too. Threads and consents are literals already written in order.
        auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        EXPECT_EQ(rows("SELECT id FROM kept_ideas ORDER BY id"), sorted(c.ideas));
        EXPECT_EQ(rows("SELECT id FROM margin_threads ORDER BY id"), c.threads);
        EXPECT_EQ(rows("SELECT idea_id FROM holdout_ideas ORDER BY idea_id"), sorted(c.holdouts));
        EXPECT_EQ(rows("SELECT path FROM repo_consents ORDER BY path"), c.consents);
    }
}

TEST_F(MemoryForgetTest, APurgedFileKeepsNoDeletedTextAndNoLog) {
    // Long enough to spill over several pages, in an index of many segments with the deleted
    // row in the oldest; deleted with or without secure deletion on the connection.
    QString filler;
    for (int word = 0; word < 3000; ++word)
        filler += QStringLiteral(" filler%1").arg(word % 97);
    for (const char* deleting : {"PRAGMA secure_delete = ON", "PRAGMA secure_delete = OFF"}) {
        SCOPED_TRACE(deleting);
        // The last three characters tell the two files apart: " ON.sqlite" and "OFF.sqlite".
        const QString path = folder.filePath(QString::fromLatin1(deleting).right(3) + ".sqlite");
        SQLiteDatabase older(path);
        older.execute(olderSchema);
        older.execute("PRAGMA journal_mode = WAL");
        older.execute(deleting);
        // With automerge at 0 the index does not merge its segments little by little, so the
        // twelve separate inserts below leave the first row's words in a segment of their own.
        older.execute("CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body);"
                      "INSERT INTO documents_fts (documents_fts, rank) VALUES ('automerge', 0)");
        // Row 0 alone holds the searched word. Index row ids start at 1, so the highlight with id
        // '0' is index row 1, and the delete below names both.
        for (int row = 0; row < 12; ++row) {
            const QString word = row == 0 ? QStringLiteral("zqxpurgedword") : QStringLiteral("kept");
            older.run("INSERT INTO kept_ideas (id, text) VALUES (?, ?)",
                      {Value::text(QString::number(row)), Value::text(word + filler)});
            older.run("INSERT INTO documents_fts (rowid, title, body) VALUES (?, 't', ?)",
                      {Value::integer(row + 1), Value::text(word + filler)});
        }
        // Reads the bytes on disk without going through SQLite, so text left in free pages counts
        // as well. A file that cannot be opened adds nothing, which lets a log that is gone pass.
        const auto holding = [&] {
            QStringList found;
            for (const char* suffix : {"", "-wal"}) {
                QFile file(path + suffix);
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains("zqxpurgedword"))
                    found.append(suffix);
            }
            return found;
        };
        ASSERT_FALSE(holding().isEmpty()) << "the scan would show nothing";
        older.execute("DELETE FROM kept_ideas WHERE id = '0'; DELETE FROM documents_fts WHERE "
                      "rowid = 1");
        // The connection stays open during the scan that follows, so the log must be emptied by
        // purge itself and not by closing the database.
        MemoryForget::purge(older);
        EXPECT_EQ(holding(), QStringList());
        // The eleven rows that remain all begin with "kept"; finding them shows that the index
        // still answers searches after the purge.
        EXPECT_EQ(texts(older, "SELECT rowid FROM documents_fts WHERE documents_fts MATCH 'kept'")
                      .size(),
                  11);
    }
}

// A copy is outside input: table names it holds must never reach forget's SQL.
TEST_F(MemoryForgetTest, NamesReadOutOfACopyNeverBecomeSql) {
    SQLiteDatabase hostile(folder.filePath("hostile.sqlite"));
    hostile.execute(olderSchema);
    hostile.execute("CREATE TABLE keep (word TEXT); INSERT INTO keep VALUES ('stays')");
    // The first two names would end a statement that pastes them in bare; the third holds a double
    // quote and would end a quoted name too. Doubling the quotes here makes SQLite take each name
    // literally.
    for (const char* name : {"kept_ideas WHERE 1; DROP TABLE keep; --",
                             "documents_fts (x) VALUES (1); DROP TABLE keep; --",
                             "highlights\"; DROP TABLE keep; --"})
        hostile.execute(std::string("CREATE TABLE \"") +
                        QString::fromUtf8(name).replace("\"", "\"\"").toStdString() +
                        "\" (id TEXT, document_id TEXT, sources BLOB, folder_path TEXT)");
    // The older tables are empty, so no scope has a row to match: what counts is the SQL that each
    // kind of scope and the purge after it run.
    for (const MemoryForget::Scope& scope :
         {MemoryForget::Scope::idea(idea), MemoryForget::Scope::document(idea),
          MemoryForget::Scope::source("/repo/a", {})}) {
        MemoryForget::remove(scope, hostile);
        MemoryForget::purge(hostile);
    }
    EXPECT_EQ(texts(hostile, "SELECT word FROM keep"), QStringList{"stays"});
}

// VACUUM refuses to run while any statement is mid-step; every cached statement must be
// reset however its use ended.
TEST_F(MemoryForgetTest, APurgeRunsAfterQueriesCutShortOrFailed) {
    SQLiteDatabase older(folder.filePath("older.sqlite"));
    older.execute(olderSchema);
    older.execute("INSERT INTO repo_consents VALUES ('/a'), ('/b'), ('/c')");
    // Takes one row of three, so the statement still has rows to give when its use ends.
    EXPECT_TRUE(older.first<QString>("SELECT path FROM repo_consents", {},
                                     [](const SQLiteDatabase::Row& row) { return row.text(0); }));
    // A type of its own, so that only the callback's exception, passed on unchanged, can satisfy
    // the check.
    struct Stop {};
    EXPECT_THROW(older.query<QString>("SELECT path FROM repo_consents ORDER BY path", {},
                                      [](const SQLiteDatabase::Row&) -> std::optional<QString> {
                                          throw Stop();
                                      }),
                 Stop);
    // The table does not exist, so this statement fails before it yields a row.
    EXPECT_THROW(older.run("INSERT INTO missing VALUES (1)"), LibraryStoreError);
    EXPECT_NO_THROW(MemoryForget::purge(older));
}

TEST(MemoryForgetScope, ANoteOfAScopeReadsBackAndNothingElseDoes) {
    // The source path holds a space and double quotes, so it reads back equal only if the JSON
    // escapes them.
    const MemoryForget::Scope scopes[] = {
        MemoryForget::Scope::idea(QUuid::createUuid()),
        MemoryForget::Scope::document(QUuid::createUuid()),
        MemoryForget::Scope::source("/home/r/notes \"x\"", {QUuid::createUuid()}),
    };
    for (const auto& scope : scopes) {
        EXPECT_EQ(MemoryForget::Scope::fromJson(scope.toJson()), scope);
        // Ids are written as they are stored, so that forgetting finds them by their text.
        if (!scope.id.isNull()) {
            EXPECT_TRUE(scope.toJson().contains(JsonCoding::uuidText(scope.id).toUtf8()));
        }
    }
    // Each text fails differently: nothing at all, no fields, an unknown kind, a known kind whose
    // id is no UUID, and brackets never closed.
    for (const char* broken : {"", "{}", R"({"scope":"everything","id":"x"})",
                               R"({"scope":"idea","id":"not an id"})", "[[[["})
        EXPECT_FALSE(MemoryForget::Scope::fromJson(broken)) << broken;
}
