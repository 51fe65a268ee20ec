/*
 * Deletes what a scope names from one SQLite database whose schema may vary, and can then clear
 * the remains out of the file. remove lists the tables once and passes that set to the deletion
 * for the scope's kind, all within one write. Document and source scopes both end in
 * removeDocuments, with a set of ids widened by restingOn. purge is a separate step for after the
 * deletions have been committed, as it works on the space they freed. The JSON functions of Scope
 * turn a scope into bytes and back through the shared kindNames.
 */
#include "Library/Store/MemoryForget.h"

#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/SQLiteDatabase.h"
#include "Model/JsonCoding.h"
#include "Model/RestingOn.h"

#include <QSet>
#include <algorithm>
#include <string>

namespace lumera::MemoryForget {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;
using Tables = QSet<QString>;

// SQLite lists virtual tables under the type 'table' as well, so the full-text tables are found
// here too.
Tables tablesIn(SQLiteDatabase& database) {
    Tables tables;
    for (const QString& name :
         database.query<QString>("SELECT name FROM sqlite_master WHERE type = 'table'", {},
                                 [](const Row& row) { return row.text(0); }))
        tables.insert(name);
    return tables;
}

bool has(const Tables& tables, const char* name) {
    return tables.contains(QString::fromLatin1(name));
}

// The order of highlightTables is kept, so front() in remove is "highlights" wherever that table
// exists.
std::vector<const char*> highlightTablesIn(const Tables& tables) {
    std::vector<const char*> present;
    for (const char* table : highlightTables)
        if (has(tables, table)) present.push_back(table);
    return present;
}

// For statements whose column exists only in some schemas.
void runIgnoringFailure(SQLiteDatabase& database, const std::string& sql, const QString& value) {
    try {
        database.run(sql, {Value::text(value)});
    } catch (const LibraryStoreError&) {
    }
}

void removeDocuments(const QSet<QUuid>& ids, SQLiteDatabase& database, const Tables& tables) {
    QStringList texts;
    for (const QUuid& id : ids)
        texts.append(JsonCoding::uuidText(id));
    // A QSet has no dependable order; sorting makes the deletions run in the same order each time.
    std::sort(texts.begin(), texts.end());
    const std::vector<const char*> highlights = highlightTablesIn(tables);
    for (const QString& id : texts) {
        // A highlight goes when it is stored under the document, and also when the id appears
        // anywhere in its sources. The second statement may fail without harm to the rest, for a
        // table that has no sources column.
        for (const char* table : highlights) {
            database.run(std::string("DELETE FROM ") + table + " WHERE document_id = ?",
                         {Value::text(id)});
            runIgnoringFailure(database,
                               std::string("DELETE FROM ") + table +
                                   " WHERE instr(CAST(sources AS TEXT), ?) > 0",
                               id);
        }
        if (has(tables, "import_items"))
            database.run("DELETE FROM import_items WHERE document_id = ?", {Value::text(id)});
        // Threads of other documents that cite this one go too: their answers quote it.
        if (has(tables, "margin_threads"))
            database.run("DELETE FROM margin_threads WHERE instr(body, ?) > 0", {Value::text(id)});
        database.run("DELETE FROM documents WHERE id = ?", {Value::text(id)});
    }
}

void removeIdea(const QUuid& id, SQLiteDatabase& database, const Tables& tables) {
    for (const char* table : highlightTablesIn(tables))
        database.run(std::string("DELETE FROM ") + table + " WHERE id = ?", {Value::uuid(id)});
    if (!has(tables, "margin_threads")) return;
    // The idea_id column is looked up first, because a DELETE naming a column the table lacks
    // fails when it is prepared, and here that failure would end the whole transaction.
    const auto columns = database.query<QString>("SELECT name FROM pragma_table_info(?)",
                                                 {Value::text(std::string_view("margin_threads"))},
                                                 [](const Row& row) { return row.text(0); });
    if (std::find(columns.begin(), columns.end(), QStringLiteral("idea_id")) != columns.end())
        database.run("DELETE FROM margin_threads WHERE idea_id = ?", {Value::uuid(id)});
}

void removeDocument(const QUuid& id, SQLiteDatabase& database, const Tables& tables) {
    QSet<QUuid> ids{id};
    // The pages resting on the document have to be worked out before anything is deleted, since
    // the answer is read from the same database.
    ids.unite(restingOn(LibraryDatabase::researchPages(database), ids));
    removeDocuments(ids, database, tables);
}

void removeSource(const Scope& scope, SQLiteDatabase& database, const Tables& tables) {
    // The given path is joined by whatever path the linked rows hold in this database, which in a
    // dated copy may differ from the scope's. This lookup must come before project_sources is
    // emptied of those rows at the end.
    QSet<QString> places{scope.location};
    if (has(tables, "project_sources"))
        for (const QUuid& row : scope.rows)
            if (auto location = database.first<QString>(
                    "SELECT location FROM project_sources WHERE id = ?", {Value::uuid(row)},
                    [](const Row& found) { return found.text(0); }))
                places.insert(*location);

    const std::vector<Document> pages = LibraryDatabase::researchPages(database);
    QSet<QUuid> written;
    for (const Document& page : pages)
        if (page.generated && page.generated->path && places.contains(*page.generated->path))
            written.insert(page.id);
    // Pages resting on a page written from the folder go with it, even when they carry no path of
    // their own.
    written.unite(restingOn(pages, written));
    removeDocuments(written, database, tables);

    // Each table is tried with each place column, and a column that is missing is passed over. Two
    // tables, two columns and two places make eight statements.
    for (const char* table : highlightTablesIn(tables))
        for (const char* column : placeColumns)
            for (const QString& place : places)
                runIgnoringFailure(
                    database, std::string("DELETE FROM ") + table + " WHERE " + column + " = ?",
                    place);
    for (const QString& place : places) {
        for (const char* table : consentTables)
            if (has(tables, table))
                database.run(std::string("DELETE FROM ") + table + " WHERE path = ?",
                             {Value::text(place)});
        if (has(tables, "project_sources"))
            database.run("DELETE FROM project_sources WHERE location = ?", {Value::text(place)});
    }
}

// Indexed by the value of Scope::Kind, so the order must match the enum: "source" sits at 2
// because Kind::source is 2. A new kind needs a name here and a higher bound in the loop of
// fromJson.
constexpr const char* kindNames[] = {"idea", "document", "source"};

} // namespace

void remove(const Scope& scope, SQLiteDatabase& database) {
    // One reading serves the whole run, as the deletions remove rows and never tables.
    const Tables tables = tablesIn(database);
    database.write([&] {
        switch (scope.kind) {
        case Scope::Kind::idea:
            removeIdea(scope.id, database, tables);
            break;
        case Scope::Kind::document:
            removeDocument(scope.id, database, tables);
            break;
        case Scope::Kind::source:
            removeSource(scope, database, tables);
            break;
        }
        // This runs for each kind of scope, since each can delete highlights. The check for an
        // empty list must stay ahead of front(), which is undefined on an empty vector.
        const std::vector<const char*> highlights = highlightTablesIn(tables);
        if (has(tables, "holdout_ideas") && !highlights.empty())
            database.execute(
                std::string("DELETE FROM holdout_ideas WHERE idea_id NOT IN (SELECT id FROM ") +
                highlights.front() + ")");
    });
}

void mergeFullText(SQLiteDatabase& database) {
    // An insert into the column named after the table is a command to the full-text engine and
    // stores no row.
    const Tables tables = tablesIn(database);
    // Merging every segment into one drops the deleted rows' words from the index; unlike a
    // rebuild it does not cut every stored text into words again, which is most of the time.
    for (const char* table : fullTextTables)
        if (has(tables, table))
            database.execute(std::string("INSERT INTO ") + table + " (" + table +
                             ") VALUES ('optimize')");
}

// The order matters: the merge releases old segments, the rewrite clears them from free pages, and
// the checkpoint comes last so that it moves the writes of both into the database file before it
// empties the log. Call it outside a transaction, because SQLite refuses VACUUM within one.
void purge(SQLiteDatabase& database) {
    mergeFullText(database);
    // Secure deletion overwrites deleted rows, and the index segments the merge let go, with
    // zeros as they go; only without it do free pages still hold them, and the file is
    // rewritten. Rewriting a large library costs seconds; what it gives back besides is left
    // to the tidy.
    const bool securely =
        database.first<std::int64_t>("PRAGMA secure_delete", {}, [](const Row& row) {
            return std::optional(row.integer(0));
        }) == std::optional<std::int64_t>(1);
    // Only a reported value of 1 skips the rewrite; any other value, or no row at all, leads to
    // VACUUM.
    if (!securely) database.execute("VACUUM");
    database.execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

QByteArray Scope::toJson() const {
    Json object = Json::object();
    object["scope"] = kindNames[int(kind)];
    // Only the fields the kind uses are written, and fromJson asks for the same ones, so the two
    // must change together.
    if (kind == Kind::source) {
        JsonCoding::put(object, "location", location);
        JsonCoding::put(object, "rows", rows);
    } else {
        JsonCoding::put(object, "id", id);
    }
    return QByteArray::fromStdString(JsonCoding::compact(object));
}

std::optional<Scope> Scope::fromJson(const QByteArray& json) {
    try {
        const Json object = JsonCoding::parse(std::string_view(json.constData(), json.size()));
        // at throws on a missing key, and the catch below turns that, like text that does not
        // parse, into none. An unknown kind name matches nothing in the loop and also ends as
        // none.
        const std::string kind = JsonCoding::decode<std::string>(object.at("scope"));
        for (int i = 0; i < 3; ++i) {
            if (kind != kindNames[i]) continue;
            if (Kind(i) == Kind::source)
                return source(JsonCoding::decode<QString>(object.at("location")),
                              JsonCoding::decode<std::vector<QUuid>>(object.at("rows")));
            // For "document" the loop stops at i = 1 and Kind(1) is Kind::document. Location and
            // rows stay empty, as in a scope made by the factories, so a scope compares equal
            // after the round trip.
            return Scope{Kind(i), JsonCoding::decode<QUuid>(object.at("id")), {}, {}};
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace lumera::MemoryForget
