// Projects as the library holds them: reading every project whole, making, renaming and
// deleting projects, and moving a document between projects and folders.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/ProjectRows.h"
#include "Model/JsonCoding.h"

#include <algorithm>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

std::optional<std::int64_t> projectIntegerColumn(const Row& row) {
    return row.integer(0);
}

Value optionalUuid(const std::optional<QUuid>& id) {
    return id ? Value::uuid(*id) : Value::null();
}

std::vector<ProjectFolder> readFolders(SQLiteDatabase& database, std::int64_t project) {
    return database.query<ProjectFolder>(
        "SELECT id, name, parent_id, created_at FROM project_folders WHERE project_key = ? "
        "ORDER BY created_at, id",
        {Value::integer(project)}, [](const Row& row) -> std::optional<ProjectFolder> {
            auto id = row.uuid(0);
            if (!id) return std::nullopt;
            return ProjectFolder{*id, row.text(1).value_or(QString()), row.uuid(2),
                                 row.date(3).value_or(Date{})};
        });
}

// The project's document rows become its pages and its plain-document sources.
void readDocuments(SQLiteDatabase& database, std::int64_t key, Project& project) {
    database.query<bool>("SELECT pd.id, d.id, pd.page, pd.parent_id, pd.added_at, pd.folder_id "
                         "FROM project_documents pd JOIN documents d ON d.key = pd.document_key "
                         "WHERE pd.project_key = ? ORDER BY pd.added_at, pd.id",
                         {Value::integer(key)}, [&](const Row& row) -> std::optional<bool> {
                             auto id = row.uuid(0);
                             auto document = row.uuid(1);
                             if (!id || !document) return std::nullopt;
                             Date addedAt = row.date(4).value_or(Date{});
                             if (!row.isNull(2) && row.integer(2) == 1)
                                 project.pages.push_back(ProjectPage{*id, *document, row.uuid(3),
                                                                     addedAt, row.uuid(5)});
                             else
                                 project.sources.push_back(
                                     ProjectSource{*id, ProjectSource::Kind::document(*document),
                                                   QString(), addedAt, row.uuid(5)});
                             return std::nullopt;
                         });
}

} // namespace

std::vector<ProjectSource> LibraryDatabase::linkedFolders(std::int64_t project) {
    return connection_->query<ProjectSource>(
        "SELECT id, title, location, added_at, file_count FROM project_sources "
        "WHERE project_key = ? AND kind = 'folder' ORDER BY added_at, id",
        {Value::integer(project)}, [](const Row& row) -> std::optional<ProjectSource> {
            auto id = row.uuid(0);
            auto location = row.text(2);
            if (!id || !location) return std::nullopt;
            return ProjectSource{
                *id, ProjectSource::Kind::folder(FolderSource{*location, row.integer(4)}),
                row.text(1).value_or(QString()), row.date(3).value_or(Date{}), std::nullopt};
        });
}

std::vector<Project> LibraryDatabase::projects() {
    SQLiteDatabase& database = *connection_;
    return database.read([&] {
        struct Stored {
            std::int64_t key;
            Project project;
        };
        auto stored = database.query<Stored>(
            "SELECT key, id, name, dot, created_at FROM projects ORDER BY created_at, id", {},
            [](const Row& row) -> std::optional<Stored> {
                auto id = row.uuid(1);
                if (!id) return std::nullopt;
                Project project;
                project.id = *id;
                project.name = row.text(2).value_or(QString());
                project.dot = row.integer(3);
                project.createdAt = row.date(4).value_or(Date{});
                return Stored{row.integer(0), std::move(project)};
            });
        std::vector<Project> projects;
        projects.reserve(stored.size());
        for (Stored& each : stored) {
            Project& project = each.project;
            project.folders = readFolders(database, each.key);
            readDocuments(database, each.key, project);
            for (ProjectSource& folder : linkedFolders(each.key))
                project.sources.push_back(std::move(folder));
            std::stable_sort(project.sources.begin(), project.sources.end(),
                             [](const ProjectSource& a, const ProjectSource& b) {
                                 if (a.addedAt != b.addedAt) return a.addedAt < b.addedAt;
                                 return JsonCoding::uuidText(a.id) < JsonCoding::uuidText(b.id);
                             });
            projects.push_back(std::move(project));
        }
        return projects;
    });
}

Project LibraryDatabase::createProject(const QString& name, std::int64_t dot, Date at) {
    QString trimmed = ProjectRows::trimmedName(name);
    Project project{
        QUuid::createUuid(), trimmed.isEmpty() ? Project::untitled : trimmed, dot, at, {}, {}, {}};
    connection_->write([&] {
        connection_->run("INSERT INTO projects (id, name, dot, created_at) VALUES (?, ?, ?, ?)",
                         {Value::uuid(project.id), Value::text(project.name), Value::integer(dot),
                          Value::date(at)});
    });
    return project;
}

void LibraryDatabase::renameProject(const QUuid& id, const QString& name) {
    QString trimmed = ProjectRows::trimmedName(name);
    if (trimmed.isEmpty()) return;
    connection_->write([&] {
        connection_->run("UPDATE projects SET name = ? WHERE id = ?",
                         {Value::text(trimmed), Value::uuid(id)});
    });
}

void LibraryDatabase::deleteProject(const QUuid& id, const std::optional<QUuid>& movingTo) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        auto deleted = database.first<std::int64_t>("SELECT key FROM projects WHERE id = ?",
                                                    {Value::uuid(id)}, projectIntegerColumn);
        if (!deleted) return;
        std::optional<std::int64_t> target;
        if (movingTo)
            target = database.first<std::int64_t>(
                "SELECT key FROM projects WHERE id = ? AND key != ?",
                {Value::uuid(*movingTo), Value::integer(*deleted)}, projectIntegerColumn);
        bool holdsDocuments =
            database
                .first<std::int64_t>(
                    "SELECT 1 FROM project_documents WHERE project_key = ? LIMIT 1",
                    {Value::integer(*deleted)}, projectIntegerColumn)
                .has_value();
        if (!target && holdsDocuments) target = fallbackKey(database, *deleted, now_);
        if (target) {
            database.run("UPDATE project_documents SET project_key = ?, folder_id = NULL "
                         "WHERE project_key = ?",
                         {Value::integer(*target), Value::integer(*deleted)});
            auto targetID = ProjectRows::projectID(database, *target);
            database.run("UPDATE highlights SET project_key = ?, project_id = ? "
                         "WHERE project_key = ?",
                         {Value::integer(*target),
                          targetID ? Value::text(*targetID) : Value::null(),
                          Value::integer(*deleted)});
        }
        database.run("DELETE FROM projects WHERE key = ?", {Value::integer(*deleted)});
    });
}

void LibraryDatabase::moveDocument(const QUuid& document, const QUuid& project,
                                   const std::optional<QUuid>& folder) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        std::int64_t target = projectKey(project);
        std::int64_t documentRow = documentKey(document);
        auto folderOwner = folderProject(folder);
        if (folderOwner && *folderOwner != target) throw ProjectError::noFolder();
        struct Filed {
            QString id;
            std::optional<QString> parent;
        };
        auto filed = database.first<Filed>(
            "SELECT id, parent_id FROM project_documents WHERE document_key = ?",
            {Value::integer(documentRow)}, [](const Row& row) -> std::optional<Filed> {
                auto id = row.text(0);
                if (!id) return std::nullopt;
                return Filed{*id, row.text(1)};
            });
        if (!filed) {
            place(documentRow, project, now_());
            database.run("UPDATE project_documents SET folder_id = ? WHERE document_key = ?",
                         {optionalUuid(folder), Value::integer(documentRow)});
            ProjectRows::moveHighlights(database, documentRow, target);
            return;
        }
        database.run("UPDATE project_documents SET project_key = ?, folder_id = ?, "
                     "parent_id = NULL WHERE id = ?",
                     {Value::integer(target), optionalUuid(folder), Value::text(filed->id)});
        database.run("UPDATE project_documents SET project_key = ?, folder_id = ? "
                     "WHERE parent_id = ?",
                     {Value::integer(target), optionalUuid(folder), Value::text(filed->id)});
        ProjectRows::moveHighlights(database, documentRow, target);
        ProjectRows::moveChildHighlights(database, filed->id, target);
    });
}

std::int64_t LibraryDatabase::projectKey(const QUuid& id) {
    auto key = connection_->first<std::int64_t>("SELECT key FROM projects WHERE id = ?",
                                                {Value::uuid(id)}, projectIntegerColumn);
    if (!key) throw ProjectError::noProject();
    return *key;
}

std::int64_t LibraryDatabase::documentKey(const QUuid& id) {
    auto key = connection_->first<std::int64_t>("SELECT key FROM documents WHERE id = ?",
                                                {Value::uuid(id)}, projectIntegerColumn);
    if (!key) throw ProjectError::noDocument();
    return *key;
}

std::optional<std::int64_t> LibraryDatabase::folderProject(const std::optional<QUuid>& folder) {
    if (!folder) return std::nullopt;
    auto key =
        connection_->first<std::int64_t>("SELECT project_key FROM project_folders WHERE id = ?",
                                         {Value::uuid(*folder)}, projectIntegerColumn);
    if (!key) throw ProjectError::noFolder();
    return key;
}

} // namespace lumera
