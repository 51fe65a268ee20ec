#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/ProjectError.h"
#include "StoredDocumentSupport.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace lumera::testing {

// A real library file in a fresh folder behind the store, with the raw queries the project
// tests check the tables by.
class ProjectStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.path(), time.clock());

    // A stored document, filed where saving files it (the fallback project without one).
    QUuid saved(const QString& title, std::optional<QUuid> project = std::nullopt) {
        Document made = document(title, {paragraph("b1", title + " text.")});
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt}, project);
        return made.id;
    }
    // Each a second after the last, so that "the oldest project" is never a tie.
    Project project(const QString& name) {
        time.now.sinceReference += 1;
        return store->createProject(name, 0, time.now);
    }

    std::int64_t count(std::string_view sql,
                       const std::vector<SQLiteDatabase::Value>& values = {}) {
        return store->withDatabase(
            [&](LibraryDatabase& database) { return scalar(database.connection(), sql, values); });
    }
    QStringList column(std::string_view sql,
                       const std::vector<SQLiteDatabase::Value>& values = {}) {
        return store->withDatabase(
            [&](LibraryDatabase& database) { return texts(database.connection(), sql, values); });
    }
    void run(std::string_view sql, const std::vector<SQLiteDatabase::Value>& values = {}) {
        store->withDatabase(
            [&](LibraryDatabase& database) { database.connection().run(sql, values); });
    }
    // Every table the project operations write, as text, to show that a refusal wrote nothing.
    QStringList snapshot() {
        QStringList all;
        all += column("SELECT key || id || name FROM projects ORDER BY key");
        all += column("SELECT id || project_key || coalesce(parent_id, '-') || name "
                      "FROM project_folders ORDER BY id");
        all += column("SELECT id || document_key || project_key || coalesce(folder_id, '-') || "
                      "page || coalesce(parent_id, '-') FROM project_documents ORDER BY id");
        all += column("SELECT id || coalesce(project_key, '-') || coalesce(project_id, '-') "
                      "FROM highlights ORDER BY id");
        return all;
    }
    // The case a refused operation fails with, checking that it wrote nothing.
    ProjectError::Case refusal(const std::function<void()>& operation) {
        QStringList before = snapshot();
        try {
            operation();
        } catch (const ProjectError& error) {
            EXPECT_EQ(snapshot(), before) << "a refused operation wrote something";
            return error.which();
        }
        ADD_FAILURE() << "no error";
        return ProjectError::Case::noProject;
    }

    // The project a document's row is in, by the project's id; "" when it has no row.
    QString projectOf(const QUuid& document) {
        return column("SELECT p.id FROM project_documents pd JOIN projects p ON p.key = "
                      "pd.project_key JOIN documents d ON d.key = pd.document_key WHERE d.id = ?",
                      {SQLiteDatabase::Value::uuid(document)})
            .value(0);
    }
    QString folderOf(const QUuid& document) {
        return column("SELECT coalesce(folder_id, '') FROM project_documents pd JOIN documents d "
                      "ON d.key = pd.document_key WHERE d.id = ?",
                      {SQLiteDatabase::Value::uuid(document)})
            .value(0);
    }

    // A highlight of the document, stored through the store.
    Highlight highlighted(const QUuid& document, const QString& text) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.kind = Highlight::Kind::selection;
        made.text = text;
        made.documentID = document;
        made.documentTitle = "Doc";
        made.highlightedAt = time.now;
        return store->highlight(made).highlight;
    }
    // The project key and id text of a highlight, as "key/id".
    QString filingOf(const Highlight& highlight) {
        return column("SELECT coalesce(project_key, '-') || '/' || coalesce(project_id, '-') "
                      "FROM highlights WHERE id = ?",
                      {SQLiteDatabase::Value::uuid(highlight.id)})
            .value(0);
    }
    QString filingOf(const Project& project) {
        return column("SELECT key || '/' || id FROM projects WHERE id = ?",
                      {SQLiteDatabase::Value::uuid(project.id)})
            .value(0);
    }

    Project reread(const QUuid& id) {
        for (const Project& each : store->projects())
            if (each.id == id) return each;
        ADD_FAILURE() << "no project " << id.toString().toStdString();
        return {};
    }
};

inline QString text(const QUuid& id) {
    return JsonCoding::uuidText(id);
}

} // namespace lumera::testing
