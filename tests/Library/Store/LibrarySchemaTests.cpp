/*
 * Runs steps of the library's schema migration against real SQLite files and checks the rows that
 * come out. A test makes a library at the version before the step, mostly fills that version's
 * tables with plain SQL, migrates one version on and reads the result back. The inserts must come
 * between opening and migrating, since a step may rename or drop the tables they name.
 */
#include "Library/Store/LibrarySchema.h"
#include "Library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

// A library at one version, moved on by the real steps that follow it.
class SchemaStepTest : public ::testing::Test {
protected:
    // Declared before db and so destroyed after it: the connection closes before the folder and
    // its file are removed.
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<SQLiteDatabase> db;

    // Makes the file first, then opens a connection of its own to it. SQLite sets foreign key
    // enforcement per connection, so it is switched on here for the inserts and steps that follow.
    void openAt(int version) {
        QString path = folder.filePath("library.sqlite");
        makeLibraryAtVersion(path, version, time.clock());
        db = std::make_unique<SQLiteDatabase>(path);
        db->execute("PRAGMA foreign_keys = ON");
    }
    // Cuts the list of steps to its first entries, so that the migration stops at the given
    // version: 23 keeps the 23 steps that lead there. The version must not exceed the number of
    // steps, as resize would then append empty ones.
    void migrateTo(int version) {
        auto steps = LibrarySchema::migrations(time.clock());
        steps.resize(std::size_t(version));
        LibrarySchema::migrate(*db, nullptr, steps);
    }
};

} // namespace

TEST_F(SchemaStepTest, Step6SeedsReadingDatesOfDocumentsAlreadyOpened) {
    openAt(5);
    db->execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count,
                       blocks_hash, position, last_opened_at, finished_at)
VALUES (1, 'A', 'unread', 'file', 10, 0, 0, 'h', 0, NULL, NULL),
       (2, 'B', 'begun', 'file', 10, 0, 0, 'h', 12, NULL, NULL),
       (3, 'C', 'opened', 'file', 10, 0, 0, 'h', 12, 20, NULL),
       (4, 'D', 'finished', 'file', 10, 0, 0, 'h', 0, 20, 30);
)sql");
    migrateTo(6);
    struct Dates {
        std::int64_t key;
        std::optional<Date> opened, read, last;
        bool operator==(const Dates&) const = default;
    };
    auto rows = db->query<Dates>(
        "SELECT document_key, opened_at, read_at, last_at FROM read_documents ORDER BY "
        "document_key",
        {}, [](const SQLiteDatabase::Row& row) {
            return std::optional(Dates{row.integer(0), row.date(1), row.date(2), row.date(3)});
        });
    // Document 1 has neither a date nor a position, so it gets no row. Document 2 was begun but
    // has no opening time, so its creation time 10 stands in. Document 4 was opened at 20 and
    // finished at 30, and its last time is the later one, 30.
    std::vector<Dates> expected{{2, Date{10}, std::nullopt, Date{10}},
                                {3, Date{20}, std::nullopt, Date{20}},
                                {4, Date{20}, Date{30}, Date{30}}};
    EXPECT_EQ(rows, expected);
}

TEST_F(SchemaStepTest, Step23KeepsThePageRowOfADocumentThatWasBothPageAndSource) {
    openAt(22);
    db->execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash)
    VALUES (1, 'D1', 't', 'file', 5, 0, 0, 'h');
INSERT INTO projects (key, id, name, created_at) VALUES (1, 'PA', 'A', 1);
INSERT INTO project_pages (id, project_key, document_key, added_at) VALUES ('page', 1, 1, 2);
INSERT INTO project_sources (id, project_key, kind, document_key, added_at) VALUES ('src', 1, 'document', 1, 3);
INSERT INTO project_sources (id, project_key, kind, title, location, added_at) VALUES ('dir', 1, 'folder', 'x', '/x', 3);
)sql");
    migrateTo(23);
    // The document was in project 1 twice, as a page and as a source. One row is left, with the
    // page's id and its page flag set, while the folder source stays where it was.
    EXPECT_EQ(texts(*db, "SELECT id || ':' || page FROM project_documents"), QStringList{"page:1"});
    EXPECT_EQ(texts(*db, "SELECT id FROM project_sources"), QStringList{"dir"});
    EXPECT_EQ(scalar(*db, "SELECT count(*) FROM sqlite_master WHERE name = 'project_pages'"), 0);
}

TEST_F(SchemaStepTest, Step23FilesStraysInTheOldestProjectOrAMadeOne) {
    struct Case {
        const char* name;
        const char* projects;
        QString expectedProject;
    };
    // Age goes by created_at, not by key: P2 has the higher key but was created at 40, before P1
    // at 50. With no project at all, one named Reading is made.
    const Case cases[] = {
        {"no project", "", "Reading"},
        {"two projects",
         "INSERT INTO projects (key, id, name, created_at) VALUES "
         "(1, 'P1', 'Newer', 50), (2, 'P2', 'Older', 40);",
         "Older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a library still at version 22, which a shared file would no longer be
        // after the first case.
        QTemporaryDir own;
        QString path = own.filePath("library.sqlite");
        makeLibraryAtVersion(path, 22, time.clock());
        SQLiteDatabase database(path);
        database.execute("PRAGMA foreign_keys = ON");
        database.execute(
            std::string(c.projects) +
            "INSERT INTO documents (key, id, title, source_kind, created_at, word_count, "
            "token_count, blocks_hash) VALUES (7, 'D7', 't', 'file', 123.5, 0, 0, 'h');");
        auto steps = LibrarySchema::migrations(time.clock());
        steps.resize(23);
        LibrarySchema::migrate(database, nullptr, steps);
        EXPECT_EQ(texts(database, "SELECT p.name FROM project_documents d JOIN projects p "
                                  "ON p.key = d.project_key WHERE d.document_key = 7"),
                  QStringList{c.expectedProject});
        // A stray takes its document's creation time as the time it was added; the half second
        // shows that the value is not rounded.
        EXPECT_EQ(scalar(database, "SELECT added_at = 123.5 FROM project_documents"), 1);
    }
}

TEST_F(SchemaStepTest, Step23DropsParentsThatAreNotTopPagesOfTheSameProject) {
    openAt(22);
    db->execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash)
    VALUES (1, 'D1', 't', 'file', 0, 0, 0, 'h'), (2, 'D2', 't', 'file', 0, 0, 0, 'h'),
           (3, 'D3', 't', 'file', 0, 0, 0, 'h');
INSERT INTO projects (key, id, name, created_at) VALUES (1, 'PA', 'A', 1), (2, 'PB', 'B', 2);
INSERT INTO project_pages (id, project_key, document_key, parent_id, added_at) VALUES
    ('top', 1, 1, NULL, 1), ('child', 1, 2, 'top', 2), ('elsewhere', 2, 3, 'top', 3);
)sql");
    migrateTo(23);
    // 'child' keeps its parent because both are in project 1; 'elsewhere' is in project 2 and
    // loses it. Joining text with NULL gives NULL in SQL, so coalesce puts '-' for a missing
    // parent.
    EXPECT_EQ(
        texts(*db,
              "SELECT id || '>' || coalesce(parent_id, '-') FROM project_documents ORDER BY id"),
        QStringList({"child>top", "elsewhere>-", "top>-"}));
}

TEST_F(SchemaStepTest, Step25CleansHighlightKindsAndKeepThreads) {
    openAt(24);
    db->execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash)
    VALUES (1, 'D1', 't', 'file', 0, 0, 0, 'h');
INSERT INTO kept_ideas (id, kind, text, document_title, kept_at) VALUES
    ('typed', 'typed', 'x', 't', 0), ('sentence', 'sentence', 'x', 't', 0),
    ('selection', 'selection', 'x', 't', 0), ('idea', 'idea', 'x', 't', 0);
INSERT INTO margin_threads (id, document_key, created_at, body) VALUES
    ('keep', 1, 0, '{"id":"keep","kind":"keep"}'),
    ('spaced', 1, 0, '{"kind": "keep"}'),
    ('ask', 1, 0, '{"kind":"ask"}');
)sql");
    migrateTo(25);
    EXPECT_EQ(texts(*db, "SELECT id || ':' || kind FROM highlights ORDER BY id"),
              QStringList({"idea:selection", "selection:selection", "sentence:sentence"}));
    // The step goes by the text of the body: "kind":"keep" is removed, but the same pair written
    // with a space after the colon stays.
    EXPECT_EQ(texts(*db, "SELECT id FROM margin_threads ORDER BY id"),
              QStringList({"ask", "spaced"}));
}

TEST_F(SchemaStepTest, FullTextStepsCompleteWithoutSecureDelete) {
    openAt(16);
    migrateTo(17);
    EXPECT_EQ(db->userVersion(), 17);
    EXPECT_EQ(texts(*db, "SELECT sql FROM sqlite_master WHERE name = 'passages_fts'")[0].contains(
                  "porter"),
              true);
}

// The documents' index is made again keeping each word's first letter or two as terms of
// their own: a search for a word begun with a letter then reads one list. What it finds, and
// in what order, stays as it was; a deleted document still leaves it.
TEST_F(SchemaStepTest, Step31KeepsTheIndexsMatchesAndAddsItsShortBeginnings) {
    using Value = SQLiteDatabase::Value;
    openAt(30);
    db->execute(R"sql(
INSERT INTO documents (key, id, title, source_kind, created_at, word_count, token_count, blocks_hash)
    VALUES (1, 'D1', 'Cobalt notes', 'file', 0, 0, 0, 'h'), (2, 'D2', 'inknames codes', 'file', 0, 0, 0, 'h'),
           (3, 'D3', 'Other', 'file', 0, 0, 0, 'h'), (4, 'D4', 'Ça commence', 'file', 0, 0, 0, 'h');
INSERT INTO documents_fts (rowid, title, body) VALUES
    (1, 'Cobalt notes', 'the copper mine and a cave'), (2, 'inknames codes', 'c language'),
    (3, 'Other', 'nothing here'), (4, 'Ça commence', 'à la une');
)sql");
    // These cover beginnings of one and two letters, which the new prefix lists serve, longer
    // beginnings, which they do not, whole words, and two terms together.
    const char* queries[] = {"\"c\"*", "\"co\"*", "\"cop\"*", "\"inknames\"* \"c\"*", "\"a\"*", "\"ca\"*",
                             "\"cave\"", "\"la\" \"une\"*"};
    // bm25 gives better matches lower numbers, so ascending order puts the best first. A title
    // match weighs ten times a body match, and the rowid settles ties so that two runs can be
    // compared.
    const auto ranked = [&](const char* query) {
        return texts(*db,
                     "SELECT rowid FROM documents_fts WHERE documents_fts MATCH ? "
                     "ORDER BY bm25(documents_fts, 10.0, 1.0), rowid",
                     {Value::text(std::string_view(query))});
    };
    std::vector<QStringList> before;
    for (const char* query : queries) before.push_back(ranked(query));
    migrateTo(31);
    for (std::size_t q = 0; q < std::size(queries); ++q) EXPECT_EQ(ranked(queries[q]), before[q]) << queries[q];
    EXPECT_TRUE(texts(*db, "SELECT sql FROM sqlite_master WHERE name = 'documents_fts'").value(0).contains(
        "prefix = '1 2'"));
    // The row is deleted from documents, and its entry in the index must go with it. Document 2
    // had matched through "codes" and "c"; 1 and 4 still match through words such as "Cobalt" and
    // "commence".
    db->execute("DELETE FROM documents WHERE key = 2");
    EXPECT_EQ(texts(*db, "SELECT rowid FROM documents_fts WHERE documents_fts MATCH '\"c\"*' ORDER BY rowid"),
              QStringList({"1", "4"}));
}
