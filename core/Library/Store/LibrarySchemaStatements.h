#pragma once

#include <string>
#include <vector>

namespace lumera {

class SQLiteDatabase;

namespace LibrarySchema {

// What makes a schema at once in an empty database.
struct Statements {
    // Its tables, indexes, triggers and views, each in the text SQLite keeps for it and in the
    // order it holds them.
    std::string schema;
    // The options of its full-text tables that differ from a new table's, each set once the
    // table is made.
    std::vector<std::string> options;
    // The rows of its tables.
    std::string rows;

    bool operator==(const Statements&) const = default;
};

// What makes again, in an empty database, the schema and rows `database` holds. Throws
// (LibraryStoreError) when they would not make it whole; `contents` tells what differs.
Statements statementsOf(SQLiteDatabase& database);

// Runs them in an empty database. An option the SQLite in use lacks (FTS5 secure-delete
// before 3.42) is left off, as the steps leave it off there.
void make(SQLiteDatabase& database, const Statements& statements);

// Everything `database` holds, as lines of text: its schema in order, then every table's rows,
// the full-text tables' own included. Two databases that hold the same give the same lines.
std::vector<std::string> contents(SQLiteDatabase& database);

// The statements the build made from the steps (a source it generates).
const Statements& made();

} // namespace LibrarySchema

} // namespace lumera
