/*
 * Runs the SQLite wrapper against real database files, each test in a temporary folder of its own,
 * so no rows carry over from one test to the next. Values go in as bound parameters through run
 * and come back through first or query, whose callbacks turn a row into an optional result. The
 * transaction tests let the body or the commit fail inside write, then count rows on the same
 * connection to see what was kept. The last test opens no database and pins the wording and
 * equality of the error type.
 */
#include "Library/Store/SQLiteDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lumera;
using Value = SQLiteDatabase::Value;
using DatabaseRow = SQLiteDatabase::Row;

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath("test.sqlite"); }

    // Gives -1 when the query returns no row. A count or a length cannot be negative, so a test
    // that expects 0 fails on an empty result instead of passing by accident.
    static std::int64_t count(SQLiteDatabase& database, std::string_view sql) {
        return database
            .first<std::int64_t>(
                sql, {}, [](const DatabaseRow& row) { return std::optional<std::int64_t>(row.integer(0)); })
            .value_or(-1);
    }
};

// SQLite keeps the primary result code in the low eight bits of an extended one:
// SQLITE_CONSTRAINT_FOREIGNKEY is 787, and 787 & 0xff is 19, SQLITE_CONSTRAINT.
int primaryCode(const LibraryStoreError& error) {
    return error.sqliteCode() & 0xff;
}

} // namespace

TEST_F(SQLiteDatabaseTest, OpeningInAMissingFolderFailsWithCantOpen) {
    try {
        // SQLite creates a missing file but not a missing folder, so the open itself fails and the
        // constructor has to throw.
        SQLiteDatabase database(folder.filePath("missing/test.sqlite"));
        FAIL() << "opened";
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error.sqliteCode(), SQLITE_CANTOPEN);
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Library database error 14: "));
    }
}

TEST_F(SQLiteDatabaseTest, NewFileHasUserVersionZero) {
    SQLiteDatabase database(path());
    EXPECT_EQ(database.userVersion(), 0);
    database.execute("PRAGMA user_version = 28");
    EXPECT_EQ(database.userVersion(), 28);
}

TEST_F(SQLiteDatabaseTest, ValuesRoundTripThroughEveryCase) {
    SQLiteDatabase database(path());
    // Columns without a type have no affinity, so SQLite keeps each value in the class it was
    // bound with. A TEXT column would turn the -7 into '-7' and hide a wrong binding.
    database.execute("CREATE TABLE t(i, r, s, b, n)");
    // The text holds two characters outside ASCII. The blob starts with a zero byte, so its length
    // of 2 is given by hand; read as a C string it would be empty.
    database.run("INSERT INTO t VALUES (?, ?, ?, ?, ?)",
                 {Value::integer(-7), Value::real(1.5), Value::text(QStringLiteral("é\u00a0x")),
                  Value::blob(QByteArray("\0\1", 2)), Value::null()});
    struct Read {
        std::int64_t i;
        double r;
        std::optional<QString> s;
        QByteArray b;
        std::optional<QString> n;
        std::optional<Date> nd;
    };
    // Column 4 is read twice, as text and as a date, since both readers must turn NULL into an
    // absent value.
    auto read = database.first<Read>("SELECT i, r, s, b, n FROM t", {}, [](const DatabaseRow& row) {
        return std::optional<Read>(
            Read{row.integer(0), row.real(1), row.text(2), row.data(3), row.text(4), row.date(4)});
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->i, -7);
    EXPECT_EQ(read->r, 1.5);
    EXPECT_EQ(read->s, QStringLiteral("é\u00a0x"));
    EXPECT_EQ(read->b, QByteArray("\0\1", 2));
    EXPECT_FALSE(read->n);
    EXPECT_FALSE(read->nd);
}

TEST_F(SQLiteDatabaseTest, EmptyBlobIsStoredAsZeroLengthNotNull) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(b)");
    database.run("INSERT INTO t VALUES (?)", {Value::blob(QByteArray())});
    // The row is found only if the blob is not NULL. Had it been stored as NULL, the WHERE clause
    // would leave no row and count would give -1, not 0.
    EXPECT_EQ(count(database, "SELECT length(b) FROM t WHERE b IS NOT NULL"), 0);
    EXPECT_EQ(count(database, "SELECT count(*) FROM t WHERE b IS NULL"), 0);
}

TEST_F(SQLiteDatabaseTest, IdsAndFlagsFollowTheTableConventions) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(id TEXT, flag INTEGER)");
    QUuid id = QUuid::createUuid();
    database.run("INSERT INTO t VALUES (?, ?)", {Value::uuid(id), Value::flag(true)});
    // Written as plain SQL to get past the typed values: an id that is no UUID and a flag that is
    // neither 0 nor 1.
    database.run("INSERT INTO t VALUES ('not-a-uuid', 7)");
    // The row with the bad id still counts as a row: its id comes back absent within the pair
    // while its flag of 7 reads as true. Dropping the whole row would make the size 1.
    auto rows = database.query<std::pair<std::optional<QUuid>, bool>>(
        "SELECT id, flag FROM t ORDER BY rowid", {},
        [](const DatabaseRow& row) { return std::optional(std::pair(row.uuid(0), row.flag(1))); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, id);
    EXPECT_TRUE(rows[1].second);
    EXPECT_FALSE(rows[1].first);
    auto stored = database.first<QString>("SELECT id FROM t LIMIT 1", {},
                                          [](const DatabaseRow& row) { return row.text(0); });
    // Ids are stored in upper case without braces. SQLite compares text by case unless told
    // otherwise, so SQL that looks up an id has to use this same form.
    EXPECT_EQ(stored, id.toString(QUuid::WithoutBraces).toUpper());
}

TEST_F(SQLiteDatabaseTest, AnIdIsReadOnlyFromThirtySixCharactersOfAUUID) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(id)");
    const QString lower = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const QUuid expected = QUuid::fromString(lower);
    struct Case {
        Value stored;
        std::optional<QUuid> read;
    };
    // The reader takes the hyphenated form of 36 characters in either case, from a text or from a
    // blob with the same bytes. The letter U+00E9 takes two bytes in UTF-8: put in place of one
    // character it gives 36 characters in 37 bytes, in place of two it gives 35 characters in 36
    // bytes. Both must be refused, so neither length alone is enough.
    const Case cases[] = {
        {Value::text(lower), expected},
        {Value::text(lower.toUpper()), expected},
        {Value::text("{" + lower + "}"), std::nullopt},
        {Value::text(lower.left(35)), std::nullopt},
        {Value::text(QStringLiteral("00000000-0000-0000-0000-000000000000")), std::nullopt},
        // Thirty-six characters, or thirty-six bytes, with one that is no hex digit.
        {Value::text(QString(lower).replace(0, 1, QChar(0x00e9))), std::nullopt},
        {Value::text(QString(lower).replace(0, 2, QChar(0x00e9))), std::nullopt},
        {Value::blob(lower.toLatin1()), expected},
        {Value::integer(7), std::nullopt},
        {Value::null(), std::nullopt},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(index);
        // The table holds one row at a time, as the SELECT below has no WHERE or ORDER BY to pick
        // the case's own row.
        database.execute("DELETE FROM t");
        database.run("INSERT INTO t VALUES (?)", {cases[index].stored});
        // The outer optional tells whether a row came back, the inner one whether its id could be
        // read. Asserting the outer one first keeps a missing row from passing as an unreadable
        // id.
        const auto read = database.first<std::optional<QUuid>>(
            "SELECT id FROM t", {},
            [](const DatabaseRow& row) { return std::optional(row.uuid(0)); });
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, cases[index].read);
    }
}

namespace {

// What SQLite itself allocates while `sql` runs over `value`, above what it held before.
std::int64_t sqliteMemoryWhile(SQLiteDatabase& database, std::string_view sql, const Value& value) {
    // Prepared first, so that only the run counts.
    database.run(sql, {Value::null()});
    sqlite3_int64 before = 0;
    sqlite3_int64 highest = 0;
    // The final 1 resets SQLite's high-water mark to the present use, so the peak read after the
    // run belongs to that run. The counter covers the whole process, so other connections at work
    // meanwhile would be counted too.
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
    database.run(sql, {value});
    sqlite3_int64 now = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0);
    // Takes the peak and not what is still held at the end, so a copy that is freed before the run
    // returns shows up as well.
    return highest - before;
}

} // namespace

TEST_F(SQLiteDatabaseTest, ALongTextIsReadWhereItIsBound) {
    SQLiteDatabase database(path());
    // 4 << 20 is 4194304 bytes, and the limit below is a quarter of that, 1048576. One full copy
    // of the text goes far over it, while small allocations of the run stay under.
    const std::string text(std::size_t(4) << 20, 'x');
    // Functions read the text itself, as the full-text tokenizer does: a copy of it made to end
    // it with a NUL would stand beside the index's own while a long book's row goes in.
    for (const char* sql : {"SELECT length(?)", "SELECT instr(?, 'y')", "SELECT substr(?, 2, 1)"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(sqliteMemoryWhile(database, sql, Value::text(text)), std::int64_t(text.size() / 4));
    }
}

TEST_F(SQLiteDatabaseTest, TextsAreBoundWholeWhateverTheyHold) {
    SQLiteDatabase database(path());
    // The texts with a NUL are built with an explicit length, as a plain literal would end at the
    // NUL.
    for (const std::string& text :
         {std::string(), std::string("plain"), std::string("a\0b", 3), std::string("\0", 1),
          std::string("\xc3\xa9t\xc3\xa9")}) {
        SCOPED_TRACE(text.size());
        struct Read {
            std::string text;
            std::int64_t bytes;
        };
        // The bytes are counted through a cast to BLOB because length() of a text counts
        // characters and stops at the first NUL: "a\0b" would give 1 instead of 3. The last text
        // has 3 characters but 5 bytes.
        const auto read = database.first<Read>(
            "SELECT ?1, length(CAST(?1 AS BLOB)), typeof(?1)", {Value::text(text)},
            [](const DatabaseRow& row) {
                // An empty string has to arrive as text, not as NULL, for which typeof would say
                // "null".
                EXPECT_EQ(row.text(2), QStringLiteral("text"));
                // Copied into a std::string because the result outlives the row, while column text
                // in SQLite lasts only until the statement steps on or is reset.
                return std::optional(Read{std::string(row.utf8(0)), row.integer(1)});
            });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, text);
        EXPECT_EQ(read->bytes, std::int64_t(text.size()));
    }
}

TEST_F(SQLiteDatabaseTest, CachedStatementsStartFreshForEachUse) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a, b)");
    // Both runs pass the same SQL, so they can share one prepared statement. In SQLite a reset
    // keeps the bindings; unless they are cleared as well, the second row would be (3, 2) instead
    // of (3, NULL).
    const char* insert = "INSERT INTO t VALUES (?, ?)";
    database.run(insert, {Value::integer(1), Value::integer(2)});
    // Fewer values than parameters: the second must not keep the earlier binding.
    database.run(insert, {Value::integer(3)});
    EXPECT_EQ(count(database, "SELECT count(*) FROM t WHERE a = 3 AND b IS NULL"), 1);
    // A run over a statement that returns rows completes and ignores them.
    database.run("SELECT * FROM t");
}

TEST_F(SQLiteDatabaseTest, FirstMapsOneRowAndLeavesTheStatementReset) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3)");
    const char* sql = "SELECT a FROM t ORDER BY a";
    int calls = 0;
    // Three rows match, so a count of 1 shows that the mapping stops after the first row instead
    // of running through them all.
    auto value = database.first<std::int64_t>(sql, {}, [&](const DatabaseRow& row) {
        ++calls;
        return std::optional<std::int64_t>(row.integer(0));
    });
    EXPECT_EQ(value, 1);
    EXPECT_EQ(calls, 1);
    // A statement left mid-step would keep a read lock and block this write.
    database.execute("DELETE FROM t WHERE a = 1");
    EXPECT_EQ(
        database.first<std::int64_t>(
            sql, {}, [](const DatabaseRow& row) { return std::optional<std::int64_t>(row.integer(0)); }),
        2);
}

TEST_F(SQLiteDatabaseTest, QueryLeavesOutRowsTheMapSkips) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3), (4)");
    // An empty result from the callback skips that row without ending the query: 1 and 3 are
    // dropped, yet 2 and 4 behind them are still reached.
    auto even = database.query<std::int64_t>("SELECT a FROM t ORDER BY a", {}, [](const DatabaseRow& row) {
        auto a = row.integer(0);
        return a % 2 == 0 ? std::optional(a) : std::nullopt;
    });
    EXPECT_EQ(even, (std::vector<std::int64_t>{2, 4}));
}

TEST_F(SQLiteDatabaseTest, FailedWriteLeavesNoChanges) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a UNIQUE)");
    // A failed constraint makes SQLite undo just the failing statement by default, so the first
    // insert would survive inside the open transaction. A count of 0 therefore needs write to roll
    // back.
    EXPECT_THROW(database.write([&] {
        database.run("INSERT INTO t VALUES (1)");
        database.run("INSERT INTO t VALUES (1)"); // constraint failure
    }),
                 LibraryStoreError);
    EXPECT_EQ(count(database, "SELECT count(*) FROM t"), 0);
    // Autocommit is off while a transaction is open, so this shows that none was left behind.
    EXPECT_TRUE(database.isAutocommit());
}

TEST_F(SQLiteDatabaseTest, ErrorsThrownByTheBodyRollBackToo) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a)");
    // SQLite knows nothing of a C++ exception and would keep the transaction open. write has to
    // roll back and then let the body's own exception through.
    EXPECT_THROW(database.write([&] {
        database.run("INSERT INTO t VALUES (1)");
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(database, "SELECT count(*) FROM t"), 0);
}

TEST_F(SQLiteDatabaseTest, ReadInsideWriteJoinsIt) {
    SQLiteDatabase database(path());
    database.execute("CREATE TABLE t(a)");
    auto seen = database.write([&] {
        database.run("INSERT INTO t VALUES (1)");
        // SQLite refuses a BEGIN inside a transaction, so the inner read must not start one of its
        // own. It sees the row that is not yet committed, and its value travels out through both
        // calls.
        return database.read([&] { return count(database, "SELECT count(*) FROM t"); });
    });
    EXPECT_EQ(seen, 1);
}

TEST_F(SQLiteDatabaseTest, ExecuteKeepsEarlierStatementsWhenALaterOneFails) {
    SQLiteDatabase database(path());
    try {
        database.execute("CREATE TABLE t(a); CREATE TABLE t(a)");
        FAIL();
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(primaryCode(error), SQLITE_ERROR);
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("already exists"));
    }
    // The count also proves that the first CREATE took effect: without the table the query would
    // throw rather than give 0.
    EXPECT_EQ(count(database, "SELECT count(*) FROM t"), 0);
}

TEST_F(SQLiteDatabaseTest, FailingCommitRollsBackAndThrowsTheCommitError) {
    SQLiteDatabase database(path());
    database.execute("PRAGMA foreign_keys = ON;"
                     "CREATE TABLE p(id INTEGER PRIMARY KEY);"
                     "CREATE TABLE c(pid REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)");
    try {
        database.write([&] { database.run("INSERT INTO c VALUES (5)"); });
        FAIL();
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error.sqliteCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    // After a COMMIT that fails on a deferred key SQLite leaves the transaction open, so write has
    // to roll it back itself before it throws.
    EXPECT_TRUE(database.isAutocommit());
    EXPECT_EQ(count(database, "SELECT count(*) FROM c"), 0);
}

TEST(LibraryStoreError, SentencesNameNoCodesExceptForSQLite) {
    EXPECT_STREQ(LibraryStoreError::sqlite(19, "UNIQUE constraint failed: t.a").what(),
                 "Library database error 19: UNIQUE constraint failed: t.a");
    EXPECT_STREQ(LibraryStoreError::newerSchema(29, 28).what(),
                 "The library was saved by a newer version of Lumera");
    EXPECT_STREQ(LibraryStoreError::unreadableDocument(QUuid::createUuid()).what(),
                 "The document could not be read");
    // A path under the home folder is shown with ~ in its place; a path elsewhere, as in the next
    // case, is shown in full.
    QString copies = QDir::homePath() + "/.local/share/Lumera/Backups";
    EXPECT_EQ(LibraryStoreError::unreadableFile(copies).errorDescription(),
              "The library cannot be read and is left as it was. Dated copies, if any: "
              "~/.local/share/Lumera/Backups");
    EXPECT_EQ(
        LibraryStoreError::unreadableFile("/srv/Backups").errorDescription(),
        "The library cannot be read and is left as it was. Dated copies, if any: /srv/Backups");
    // The two version numbers are missing from the sentence but still count for equality, so
    // errors that read the same can differ.
    EXPECT_EQ(LibraryStoreError::newerSchema(29, 28), LibraryStoreError::newerSchema(29, 28));
    EXPECT_FALSE(LibraryStoreError::newerSchema(29, 28) == LibraryStoreError::newerSchema(30, 28));
}
