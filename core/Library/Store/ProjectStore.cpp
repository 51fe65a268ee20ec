// Projects as the library holds them: reading every project whole, making, renaming and
// deleting projects, and moving a document between projects and folders.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/ProjectRows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// Row reader shared by the lookups that select a single integer, so the wanted value has to be the
// first column of the query.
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
            // A folder without a readable UUID is dropped, since nothing could refer to it. A
            // missing name or date only falls back to an empty string or a default Date, so the
            // folder still shows.
            if (!id) return std::nullopt;
            return ProjectFolder{*id, row.text(1).value_or(QString()), row.uuid(2),
                                 row.date(3).value_or(Date{})};
        });
}

// One document row of a project, as read for every project at once.
struct FiledRow {
    std::int64_t project = 0;
    double addedAt = 0;
    std::array<char, 36> idText{}; // a kept row's id is always a UUID's 36 characters
    QUuid id;
    QUuid document;
    bool page = false;
    std::optional<QUuid> parentID;
    std::optional<QUuid> folderID;

    // By project, then as each project lists them: by the time added, then the id's text.
    bool operator<(const FiledRow& other) const {
        // Comparing the project first puts each project's rows in one unbroken run, which
        // placeFilings relies on to find them by binary search.
        if (project != other.project) return project < other.project;
        if (addedAt != other.addedAt) return addedAt < other.addedAt;
        // Equal times are settled by the id's bytes, so rows added at the same moment list in the
        // same order on each read. Both arrays are 36 characters, so no length check is needed.
        return std::memcmp(idText.data(), other.idText.data(), idText.size()) < 0;
    }
};

struct DocumentKey {
    std::int64_t key = 0;
    QUuid id;
};

// Every document's id by its key, in key order: looking each row's document up in the table
// read most of its pages one at a time.
std::vector<DocumentKey> documentKeys(SQLiteDatabase& database) {
    // readFilings searches this list by halves, so the ORDER BY is a requirement and not a nicety.
    // A document whose id is not a UUID is left out, and the rows that file it then find no match
    // and drop out too.
    return database.query<DocumentKey>("SELECT key, id FROM documents ORDER BY key", {},
                                       [](const Row& row) -> std::optional<DocumentKey> {
                                           auto id = row.uuid(1);
                                           if (!id) return std::nullopt;
                                           return DocumentKey{row.integer(0), *id};
                                       });
}

// Every project's document rows in one pass over the table, sorted here: a search by project
// and a sort by SQLite of the rows found took several times as long.
std::vector<FiledRow> readFilings(SQLiteDatabase& database) {
    const std::vector<DocumentKey> documents = documentKeys(database);
    auto filings = database.query<FiledRow>(
        "SELECT project_key, id, document_key, page, parent_id, added_at, folder_id "
        "FROM project_documents",
        {}, [&](const Row& row) -> std::optional<FiledRow> {
            auto id = row.uuid(1);
            const std::int64_t key = row.integer(2);
            // Finds the first document whose key is not below the wanted one. With keys 2, 5 and
            // 9, key 5 lands on 5, key 6 lands on 9, and key 10 lands on the end.
            auto document =
                std::partition_point(documents.begin(), documents.end(),
                                     [&](const DocumentKey& each) { return each.key < key; });
            // Landing somewhere is not yet a match: key 6 above stopped at 9, so the keys are
            // compared as well. The test for the end must come before the iterator is read.
            if (!id || document == documents.end() || document->key != key) return std::nullopt;
            FiledRow filing{row.integer(0),
                            row.real(5),
                            {},
                            *id,
                            document->id,
                            !row.isNull(3) && row.integer(3) == 1,
                            row.uuid(4),
                            row.uuid(6)};
            const std::string_view text = row.utf8(1);
            std::copy(text.begin(), text.end(), filing.idText.begin());
            return filing;
        });
    // Sorting once here gives both the runs by project and the listing order within them;
    // placeFilings does no sorting of its own.
    std::sort(filings.begin(), filings.end());
    return filings;
}

// The project's document rows become its pages and its plain-document sources.
void placeFilings(const std::vector<FiledRow>& filings, std::int64_t key, Project& project) {
    // The two searches bound the project's run as a half-open range. For rows of projects 1, 1, 3,
    // 3, 3, 7, key 3 gives positions 2 to 5, while key 4 gives 5 to 5, an empty range that adds
    // nothing.
    const auto first = std::partition_point(
        filings.begin(), filings.end(), [&](const FiledRow& each) { return each.project < key; });
    const auto end = std::partition_point(
        first, filings.end(), [&](const FiledRow& each) { return each.project <= key; });
    // An upper bound, since the rows marked as pages go to the other list.
    project.sources.reserve(std::size_t(end - first));
    for (auto each = first; each != end; ++each) {
        const Date addedAt{each->addedAt};
        // Pages keep their parent row and stay in the order met here, which is their final order.
        // Plain documents become sources with an empty title and without the parent; projects()
        // sorts them again once linked folders have joined them.
        if (each->page)
            project.pages.push_back(
                ProjectPage{each->id, each->document, each->parentID, addedAt, each->folderID});
        else
            project.sources.push_back(ProjectSource{each->id,
                                                    ProjectSource::Kind::document(each->document),
                                                    QString(), addedAt, each->folderID});
    }
}

// The order of the ids' upper-case text, without making the text: fixed-width hexadecimal
// fields compare as the bytes they spell.
bool uuidTextBefore(const QUuid& a, const QUuid& b) {
    // The first field that differs decides, as it would in the text. For 0x0000000A and
    // 0x00000010, 10 is below 16, and "0000000A" also sorts before "00000010"; digits come before
    // upper-case letters in ASCII, so the two orders agree.
    if (a.data1 != b.data1) return a.data1 < b.data1;
    if (a.data2 != b.data2) return a.data2 < b.data2;
    if (a.data3 != b.data3) return a.data3 < b.data3;
    return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
}

} // namespace

// Reads the sources of kind 'folder'; plain documents come from project_documents instead. A row
// without a readable id or a location is skipped, while a missing title or date gets a default.
// The last field is nullopt because a linked folder is not filed in any of the project's own
// folders.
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

// Builds the projects in order of creation. The project rows and document rows are each read once
// for the whole library, then folders and linked folders are queried per project, so the number of
// queries grows with projects and not with documents. linkedFolders uses the same connection, so
// its queries run inside this read too.
std::vector<Project> LibraryDatabase::projects() {
    SQLiteDatabase& database = *connection_;
    return database.read([&] {
        // Holds the table's key beside the project being built, because folders, document rows and
        // linked folders are all looked up by key and not by UUID.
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
        // Read before the loop so that each project only searches the sorted rows instead of going
        // through the table again.
        const std::vector<FiledRow> filings = readFilings(database);
        std::vector<Project> projects;
        projects.reserve(stored.size());
        for (Stored& each : stored) {
            Project& project = each.project;
            project.folders = readFolders(database, each.key);
            placeFilings(filings, each.key, project);
            for (ProjectSource& folder : linkedFolders(each.key))
                project.sources.push_back(std::move(folder));
            // Linked folders were appended after the plain documents, so the two groups have to be
            // mixed by time here. Equal times fall back to the order of the ids, the same rule the
            // queries and FiledRow use.
            std::stable_sort(project.sources.begin(), project.sources.end(),
                             [](const ProjectSource& a, const ProjectSource& b) {
                                 if (a.addedAt != b.addedAt) return a.addedAt < b.addedAt;
                                 return uuidTextBefore(a.id, b.id);
                             });
            // The project is moved out last, after its lists are filled and sorted; the entry in
            // `stored` is not read again.
            projects.push_back(std::move(project));
        }
        return projects;
    });
}

Project LibraryDatabase::createProject(const QString& name, std::int64_t dot, Date at) {
    QString trimmed = ProjectRows::trimmedName(name);
    // The id and final name are settled before the insert, so the returned project matches the row
    // without reading it back. A name such as "  Notes " is stored as "Notes", and one of only
    // white space becomes Project::untitled.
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
    // Unlike on creation, a blank name changes nothing here and the project keeps the one it has.
    // An id that matches no project is also passed over without an error.
    if (trimmed.isEmpty()) return;
    connection_->write([&] {
        connection_->run("UPDATE projects SET name = ? WHERE id = ?",
                         {Value::text(trimmed), Value::uuid(id)});
    });
}

// Deletes a project after handing its documents and highlights to another. The receiver is
// `movingTo` if that names a different existing project, else the one fallbackKey gives, which is
// asked for only if there are documents to keep. An unknown id does nothing.
void LibraryDatabase::deleteProject(const QUuid& id, const std::optional<QUuid>& movingTo) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        auto deleted = database.first<std::int64_t>("SELECT key FROM projects WHERE id = ?",
                                                    {Value::uuid(id)}, projectIntegerColumn);
        if (!deleted) return;
        std::optional<std::int64_t> target;
        // The key != ? condition rules out the project being deleted, so naming it as its own
        // receiver leaves the target empty, just like an id that is not found.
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
            // Folders belong to one project, so the rows lose their folder and land at the
            // receiver's top level. The parent_id stays, because parents and children filed in
            // this project move together.
            database.run("UPDATE project_documents SET project_key = ?, folder_id = NULL "
                         "WHERE project_key = ?",
                         {Value::integer(*target), Value::integer(*deleted)});
            auto targetID = ProjectRows::projectID(database, *target);
            // Chosen by project rather than by document, so one statement takes every highlight
            // still carrying the old key.
            database.run("UPDATE highlights SET project_key = ?, project_id = ? "
                         "WHERE project_key = ?",
                         {Value::integer(*target),
                          targetID ? Value::text(*targetID) : Value::null(),
                          Value::integer(*deleted)});
        }
        // Comes after the moves, so that when there is a target no document row or highlight still
        // carries the key being removed.
        database.run("DELETE FROM projects WHERE key = ?", {Value::integer(*deleted)});
    });
}

// Files a document in a project, and in one of its folders if given, together with the rows nested
// under it. An unknown project, document or folder throws before the first write.
void LibraryDatabase::moveDocument(const QUuid& document, const QUuid& project,
                                   const std::optional<QUuid>& folder) {
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        std::int64_t target = projectKey(project);
        std::int64_t documentRow = documentKey(document);
        auto folderOwner = folderProject(folder);
        // A folder of another project is refused with the same error as a missing one. Without a
        // folder there is no owner to compare, and the document goes to the project's top level.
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
            // The update reaches only a row that is already there, so the folder is set after
            // place has run.
            database.run("UPDATE project_documents SET folder_id = ? WHERE document_key = ?",
                         {optionalUuid(folder), Value::integer(documentRow)});
            ProjectRows::moveHighlights(database, documentRow, target);
            return;
        }
        // Clearing parent_id makes the document a row of its own. If it was nested under another,
        // it leaves that parent behind, and the parent stays where it was.
        database.run("UPDATE project_documents SET project_key = ?, folder_id = ?, "
                     "parent_id = NULL WHERE id = ?",
                     {Value::integer(target), optionalUuid(folder), Value::text(filed->id)});
        // Rows directly under the document take the same project and folder but keep their
        // parent_id, so the group stays nested after the move.
        database.run("UPDATE project_documents SET project_key = ?, folder_id = ? "
                     "WHERE parent_id = ?",
                     {Value::integer(target), optionalUuid(folder), Value::text(filed->id)});
        ProjectRows::moveHighlights(database, documentRow, target);
        ProjectRows::moveChildHighlights(database, filed->id, target);
    });
}

// Turns a UUID into the table's key, or throws, so callers inside a write can use the result
// without checking it and stop before changing anything.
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

// An empty result means only that no folder was asked for; a folder that does not exist throws.
// Callers can therefore treat nullopt as the top level.
std::optional<std::int64_t> LibraryDatabase::folderProject(const std::optional<QUuid>& folder) {
    if (!folder) return std::nullopt;
    auto key =
        connection_->first<std::int64_t>("SELECT project_key FROM project_folders WHERE id = ?",
                                         {Value::uuid(*folder)}, projectIntegerColumn);
    if (!key) throw ProjectError::noFolder();
    return key;
}

} // namespace lumera
