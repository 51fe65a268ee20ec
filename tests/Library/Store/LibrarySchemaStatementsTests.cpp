#include "Library/Store/LibrarySchemaStatements.h"
#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

SQLiteDatabase inMemory() {
    return SQLiteDatabase(QStringLiteral(":memory:"));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct Held {
    const char* name;
    const char* history; // what earlier statements made of an empty database
    const char* made;    // a part of the statements that make it again, where one must show
};

void PrintTo(const Held& held, std::ostream* out) {
    *out << held.name;
}

const Held heldCases[] = {
    {"a table keeps the text an added column leaves, before what refers to it",
     "CREATE TABLE a (x INTEGER);"
     "CREATE INDEX a_x ON a (x);"
     "CREATE INDEX a_some ON a (x) WHERE x > 2;"
     "ALTER TABLE a ADD COLUMN y TEXT NOT NULL DEFAULT 'q';"
     "CREATE TABLE b (a_x INTEGER REFERENCES a (x));",
     "CREATE TABLE a (x INTEGER, y TEXT NOT NULL DEFAULT 'q');\n"
     "CREATE INDEX a_x ON a (x);\nCREATE INDEX a_some ON a (x) WHERE x > 2;\n"
     "CREATE TABLE b"},
    {"a renamed table keeps the quoted name, and a table made again comes last",
     "CREATE TABLE old (x);"
     "CREATE TABLE gone (x);"
     "ALTER TABLE old RENAME TO renamed;"
     "CREATE TABLE later (x);"
     "DROP TABLE gone;"
     "CREATE TABLE gone (y);",
     "CREATE TABLE \"renamed\" (x);\nCREATE TABLE later (x);\nCREATE TABLE gone (y);\n"},
    {"triggers and views, semicolons in their bodies",
     "CREATE TABLE a (x);"
     "CREATE TABLE log (x);"
     "CREATE TRIGGER a_kept AFTER INSERT ON a BEGIN INSERT INTO log VALUES (new.x); "
     "SELECT RAISE(IGNORE) WHERE new.x = ';'; END;"
     "CREATE VIEW a_seen AS SELECT x FROM a;",
     "END;\nCREATE VIEW a_seen AS SELECT x FROM a;\n"},
    {"rows of every kind of table, with their values as stored",
     "CREATE TABLE plain (x, y);"
     "INSERT INTO plain (rowid, x, y) VALUES (5, 0.1 + 0.2, x'00ff'), (9, 'it''s\nso', NULL),"
     "(12, 1e-300, -7);"
     "CREATE TABLE keyed (key INTEGER PRIMARY KEY, z TEXT);"
     "INSERT INTO keyed VALUES (3, 'c'), (8, 'h');"
     "CREATE TABLE named (id TEXT PRIMARY KEY, v REAL) WITHOUT ROWID;"
     "INSERT INTO named VALUES ('b', 2.5), ('a', 1.0);",
     "INSERT INTO \"plain\" (rowid, \"x\", \"y\") VALUES (5, 0.30000000000000004, X'00FF');"},
    {"a full-text table, its options and rows",
     "CREATE VIRTUAL TABLE t_fts USING fts5 (a, b, tokenize = 'porter unicode61', prefix = '2');"
     "INSERT INTO t_fts (t_fts, rank) VALUES ('automerge', 2);"
     "INSERT INTO t_fts (t_fts, rank) VALUES ('usermerge', 5);"
     "INSERT INTO t_fts (rowid, a, b) VALUES (4, 'walking', 'home'), (7, 'the', 'walks');",
     "prefix = '2');\n"},
};

} // namespace

class HeldByStatements : public ::testing::TestWithParam<Held> {};

// What the statements make in an empty database holds what the history left: its schema in
// order, every table's rows and the full-text tables' own storage alike.
TEST_P(HeldByStatements, MakeItAgain) {
    auto held = inMemory();
    held.execute(GetParam().history);
    const LibrarySchema::Statements statements = LibrarySchema::statementsOf(held);
    const std::string all = statements.schema + joined(statements.options) + statements.rows;
    EXPECT_NE(all.find(GetParam().made), std::string::npos) << all;
    EXPECT_EQ(all.find("_data"), std::string::npos) << all;
    auto again = inMemory();
    again.write([&] { LibrarySchema::make(again, statements); });
    EXPECT_EQ(LibrarySchema::contents(again), LibrarySchema::contents(held));
}

INSTANTIATE_TEST_SUITE_P(Histories, HeldByStatements, ::testing::ValuesIn(heldCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The rows are compared whole: two databases that differ in a row's rowid, a real's last bit
// or a full-text option differ in their contents.
TEST(LibrarySchemaContents, TellApartWhatDiffersInAnyPart) {
    const char* const variants[][2] = {
        {"CREATE TABLE p (x); INSERT INTO p (rowid, x) VALUES (1, 'a');",
         "CREATE TABLE p (x); INSERT INTO p (rowid, x) VALUES (2, 'a');"},
        {"CREATE TABLE p (x); INSERT INTO p VALUES (0.1 + 0.2);",
         "CREATE TABLE p (x); INSERT INTO p VALUES (0.3);"},
        {"CREATE VIRTUAL TABLE f USING fts5 (a);",
         "CREATE VIRTUAL TABLE f USING fts5 (a); INSERT INTO f (f, rank) VALUES ('pgsz', 1000);"},
        {"CREATE TABLE a (x); CREATE TABLE b (x);", "CREATE TABLE b (x); CREATE TABLE a (x);"},
    };
    for (const auto& [one, other] : variants) {
        auto first = inMemory(), second = inMemory();
        first.execute(one);
        second.execute(other);
        EXPECT_NE(LibrarySchema::contents(first), LibrarySchema::contents(second)) << one;
    }
}

// Statements that would make something else fail instead: SQLite's own statistics are no
// statement of ours, and a full-text table's storage holds the history of its rows, not only
// the rows.
TEST(LibrarySchemaStatements, RefuseWhatTheyCannotMakeAgain) {
    for (const char* history :
         {"CREATE TABLE a (x); CREATE INDEX a_x ON a (x); INSERT INTO a VALUES (1), (1); ANALYZE;",
          "CREATE VIRTUAL TABLE f USING fts5 (a); INSERT INTO f VALUES ('one'), ('two');"
          "DELETE FROM f WHERE rowid = 1;"}) {
        auto held = inMemory();
        held.execute(history);
        EXPECT_THROW(LibrarySchema::statementsOf(held), LibraryStoreError) << history;
    }
}

// An option the SQLite in use does not know is left off; the rest is made.
TEST(LibrarySchemaStatements, LeaveOffAnOptionThisSQLiteLacks) {
    const LibrarySchema::Statements statements{
        "CREATE VIRTUAL TABLE f USING fts5 (a);\n",
        {"INSERT INTO \"f\" (\"f\", rank) VALUES ('no-such-option', 1)",
         "INSERT INTO \"f\" (\"f\", rank) VALUES ('automerge', 3)"},
        "INSERT INTO \"f\" (rowid, \"a\") VALUES (2, 'kept');\n"};
    auto db = inMemory();
    LibrarySchema::make(db, statements);
    EXPECT_EQ(db.first<std::string>("SELECT v FROM f_config WHERE k = 'automerge'", {},
                                    [](const SQLiteDatabase::Row& row) {
                                        return std::optional(std::string(row.utf8(0)));
                                    }),
              "3");
    EXPECT_EQ(db.first<std::int64_t>(
                  "SELECT rowid FROM f WHERE f MATCH 'kept'", {},
                  [](const SQLiteDatabase::Row& row) { return std::optional(row.integer(0)); }),
              2);
}
