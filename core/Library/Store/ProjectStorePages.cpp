// Documents filed as pages (nested one level) and folders on disk linked to a project.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/ProjectRows.h"
#include "Model/JsonCoding.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// An absent text is bound as SQL NULL, so a page outside a folder stores NULL and not an empty
// string.
Value optionalPageText(const std::optional<QString>& text) {
    return text ? Value::text(*text) : Value::null();
}

// The value selected is never looked at: finding one row is the answer, and LIMIT 1 ends the
// search at the first child.
bool hasChildren(SQLiteDatabase& database, const QString& row) {
    return database
        .first<bool>("SELECT 1 FROM project_documents WHERE parent_id = ? LIMIT 1",
                     {Value::text(row)}, [](const Row&) { return std::optional(true); })
        .has_value();
}

} // namespace

// Returns the parent's folder so that the caller can file the child in the same one; nullopt is a
// valid result and means the parent is in no folder. It keeps half of the one-level rule, that a
// parent has no parent itself. The other half, that a page being nested has no children, is tested
// by the callers with hasChildren.
std::optional<QString> LibraryDatabase::checkParent(const QUuid& parent, std::int64_t project) {
    struct Parent {
        std::int64_t project;
        bool nested;
        std::optional<QString> folder;
    };
    auto found = connection_->first<Parent>(
        "SELECT project_key, parent_id, folder_id FROM project_documents WHERE id = ? AND page = 1",
        {Value::uuid(parent)}, [](const Row& row) {
            return std::optional(Parent{row.integer(0), !row.isNull(1), row.text(2)});
        });
    // A parent in another project is reported just like a missing one, so a child and its parent
    // share a project.
    if (!found || found->project != project) throw ProjectError::noPage();
    if (found->nested) throw ProjectError::nestsTooDeep();
    return found->folder;
}

// Reads a filed row by its own id, not by the document's. The join is needed because the row holds
// the document's integer key, while ProjectPage carries its UUID. The result is nullopt when no
// row matches or when either of these two ids does not parse.
std::optional<ProjectPage> LibraryDatabase::page(const QString& id) {
    auto pages = connection_->query<ProjectPage>(
        "SELECT pd.id, d.id, pd.parent_id, pd.added_at, pd.folder_id FROM project_documents pd "
        "JOIN documents d ON d.key = pd.document_key WHERE pd.id = ?",
        {Value::text(id)}, [](const Row& row) -> std::optional<ProjectPage> {
            auto rowID = row.uuid(0);
            auto document = row.uuid(1);
            if (!rowID || !document) return std::nullopt;
            return ProjectPage{*rowID, *document, row.uuid(2), row.date(3).value_or(Date{}),
                               row.uuid(4)};
        });
    if (pages.empty()) return std::nullopt;
    return pages.front();
}

// Files a document as a page of the project, reusing the row it already has in any project. The
// keys and the parent are checked before anything is written, so a bad parent throws even when the
// document is already a page there.
ProjectPage LibraryDatabase::addPage(const QUuid& document, const QUuid& project,
                                     const std::optional<QUuid>& parent, Date at) {
    SQLiteDatabase& database = *connection_;
    return database.write([&] {
        std::int64_t target = projectKey(project);
        std::int64_t documentRow = documentKey(document);
        std::optional<QString> folder;
        if (parent) folder = checkParent(*parent, target);
        struct Filed {
            QString id;
            std::int64_t project;
            bool page;
        };
        auto filed = database.first<Filed>(
            "SELECT id, project_key, page = 1 FROM project_documents WHERE document_key = ?",
            {Value::integer(documentRow)}, [](const Row& row) -> std::optional<Filed> {
                auto id = row.text(0);
                if (!id) return std::nullopt;
                return Filed{*id, row.integer(1), row.flag(2)};
            });
        auto readBack = [&](const QString& id) {
            return page(id).value_or(
                ProjectPage{QUuid::createUuid(), document, std::nullopt, now_(), std::nullopt});
        };
        // Already a page of this project: the row is returned as it stands, and a parent passed in
        // is not applied. Changing the nesting within a project is the work of movePage.
        if (filed && filed->project == target && filed->page) return readBack(filed->id);
        QString rowID;
        // The existing row keeps its id and its added_at; the date passed in is used for a new row
        // only. The row cannot become its own parent here, since checkParent accepts only pages
        // already in the target project and such a row has returned above.
        if (filed) {
            rowID = filed->id;
            // A page with pages of its own cannot be nested, and its pages go where it goes,
            // or they would stay behind in a project whose sidebar no longer shows them.
            bool nests = hasChildren(database, rowID);
            // If A holds B, filing A under C would put B two levels down, so this throws before
            // the update.
            if (nests && parent) throw ProjectError::nestsTooDeep();
            database.run("UPDATE project_documents SET project_key = ?, page = 1, parent_id = ?, "
                         "folder_id = ? WHERE id = ?",
                         {Value::integer(target), parent ? Value::uuid(*parent) : Value::null(),
                          optionalPageText(folder), Value::text(rowID)});
            // Here parent is empty, because a page with children and a parent has thrown, so
            // folder is empty too. Moving A with its child B from project 3 to project 5 gives
            // both rows key 5 and no folder, and B keeps A as its parent.
            if (nests && filed->project != target) {
                database.run("UPDATE project_documents SET project_key = ?, folder_id = ? "
                             "WHERE parent_id = ?",
                             {Value::integer(target), optionalPageText(folder), Value::text(rowID)});
                ProjectRows::moveChildHighlights(database, rowID, target);
            }
        } else {
            // The id is made as text in the form Value::uuid also binds, so later lookups by QUuid
            // match the stored string.
            rowID = JsonCoding::uuidText(QUuid::createUuid());
            database.run("INSERT INTO project_documents (id, document_key, project_key, "
                         "folder_id, page, parent_id, added_at) VALUES (?, ?, ?, ?, 1, ?, ?)",
                         {Value::text(rowID), Value::integer(documentRow), Value::integer(target),
                          optionalPageText(folder), parent ? Value::uuid(*parent) : Value::null(),
                          Value::date(at)});
        }
        ProjectRows::moveHighlights(database, documentRow, target);
        return readBack(rowID);
    });
}

// Changes a page's nesting inside its own project; the project itself is never changed here. An id
// that is missing or not filed as a page throws noPage.
void LibraryDatabase::movePage(const QUuid& page, const std::optional<QUuid>& parent) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        auto project = database.first<std::int64_t>(
            "SELECT project_key FROM project_documents WHERE id = ? AND page = 1",
            {Value::uuid(page)}, [](const Row& row) { return std::optional(row.integer(0)); });
        if (!project) throw ProjectError::noPage();
        if (!parent) {
            // Only the parent is cleared. The page keeps its folder_id, so it comes out at the top
            // level of the folder it shared with its parent.
            database.run("UPDATE project_documents SET parent_id = NULL WHERE id = ?",
                         {Value::uuid(page)});
            return;
        }
        // The test against itself is needed because checkParent would accept a top-level page as
        // its own parent: same project, not nested.
        if (*parent == page || hasChildren(database, JsonCoding::uuidText(page)))
            throw ProjectError::nestsTooDeep();
        // Passing the page's own project makes a parent from another project fail with noPage. The
        // child then takes over the parent's folder, even when that means none.
        std::optional<QString> folder = checkParent(*parent, *project);
        database.run("UPDATE project_documents SET parent_id = ?, folder_id = ? WHERE id = ?",
                     {Value::uuid(*parent), optionalPageText(folder), Value::uuid(page)});
    });
}

// Linking the same path twice gives back the first link unchanged, including its old file count.
// Paths are compared as exact strings, so another spelling of the same directory counts as a new
// folder. The search and the insert share one write, so they act on the same state.
ProjectSource LibraryDatabase::addFolder(const FolderSource& folder, const QUuid& project,
                                         Date at) {
    SQLiteDatabase& database = *connection_;
    return database.write([&] {
        std::int64_t owner = projectKey(project);
        for (const ProjectSource& linked : linkedFolders(owner))
            if (linked.folder()->path == folder.path) return linked;
        ProjectSource source{QUuid::createUuid(), ProjectSource::Kind::folder(folder),
                             folder.name(), at, std::nullopt};
        database.run("INSERT INTO project_sources (id, project_key, kind, title, location, "
                     "added_at, file_count) VALUES (?, ?, 'folder', ?, ?, ?, ?)",
                     {Value::uuid(source.id), Value::integer(owner), Value::text(source.title),
                      Value::text(folder.path), Value::date(at), Value::integer(folder.files)});
        return source;
    });
}

// Replaces what describes the folder, while the id, the project and added_at stay. The title is
// derived again from the folder's name. An unknown id matches no row and raises no error.
void LibraryDatabase::updateFolder(const QUuid& source, const FolderSource& folder) {
    connection_->write([&] {
        connection_->run("UPDATE project_sources SET title = ?, location = ?, file_count = ? "
                         "WHERE id = ? AND kind = 'folder'",
                         {Value::text(folder.name()), Value::text(folder.path),
                          Value::integer(folder.files), Value::uuid(source)});
    });
}

// Rewrites the folder path held by highlights; the linked source's own location is changed by
// updateFolder. The match is exact: moving /a to /b leaves a highlight stored under /a/c as it is.
void LibraryDatabase::moveFolder(const QString& from, const QString& to) {
    connection_->write([&] {
        connection_->run("UPDATE highlights SET folder_path = ? WHERE folder_path = ?",
                         {Value::text(to), Value::text(from)});
    });
}

// Removes the link and touches nothing on disk. The test on kind keeps an id of another kind of
// source from being deleted here, and an unknown id does nothing.
void LibraryDatabase::removeSource(const QUuid& source) {
    connection_->write([&] {
        connection_->run("DELETE FROM project_sources WHERE id = ? AND kind = 'folder'",
                         {Value::uuid(source)});
    });
}

} // namespace lumera
