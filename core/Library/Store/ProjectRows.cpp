/*
 * Finds a project's id text from its key and writes both onto highlights, chosen by one document's
 * key or by the parent row their documents are nested under.
 */
#include "Library/Store/ProjectRows.h"

namespace lumera::ProjectRows {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

std::optional<QString> projectID(SQLiteDatabase& database, std::int64_t project) {
    return database.first<QString>("SELECT id FROM projects WHERE key = ?",
                                   {Value::integer(project)},
                                   [](const Row& row) { return row.text(0); });
}

void moveHighlights(SQLiteDatabase& database, std::int64_t document, std::int64_t project) {
    // A key without a project row gives nullopt, and the highlights then get a null project_id
    // beside the key.
    auto id = projectID(database, project);
    database.run(
        "UPDATE highlights SET project_key = ?, project_id = ? WHERE document_key = ?",
        {Value::integer(project), id ? Value::text(*id) : Value::null(), Value::integer(document)});
}

// Children are found by parent_id alone, so it makes no difference whether their own rows have
// already changed project.
void moveChildHighlights(SQLiteDatabase& database, const QString& parent, std::int64_t project) {
    auto id = projectID(database, project);
    database.run(
        "UPDATE highlights SET project_key = ?, project_id = ? WHERE document_key IN "
        "(SELECT document_key FROM project_documents WHERE parent_id = ?)",
        {Value::integer(project), id ? Value::text(*id) : Value::null(), Value::text(parent)});
}

} // namespace lumera::ProjectRows
