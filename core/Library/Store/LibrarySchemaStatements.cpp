#include "Library/Store/LibrarySchemaStatements.h"

#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>

namespace lumera::LibrarySchema {

namespace {

using Row = SQLiteDatabase::Row;

// `text` between two `quote`s, each within it doubled: SQL's quoting of names and of texts.
std::string sqlQuoted(std::string_view text, char quote) {
    std::string quoted(1, quote);
    for (char c : text) {
        if (c == quote) quoted += quote;
        quoted += c;
    }
    return quoted + quote;
}

std::string identifier(std::string_view name) {
    return sqlQuoted(name, '"');
}

struct Entry {
    std::string type, name, table, sql;
};

// The schema in the order it was made: a table keeps its place when a step alters it, and
// what refers to it comes after it.
std::vector<Entry> schemaEntries(SQLiteDatabase& db) {
    return db.query<Entry>("SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master "
                           "ORDER BY rowid",
                           {}, [](const Row& row) {
                               return std::optional(
                                   Entry{std::string(row.utf8(0)), std::string(row.utf8(1)),
                                         std::string(row.utf8(2)), std::string(row.utf8(3))});
                           });
}

struct Table {
    std::string name;
    bool shadow = false;
    bool withoutRowid = false;
    std::vector<std::string> columns;
};

std::vector<Table> heldTables(SQLiteDatabase& db) {
    auto found = db.query<Table>(
        "SELECT list.name, list.type = 'shadow', list.wr FROM sqlite_master "
        "JOIN pragma_table_list AS list ON list.schema = 'main' AND list.name = sqlite_master.name "
        "WHERE sqlite_master.type = 'table' ORDER BY sqlite_master.rowid",
        {}, [](const Row& row) {
            return std::optional(Table{std::string(row.utf8(0)), row.flag(1), row.flag(2), {}});
        });
    for (Table& table : found)
        table.columns =
            db.query<std::string>("SELECT name FROM pragma_table_info(?) ORDER BY cid",
                                  {SQLiteDatabase::Value::text(table.name)}, [](const Row& row) {
                                      return std::optional(std::string(row.utf8(0)));
                                  });
    return found;
}

// A rowid that no column names is part of a row: its order, and what refers to it.
bool keepsOwnRowid(SQLiteDatabase& db, const Table& table) {
    if (table.withoutRowid) return false;
    const auto aliases =
        db.first<bool>("SELECT count(*) = 1 AND max(pk) = 1 AND upper(max(type)) = 'INTEGER' "
                       "FROM pragma_table_info(?) WHERE pk > 0",
                       {SQLiteDatabase::Value::text(table.name)},
                       [](const Row& row) { return std::optional(row.flag(0)); });
    return !aliases.value_or(false);
}

// Each row of `table` as the values of an INSERT, reals in full so that they read back the
// same.
std::vector<std::string> rowValues(SQLiteDatabase& db, const Table& table, bool withRowid) {
    std::string select;
    const auto add = [&](const std::string& column) {
        if (!select.empty()) select += " || ', ' || ";
        select += "CASE typeof(" + column + ") WHEN 'real' THEN printf('%!.17g', " + column +
                  ") ELSE quote(" + column + ") END";
    };
    if (withRowid) add("rowid");
    for (const std::string& column : table.columns)
        add(identifier(column));
    if (select.empty()) return {};
    return db.query<std::string>(
        "SELECT " + select + " FROM " + identifier(table.name) +
            (withRowid ? " ORDER BY rowid" : ""),
        {}, [](const Row& row) { return std::optional(std::string(row.utf8(0))); });
}

std::string columnList(const Table& table, bool withRowid) {
    std::string list = withRowid ? "rowid" : "";
    for (const std::string& column : table.columns)
        list += (list.empty() ? "" : ", ") + identifier(column);
    return list;
}

bool isFullText(const Entry& entry) {
    std::string sql;
    for (char c : entry.sql)
        sql += char(std::tolower(static_cast<unsigned char>(c)));
    return sql.starts_with("create virtual table") && sql.find("using fts5") != std::string::npos;
}

std::vector<std::pair<std::string, std::string>> settings(SQLiteDatabase& db,
                                                          const std::string& table) {
    return db.query<std::pair<std::string, std::string>>(
        "SELECT k, quote(v) FROM " + identifier(table + "_config") + " ORDER BY k", {},
        [](const Row& row) {
            return std::optional(std::pair(std::string(row.utf8(0)), std::string(row.utf8(1))));
        });
}

// The options a full-text table holds beyond those a new one starts with, set as FTS5 sets
// them: its own config table is the index's record, kept in step with its structure.
std::vector<std::string> optionsOf(SQLiteDatabase& db, const Entry& entry) {
    SQLiteDatabase bare(QStringLiteral(":memory:"));
    bare.execute(entry.sql);
    const auto start = settings(bare, entry.name);
    std::vector<std::string> options;
    for (const auto& [key, value] : settings(db, entry.name))
        if (std::find(start.begin(), start.end(), std::pair(key, value)) == start.end())
            options.push_back("INSERT INTO " + identifier(entry.name) + " (" +
                              identifier(entry.name) + ", rank) VALUES (" + sqlQuoted(key, '\'') +
                              ", " + value + ")");
    return options;
}

} // namespace

Statements statementsOf(SQLiteDatabase& db) {
    Statements made;
    const std::vector<Table> all = heldTables(db);
    const auto shadow = [&](const std::string& name) {
        return std::any_of(all.begin(), all.end(),
                           [&](const Table& table) { return table.shadow && table.name == name; });
    };
    for (const Entry& entry : schemaEntries(db)) {
        // SQLite makes its own objects (a key's index, a full-text table's storage) itself.
        if (entry.sql.empty() || entry.name.starts_with("sqlite_") || shadow(entry.name)) continue;
        made.schema += entry.sql + ";\n";
        if (isFullText(entry))
            for (std::string& option : optionsOf(db, entry))
                made.options.push_back(std::move(option));
    }
    for (const Table& table : all) {
        if (table.shadow) continue;
        const bool withRowid = keepsOwnRowid(db, table);
        for (const std::string& values : rowValues(db, table, withRowid))
            made.rows += "INSERT INTO " + identifier(table.name) + " (" +
                         columnList(table, withRowid) + ") VALUES (" + values + ");\n";
    }

    // Made as a new library makes them, in one transaction: a full-text table writes the rows
    // it takes in one piece at its end.
    SQLiteDatabase again(QStringLiteral(":memory:"));
    again.write([&] { make(again, made); });
    const auto held = contents(db), remade = contents(again);
    if (held != remade) {
        auto [first, other] = std::mismatch(held.begin(), held.end(), remade.begin(), remade.end());
        const std::string line = first != held.end() ? *first : *other;
        throw LibraryStoreError::sqlite(
            SQLITE_MISMATCH, QStringLiteral("the statements do not make again what the database "
                                            "holds, from: ") +
                                 QString::fromStdString(line));
    }
    return made;
}

void make(SQLiteDatabase& db, const Statements& statements) {
    db.execute(statements.schema);
    for (const std::string& option : statements.options) {
        try {
            db.execute(option);
        } catch (const LibraryStoreError&) {
        }
    }
    if (!statements.rows.empty()) db.execute(statements.rows);
}

std::vector<std::string> contents(SQLiteDatabase& db) {
    std::vector<std::string> lines;
    for (const Entry& entry : schemaEntries(db))
        lines.push_back(entry.type + " " + entry.name + " on " + entry.table + ": " + entry.sql);
    for (const Table& table : heldTables(db))
        for (std::string& values : rowValues(db, table, !table.withoutRowid))
            lines.push_back(table.name + ": " + std::move(values));
    return lines;
}

} // namespace lumera::LibrarySchema
