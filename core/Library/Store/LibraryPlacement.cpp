// Where documents are filed: the placement statements that saving and schema step 23 share.
#include "Library/Store/LibraryDatabase.h"
#include "Model/JsonCoding.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

std::optional<std::int64_t> integerColumn(const Row& row) {
    return row.integer(0);
}

} // namespace

// Gives the oldest project, ties settled by id, leaving out the one named by `excluding`; where
// none is left it makes one, so the caller gets a key either way.
std::int64_t LibraryDatabase::fallbackKey(SQLiteDatabase& database,
                                          std::optional<std::int64_t> excluding, const Clock& now) {
    // IS NOT rather than <> because the bound value may be null: `key IS NOT NULL` holds for each
    // project, whereas `key <> NULL` would match none and a new project would be made at every
    // call.
    auto key = database.first<std::int64_t>(
        "SELECT key FROM projects WHERE key IS NOT ? ORDER BY created_at, id LIMIT 1",
        {excluding ? Value::integer(*excluding) : Value::null()}, integerColumn);
    if (key) return *key;
    database.run("INSERT INTO projects (id, name, dot, created_at) VALUES (?, ?, 0, ?)",
                 {Value::uuid(QUuid::createUuid()), Value::text(QStringLiteral("Reading")),
                  Value::date(now())});
    // Read straight after the insert, as a later insert on this connection would replace it.
    return database.lastInsertRowId();
}

// A document has one place at most (document_key is UNIQUE), so one already filed stays where it
// is, even when `project` names another.
void LibraryDatabase::place(std::int64_t documentKey, const std::optional<QUuid>& project,
                            Date at) {
    SQLiteDatabase& database = *connection_;
    if (database.first<std::int64_t>("SELECT 1 FROM project_documents WHERE document_key = ?",
                                     {Value::integer(documentKey)}, integerColumn))
        return;
    std::optional<std::int64_t> projectKey;
    if (project)
        projectKey = database.first<std::int64_t>("SELECT key FROM projects WHERE id = ?",
                                                  {Value::uuid(*project)}, integerColumn);
    // Reached both when no project was given and when the given id matches no row.
    if (!projectKey) projectKey = fallbackKey(database, std::nullopt, now_);
    database.run("INSERT INTO project_documents (id, document_key, project_key, added_at) "
                 "VALUES (?, ?, ?, ?)",
                 {Value::uuid(QUuid::createUuid()), Value::integer(documentKey),
                  Value::integer(*projectKey), Value::date(at)});
}

// Files the documents first, since the ideas below take their project from project_documents. It
// needs the table kept_ideas, a name that lasts until step 25 renames it.
void LibraryDatabase::placeStrays(SQLiteDatabase& database, const Clock& now) {
    struct Stray {
        std::int64_t key;
        std::optional<Date> createdAt;
    };
    auto strays =
        database.query<Stray>("SELECT key, created_at FROM documents WHERE key NOT IN "
                              "(SELECT document_key FROM project_documents) ORDER BY key",
                              {}, [](const Row& row) {
                                  return std::optional(Stray{row.integer(0), row.date(1)});
                              });
    // The project is asked for only when there is something to file, since fallbackKey may add one
    // to the database.
    if (!strays.empty()) {
        std::int64_t project = fallbackKey(database, std::nullopt, now);
        for (const Stray& stray : strays)
            database.run("INSERT INTO project_documents (id, document_key, project_key, added_at) "
                         "VALUES (?, ?, ?, ?)",
                         {Value::uuid(QUuid::createUuid()), Value::integer(stray.key),
                          Value::integer(project), Value::date(stray.createdAt.value_or(now()))});
    }
    // An idea whose document_key finds no placement gets NULL again here and falls to the next
    // statement.
    database.run("UPDATE kept_ideas SET project_key = (SELECT project_key FROM project_documents "
                 "WHERE project_documents.document_key = kept_ideas.document_key) "
                 "WHERE project_key IS NULL AND document_key IS NOT NULL");
    if (database.first<std::int64_t>("SELECT 1 FROM kept_ideas WHERE project_key IS NULL LIMIT 1",
                                     {}, integerColumn)) {
        std::int64_t project = fallbackKey(database, std::nullopt, now);
        database.run("UPDATE kept_ideas SET project_key = ? WHERE project_key IS NULL",
                     {Value::integer(project)});
    }
    // Last, because it copies the id of whichever project the statements above settled on.
    database.run("UPDATE kept_ideas SET project_id = (SELECT id FROM projects "
                 "WHERE projects.key = kept_ideas.project_key) WHERE project_key IS NOT NULL");
}

} // namespace lumera
