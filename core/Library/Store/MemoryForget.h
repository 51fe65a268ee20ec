#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

class SQLiteDatabase;

// The deletions of Forget, run alike on the library and on every dated copy of it. A copy may
// hold any older schema, so every statement touches only the tables it finds, and the names
// in its SQL come from the fixed lists here, never from the database.
namespace MemoryForget {

// What one Forget removes.
struct Scope {
    enum class Kind { idea, document, source };
    Kind kind = Kind::idea;
    QUuid id;                // idea and document
    QString location;        // source: the linked folder's path
    std::vector<QUuid> rows; // source: the project_sources rows that link it

    static Scope idea(const QUuid& id) { return {Kind::idea, id, {}, {}}; }
    static Scope document(const QUuid& id) { return {Kind::document, id, {}, {}}; }
    static Scope source(const QString& location, std::vector<QUuid> rows) {
        return {Kind::source, {}, location, std::move(rows)};
    }

    // The scope as a few bytes of JSON holding ids and a path only, and read back.
    QByteArray toJson() const;
    static std::optional<Scope> fromJson(const QByteArray& json);

    friend bool operator==(const Scope&, const Scope&) = default;
};

inline constexpr const char* highlightTables[] = {"highlights", "kept_ideas"};
inline constexpr const char* placeColumns[] = {"folder_path", "repo_path"};
inline constexpr const char* consentTables[] = {"folder_consents", "repo_consents"};
inline constexpr const char* fullTextTables[] = {"documents_fts", "passages_fts"};
inline constexpr const char* eraseOrder[] = {"margin_threads", "highlights", "import_items",
                                             "documents", "projects"};

// Deletes what the scope names from one database, in one immediate transaction.
void remove(const Scope& scope, SQLiteDatabase& database);
// Merges the full-text tables into one segment each, so that deleted text leaves the index.
void mergeFullText(SQLiteDatabase& database);
// Merges the full-text tables, vacuums unless the connection deletes securely and empties the
// write-ahead log, so that deleted text survives neither in free pages nor in index segments
// nor in the log.
void purge(SQLiteDatabase& database);

} // namespace MemoryForget

} // namespace lumera
