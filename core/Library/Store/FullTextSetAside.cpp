/*
 * Takes the full-text tables and their triggers out of a database and later makes them again from
 * their own declarations. setAside copies the declarations from sqlite_master into a note table,
 * then drops what they declare. makeAgain runs them in the noted order and empties the note, but
 * the table itself stays, so isNoted remains true until crossOut drops it. That lasting table is
 * how the library knows its index is still to be filled, so crossOut must come last.
 */
#include "Library/Store/FullTextSetAside.h"

#include "Library/Store/MemoryForget.h"
#include "Library/Store/SQLiteDatabase.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::FullTextSetAside {

namespace {

using Row = SQLiteDatabase::Row;

// One row of sqlite_master or of the note table; both queries select kind, name and sql in this
// order.
struct SetAsideDeclaration {
    QString kind;
    QString name;
    QString sql;
};

// A statement made of its parts. Appended one by one: GCC 12 at -O2 takes
// `std::string(literal) + literal` for a write past the first string's short buffer.
std::string statement(std::initializer_list<std::string_view> parts) {
    std::string made;
    for (std::string_view part : parts)
        made += part;
    return made;
}

// The fixed names as an SQL list: ('documents_fts', 'passages_fts').
std::string fullTextNameList() {
    std::string list = "(";
    // The list already holds its opening bracket, so a size above 1 means that a name came before
    // and a comma is due.
    for (const char* table : MemoryForget::fullTextTables)
        list += std::string(list.size() > 1 ? ", '" : "'") + table + "'";
    return list + ")";
}

bool isFullTextName(const QString& name) {
    for (const char* table : MemoryForget::fullTextTables)
        if (name == QLatin1String(table)) return true;
    return false;
}

// Searches the whole statement for a table's name, in step with the instr() test that setAside
// uses to pick triggers.
bool mentionsFullText(const QString& sql) {
    for (const char* table : MemoryForget::fullTextTables)
        if (sql.contains(QLatin1String(table))) return true;
    return false;
}

std::int64_t setAsideCount(SQLiteDatabase& database, const std::string& sql) {
    return database
        .first<std::int64_t>(sql, {}, [](const Row& row) { return std::optional(row.integer(0)); })
        .value_or(0);
}

// A name read from the file, as a quoted identifier.
std::string quotedSetAsideName(const QString& name) {
    // Quotes inside the name are doubled, so a"b becomes "a""b" and stays one identifier.
    QString doubled = name;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return '"' + doubled.toStdString() + '"';
}

// Only what setAside notes is made again: a full-text table, or a trigger that writes to one.
bool isOwnDeclaration(const SetAsideDeclaration& declaration) {
    // The declarations come out of a file and are run as SQL, so both the kind and the opening
    // words must fit. A table must also carry one of the fixed names and use fts5.
    if (declaration.kind == QLatin1String("table"))
        return isFullTextName(declaration.name) &&
               declaration.sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE ")) &&
               declaration.sql.contains(QLatin1String(" USING fts5"));
    return declaration.kind == QLatin1String("trigger") &&
           declaration.sql.startsWith(QLatin1String("CREATE TRIGGER ")) &&
           mentionsFullText(declaration.sql);
}

} // namespace

bool holdsFullText(SQLiteDatabase& database) {
    return setAsideCount(database,
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN " +
                             fullTextNameList()) > 0;
}

bool isNoted(SQLiteDatabase& database) {
    return setAsideCount(database, statement({"SELECT count(*) FROM sqlite_master WHERE type = "
                                              "'table' AND name = '",
                                              noteTable, "'"})) > 0;
}

void setAside(SQLiteDatabase& database) {
    // Triggers last, so that they are made again after their tables.
    std::string triggers;
    // Builds one instr() test per table, joined by OR. A trigger is found by the text of its
    // statement, since its own name need not mention the index.
    for (const char* table : MemoryForget::fullTextTables)
        triggers += std::string(triggers.empty() ? "" : " OR ") + "instr(sql, '" + table + "') > 0";
    const std::vector<SetAsideDeclaration> found = database.query<SetAsideDeclaration>(
        "SELECT type, name, sql FROM sqlite_master WHERE (type = 'table' AND name IN " +
            fullTextNameList() + ") OR (type = 'trigger' AND (" + triggers +
            ")) ORDER BY type = 'trigger', rowid",
        {}, [](const Row& row) {
            return std::optional(SetAsideDeclaration{row.text(0).value_or(QString()),
                                                     row.text(1).value_or(QString()),
                                                     row.text(2).value_or(QString())});
        });
    // Without full-text tables or triggers no note is made, and isNoted stays as it was.
    if (found.empty()) return;
    // A library caught between making its tables again and filling them holds the note
    // already; its copy adds to it.
    database.execute(statement({"CREATE TABLE IF NOT EXISTS ", noteTable,
                                " (position INTEGER PRIMARY KEY, kind TEXT NOT NULL, "
                                "name TEXT NOT NULL, sql TEXT NOT NULL)"}));
    using Value = SQLiteDatabase::Value;
    // No position is given, so SQLite numbers the rows as they are inserted, and the order of
    // `found`, tables before triggers, is kept for makeAgain.
    for (const SetAsideDeclaration& declaration : found)
        database.run(statement({"INSERT INTO ", noteTable, " (kind, name, sql) VALUES (?, ?, ?)"}),
                     {Value::text(declaration.kind), Value::text(declaration.name),
                      Value::text(declaration.sql)});
    // Dropping starts only once every declaration is noted. Triggers go before the tables, so none
    // is left that writes to a table already gone.
    for (const SetAsideDeclaration& declaration : found)
        if (declaration.kind == QLatin1String("trigger"))
            database.execute("DROP TRIGGER " + quotedSetAsideName(declaration.name));
    for (const SetAsideDeclaration& declaration : found)
        if (declaration.kind == QLatin1String("table"))
            database.execute("DROP TABLE " + quotedSetAsideName(declaration.name));
}

void makeAgain(SQLiteDatabase& database) {
    // The whole note is read into memory first, as the loop below changes the schema.
    const std::vector<SetAsideDeclaration> noted = database.query<SetAsideDeclaration>(
        statement({"SELECT kind, name, sql FROM ", noteTable, " ORDER BY position"}), {},
        [](const Row& row) {
            return std::optional(SetAsideDeclaration{row.text(0).value_or(QString()),
                                                     row.text(1).value_or(QString()),
                                                     row.text(2).value_or(QString())});
        });
    for (const SetAsideDeclaration& declaration : noted) {
        if (!isOwnDeclaration(declaration)) continue;
        // A note can hold the same declaration twice when a half-restored library was copied. The
        // first one creates the table or trigger, and the second is passed over here instead of
        // failing on an existing name.
        const bool present =
            database
                .first<std::int64_t>("SELECT 1 FROM sqlite_master WHERE name = ?",
                                     {SQLiteDatabase::Value::text(declaration.name)},
                                     [](const Row& row) { return std::optional(row.integer(0)); })
                .has_value();
        if (present) continue;
        // One statement only: whatever follows a first one is never run.
        database.run(declaration.sql.toStdString());
    }
    // Emptied but not dropped: fillFullTextAgain still has to find the table through isNoted.
    database.execute(statement({"DELETE FROM ", noteTable}));
}

void crossOut(SQLiteDatabase& database) {
    // Harmless when there is no note table.
    database.execute(statement({"DROP TABLE IF EXISTS ", noteTable}));
}

} // namespace lumera::FullTextSetAside
