/*
 * Builds documents and gives storage tests a library to keep them in. The fixture opens a
 * LibraryDatabase on a file in its own temporary folder, saves through it, and reads the tables
 * back with SQL over the same connection. watchWrites has to run before writes, which reads the
 * temporary table it creates; reopen starts a new connection, where that table and its triggers no
 * longer exist.
 */
#pragma once

#include "Library/Store/LibraryDatabase.h"
#include "LibraryTestSupport.h"
#include "support/TestBlocks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lumera::testing {

inline Block heading(const QString& id, const QString& text, int level = 2) {
    return Block{id, Block::Kind::heading(level), {Run{text}}, {}, {}, {}};
}

// Each call makes a new id, so two documents with the same title and blocks are still different
// documents to the library.
inline Document document(const QString& title, std::vector<Block> blocks,
                         Date createdAt = Date{1000}) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.source.kind = Source::Kind::paste;
    made.createdAt = createdAt;
    made.blocks = std::move(blocks);
    return made;
}

// A library in a fresh folder, with the few queries the storage tests read it by.
class StoredDocumentsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    // The initializer calls open(), which uses folder and time, so both must stay declared above
    // it.
    std::unique_ptr<LibraryDatabase> library = open();

    QString path() const { return folder.filePath("library.sqlite"); }
    std::unique_ptr<LibraryDatabase> open() {
        return std::make_unique<LibraryDatabase>(path(), time.clock());
    }
    // A restart: a new connection with nothing cached.
    void reopen() {
        // The old connection is closed first. Assigning open() straight away would have both
        // connections on the file for a moment.
        library.reset();
        library = open();
    }
    SQLiteDatabase& sql() { return library->connection(); }
    std::int64_t count(std::string_view query,
                       const std::vector<SQLiteDatabase::Value>& values = {}) {
        return scalar(sql(), query, values);
    }
    std::int64_t key(const Document& document) {
        return count("SELECT key FROM documents WHERE id = ?",
                     {SQLiteDatabase::Value::uuid(document.id)});
    }
    // SQLite counts from the opening of the connection, so only the difference between two
    // readings says what a step changed, and reopen starts again from zero.
    std::int64_t totalChanges() { return sqlite3_total_changes64(sql().handle()); }
    QStringList passageIds(const Document& document) {
        return texts(sql(),
                     "SELECT CAST(id AS TEXT) FROM passages WHERE document_key = ? ORDER BY id",
                     {SQLiteDatabase::Value::integer(key(document))});
    }
    // Counts from here on the body rewrites and passage inserts of this connection.
    void watchWrites() {
        // Dropping what an earlier call left makes the counts start at zero again. The triggers
        // see an UPDATE of a body but not its first INSERT, and being temporary they fire only for
        // this connection.
        sql().execute("DROP TRIGGER IF EXISTS temp.body_written;"
                      "DROP TRIGGER IF EXISTS temp.passage_written;"
                      "DROP TABLE IF EXISTS temp.touched;"
                      "CREATE TEMP TABLE touched (what TEXT);"
                      "CREATE TEMP TRIGGER body_written AFTER UPDATE ON main.document_bodies "
                      "BEGIN INSERT INTO touched VALUES ('body'); END;"
                      "CREATE TEMP TRIGGER passage_written AFTER INSERT ON main.passages "
                      "BEGIN INSERT INTO touched VALUES ('passage'); END;");
    }
    std::int64_t writes(const char* what) {
        return count("SELECT count(*) FROM touched WHERE what = ?",
                     {SQLiteDatabase::Value::text(std::string_view(what))});
    }
    LibraryEntry save(const Document& document, int position = 0,
                      std::optional<QUuid> project = std::nullopt) {
        LibraryEntry entry{document, position, std::nullopt, std::nullopt};
        library->save(entry, project);
        return entry;
    }
};

} // namespace lumera::testing
