// Folders inside a project: nested at most three levels, never moved into themselves, and
// carrying what is filed in them (with its highlights) when they move to another project.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/ProjectRows.h"
#include "Model/JsonCoding.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// The most parent rows a depth walk reads; a loop of parents in a damaged table ends there
// with a level no rule admits.
constexpr std::int64_t depthWalkLimit = 65;

// Counts the folder itself and each one above it, so a top-level folder has depth 1. For C inside
// B inside A, the walk reads C, B and A and returns 3. A folder with no row gives 0.
std::int64_t depth(SQLiteDatabase& database, const QUuid& folder) {
    std::int64_t level = 0;
    std::optional<QString> current = JsonCoding::uuidText(folder);
    while (current && level < depthWalkLimit) {
        // Two optionals tell two endings apart: an empty outer one means there is no such row,
        // which is not counted, and an empty inner one means a top-level folder, which is counted
        // before the loop stops.
        auto parent = database.first<std::optional<QString>>(
            "SELECT parent_id FROM project_folders WHERE id = ?", {Value::text(*current)},
            [](const Row& row) { return std::optional(row.text(0)); });
        if (!parent) break;
        ++level;
        current = *parent;
    }
    return level;
}

std::vector<QString> childFolders(SQLiteDatabase& database, const QString& parent) {
    return database.query<QString>("SELECT id FROM project_folders WHERE parent_id = ?",
                                   {Value::text(parent)},
                                   [](const Row& row) { return row.text(0); });
}

// Child rows follow their parent rows into its project, highlights and all.
void keepChildrenWithParents(SQLiteDatabase& database) {
    struct Stray {
        std::int64_t document;
        std::int64_t project;
    };
    // The strays are collected before any update, so the rows are not changed while the join is
    // still reading them. Rows without a parent never join and are left alone.
    auto strays = database.query<Stray>(
        "SELECT child.document_key, parent.project_key FROM project_documents child "
        "JOIN project_documents parent ON parent.id = child.parent_id "
        "WHERE child.project_key != parent.project_key",
        {}, [](const Row& row) {
            return std::optional(Stray{row.integer(0), row.integer(1)});
        });
    for (const Stray& stray : strays) {
        database.run("UPDATE project_documents SET project_key = ? WHERE document_key = ?",
                     {Value::integer(stray.project), Value::integer(stray.document)});
        ProjectRows::moveHighlights(database, stray.document, stray.project);
    }
}

} // namespace

ProjectFolder LibraryDatabase::createFolder(const QString& name, const QUuid& project,
                                            const std::optional<QUuid>& parent, Date at) {
    QString trimmed = ProjectRows::trimmedName(name);
    ProjectFolder folder{QUuid::createUuid(), trimmed.isEmpty() ? Project::untitledFolder : trimmed,
                         parent, at};
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        std::int64_t owner = projectKey(project);
        if (parent) {
            // folderProject throws if the parent is missing, and this comparison refuses a parent
            // from another project, so a chain of folders stays within one project.
            if (folderProject(parent) != owner) throw ProjectError::noFolder();
            // The new folder would sit one level below its parent. With three levels allowed, a
            // parent at depth 2 is accepted and one at depth 3 is refused.
            if (depth(database, *parent) >= ProjectFolder::deepest)
                throw ProjectError::foldersTooDeep();
        }
        database.run("INSERT INTO project_folders (id, project_key, parent_id, name, created_at) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {Value::uuid(folder.id), Value::integer(owner),
                      parent ? Value::uuid(*parent) : Value::null(), Value::text(folder.name),
                      Value::date(at)});
    });
    return folder;
}

void LibraryDatabase::renameFolder(const QUuid& id, const QString& name) {
    QString trimmed = ProjectRows::trimmedName(name);
    if (trimmed.isEmpty()) return;
    connection_->write([&] {
        connection_->run("UPDATE project_folders SET name = ? WHERE id = ?",
                         {Value::text(trimmed), Value::uuid(id)});
    });
}

// Removes one folder and keeps what it held by moving that up a level. With C inside B inside A,
// deleting B puts C and B's documents in A; deleting A instead leaves B at the top level with a
// null parent. An unknown id does nothing.
void LibraryDatabase::deleteFolder(const QUuid& id) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        auto parent = database.first<std::optional<QString>>(
            "SELECT parent_id FROM project_folders WHERE id = ?", {Value::uuid(id)},
            [](const Row& row) { return std::optional(row.text(0)); });
        if (!parent) return;
        Value up = *parent ? Value::text(**parent) : Value::null();
        database.run("UPDATE project_folders SET parent_id = ? WHERE parent_id = ?",
                     {up, Value::uuid(id)});
        database.run("UPDATE project_documents SET folder_id = ? WHERE folder_id = ?",
                     {up, Value::uuid(id)});
        // Must follow both updates, which find the contents by this folder's id; by now no folder
        // or document row refers to it.
        database.run("DELETE FROM project_folders WHERE id = ?", {Value::uuid(id)});
    });
}

// Collects the id text of the folder and of everything below it. The folder itself is in the
// result, which moveFolder counts on, and an id already found is not queued again, so a loop of
// parents still comes to an end.
QSet<QString> LibraryDatabase::subtree(const QUuid& folder) {
    QString start = JsonCoding::uuidText(folder);
    QSet<QString> found{start};
    std::vector<QString> work{start};
    while (!work.empty()) {
        QString current = work.back();
        work.pop_back();
        for (const QString& child : childFolders(*connection_, current))
            if (!found.contains(child)) {
                found.insert(child);
                work.push_back(child);
            }
    }
    return found;
}

// Counts the levels the folder takes up, itself included: 1 without subfolders, 3 with a child and
// a grandchild.
std::int64_t LibraryDatabase::folderHeight(const QUuid& folder) {
    // Level by level, never following a folder twice: a loop of parents written by other
    // means ends the count instead of recursing without end.
    QString start = JsonCoding::uuidText(folder);
    QSet<QString> seen{start};
    std::vector<QString> level{start};
    std::int64_t levels = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<QString> next;
        for (const QString& id : level)
            for (const QString& child : childFolders(*connection_, id))
                if (!QUuid::fromString(child).isNull() && !seen.contains(child)) {
                    seen.insert(child);
                    next.push_back(child);
                }
        level = std::move(next);
    }
    return levels;
}

void LibraryDatabase::moveFolder(const QUuid& id, const QUuid& project,
                                 const std::optional<QUuid>& parent) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        std::int64_t target = projectKey(project);
        // The owner is not needed; the call is there to throw when the folder being moved does not
        // exist.
        folderProject(id);
        QSet<QString> moved = subtree(id);
        std::int64_t parentDepth = 0;
        if (parent) {
            if (folderProject(parent) != target) throw ProjectError::noFolder();
            // The set holds the folder itself as well as those below it, so this refuses both
            // moving it into itself and moving it into a descendant, either of which would close a
            // loop.
            if (moved.contains(JsonCoding::uuidText(*parent))) throw ProjectError::foldersTooDeep();
            parentDepth = depth(database, *parent);
        }
        // The whole subtree has to fit, not just its top. A folder of height 2 under a parent at
        // depth 2 would reach level 4 and is refused, while at the top level it needs 0 + 2 and
        // fits.
        if (parentDepth + folderHeight(id) > ProjectFolder::deepest)
            throw ProjectError::foldersTooDeep();
        // Only the top folder gets a new parent; the folders below keep theirs, so the shape of
        // the subtree is unchanged.
        database.run("UPDATE project_folders SET parent_id = ? WHERE id = ?",
                     {parent ? Value::uuid(*parent) : Value::null(), Value::uuid(id)});
        auto targetID = ProjectRows::projectID(database, target);
        Value targetText = targetID ? Value::text(*targetID) : Value::null();
        // Runs even when the project stays the same, and then writes the values already there.
        // Documents keep their folder_id, since their folders move with them.
        for (const QString& folder : moved) {
            database.run("UPDATE project_folders SET project_key = ? WHERE id = ?",
                         {Value::integer(target), Value::text(folder)});
            database.run("UPDATE project_documents SET project_key = ? WHERE folder_id = ?",
                         {Value::integer(target), Value::text(folder)});
            database.run("UPDATE highlights SET project_key = ?, project_id = ? WHERE "
                         "document_key IN (SELECT document_key FROM project_documents "
                         "WHERE folder_id = ?)",
                         {Value::integer(target), targetText, Value::text(folder)});
        }
        // Has to come after the loop, which moves rows by folder and not by parent. A child filed
        // outside the moved folders whose parent was inside them is still in the old project at
        // this point, and is brought over here.
        keepChildrenWithParents(database);
    });
}

} // namespace lumera
