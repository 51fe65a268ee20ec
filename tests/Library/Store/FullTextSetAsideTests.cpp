/*
 * Exercises moving a library's full-text tables and triggers into a note table and making them
 * again from it. One test runs the round trip on a current library and compares the schema before
 * and after. Another does so to an older library and lets LibraryDatabase finish the work on
 * opening. The last feeds handwritten notes to makeAgain to see which declarations it agrees to
 * run. Both FullTextSetAside steps are called inside a write on the connection they change.
 */
#include "Library/LibraryTestSupport.h"
#include "Library/Store/FullTextSetAside.h"
#include "Library/Store/LibraryDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

class FullTextSetAsideTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    QString path(const char* name) const { return folder.filePath(name); }

    // Every declaration but the note's, with the root pages left out.
    static QStringList declarations(SQLiteDatabase& database) {
        // Automatic indexes have no SQL in sqlite_master, and joining text to NULL gives NULL;
        // coalesce keeps such rows as a name with an empty declaration. The fixed order lets two
        // lists be compared directly.
        return texts(database, "SELECT type || ' ' || name || ': ' || coalesce(sql, '') "
                               "FROM sqlite_master WHERE name != 'full_text_set_aside' "
                               "ORDER BY type, name");
    }
};

} // namespace

TEST_F(FullTextSetAsideTest, SetAsideAndMadeAgainTheLibraryIsDeclaredAsBefore) {
    { LibraryDatabase made(path("library.sqlite"), time.clock()); }
    // The block above has already closed the LibraryDatabase, so this is the only connection while
    // the schema changes.
    SQLiteDatabase database(path("library.sqlite"));
    const QStringList before = declarations(database);

    database.write([&] { FullTextSetAside::setAside(database); });
    EXPECT_FALSE(FullTextSetAside::holdsFullText(database));
    EXPECT_TRUE(FullTextSetAside::isNoted(database));
    for (const QString& declaration : declarations(database))
        EXPECT_FALSE(declaration.contains("_fts")) << declaration.toStdString();

    database.write([&] { FullTextSetAside::makeAgain(database); });
    EXPECT_EQ(declarations(database), before);
    EXPECT_TRUE(FullTextSetAside::isNoted(database)) << "kept until the index is filled";
    // Making again empties the note but leaves its table, so isNoted is still true here with no
    // rows left.
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM full_text_set_aside"), 0);
}

// A copy taken before an upgrade holds an older schema; its tables are made again before the
// upgrade's steps, which drop and declare them anew.
TEST_F(FullTextSetAsideTest, AnOlderLibrarySetAsideIsMadeAgainBeforeItsUpgrade) {
    { LibraryDatabase fresh(path("fresh.sqlite"), time.clock()); }
    makeLibraryAtVersion(path("older.sqlite"), 16, time.clock());
    {
        SQLiteDatabase older(path("older.sqlite"));
        older.write([&] { FullTextSetAside::setAside(older); });
    }
    { LibraryDatabase upgraded(path("older.sqlite"), time.clock()); }
    SQLiteDatabase fresh(path("fresh.sqlite"));
    SQLiteDatabase upgraded(path("older.sqlite"));
    EXPECT_EQ(declarations(upgraded), declarations(fresh));
    // Opening through LibraryDatabase also removes the note, which makeAgain alone leaves in
    // place.
    EXPECT_FALSE(FullTextSetAside::isNoted(upgraded));
}

// The note is read from a file: only the declarations it was made to keep are carried out,
// and only their first statement.
TEST_F(FullTextSetAsideTest, ANoteMakesAgainOnlyFullTextTablesAndTheirTriggers) {
    struct Case {
        const char* kind;
        const char* name;
        const char* sql;
        bool made;
    };
    // After the accepted first row come a plain table under a full-text name, a full-text table
    // under another name, an unrelated trigger, and a second statement behind an acceptable first.
    const Case cases[] = {
        {"table", "documents_fts", "CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body)",
         true},
        {"table", "documents_fts", "CREATE TABLE documents_fts (title, body)", false},
        {"table", "notes", "CREATE VIRTUAL TABLE notes USING fts5 (text)", false},
        {"trigger", "wipe", "CREATE TRIGGER wipe AFTER INSERT ON kept BEGIN DELETE FROM kept; END",
         false},
        {"table", "documents_fts",
         "CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body); DROP TABLE kept", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case needs a new file: documents_fts left over from the first would make the second
        // look as if it had been made.
        QFile::remove(path("noted.sqlite"));
        SQLiteDatabase database(path("noted.sqlite"));
        database.execute("CREATE TABLE kept (x); CREATE TABLE full_text_set_aside (position "
                         "INTEGER PRIMARY KEY, kind TEXT NOT NULL, name TEXT NOT NULL, sql TEXT "
                         "NOT NULL)");
        database.run("INSERT INTO full_text_set_aside (kind, name, sql) VALUES (?, ?, ?)",
                     {Value::text(std::string_view(c.kind)), Value::text(std::string_view(c.name)),
                      Value::text(std::string_view(c.sql))});
        database.write([&] { FullTextSetAside::makeAgain(database); });
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM sqlite_master WHERE name = ?",
                         {Value::text(std::string_view(c.name))}) > 0,
                  c.made);
        // In the last case documents_fts is made, yet the DROP TABLE behind the semicolon must not
        // have run.
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM sqlite_master WHERE name = 'kept'"), 1);
    }
}
