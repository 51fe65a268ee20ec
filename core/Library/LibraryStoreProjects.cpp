// The store's project and highlight operations: each runs its database operation on the
// store's queue.
#include "Library/LibraryStore.h"

namespace lumera {

// The lambda's deduced return type is a plain value, here and in the operations below, so a caller
// never holds a reference into the database that only the queue may touch.
std::vector<Project> LibraryStore::projects() {
    return withDatabase([](LibraryDatabase& database) { return database.projects(); });
}

// Capturing the arguments by reference works because withDatabase returns only after the body has
// run, so they outlive it.
Project LibraryStore::createProject(const QString& name, std::int64_t dot, Date at) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.createProject(name, dot, at); });
}

// With no result to return, a failure shows only as an exception, which withDatabase passes on to
// the calling thread.
void LibraryStore::renameProject(const QUuid& id, const QString& name) {
    withDatabase([&](LibraryDatabase& database) { database.renameProject(id, name); });
}

void LibraryStore::deleteProject(const QUuid& id, const std::optional<QUuid>& movingTo) {
    withDatabase([&](LibraryDatabase& database) { database.deleteProject(id, movingTo); });
    // Runs only after the rows are gone, because the sweep goes by which documents the library
    // still has. If the deletion throws, this line is not reached and no picture folder is
    // touched.
    sweepAssets();
}

void LibraryStore::moveDocument(const QUuid& document, const QUuid& project,
                                const std::optional<QUuid>& folder) {
    withDatabase(
        [&](LibraryDatabase& database) { database.moveDocument(document, project, folder); });
}

// The new folder comes back from the same queue step that creates it, so no other store operation
// can come between the two.
ProjectFolder LibraryStore::createFolder(const QString& name, const QUuid& project,
                                         const std::optional<QUuid>& parent, Date at) {
    return withDatabase([&](LibraryDatabase& database) {
        return database.createFolder(name, project, parent, at);
    });
}

void LibraryStore::renameFolder(const QUuid& id, const QString& name) {
    withDatabase([&](LibraryDatabase& database) { database.renameFolder(id, name); });
}

void LibraryStore::deleteFolder(const QUuid& id) {
    withDatabase([&](LibraryDatabase& database) { database.deleteFolder(id); });
}

void LibraryStore::moveFolder(const QUuid& id, const QUuid& project,
                              const std::optional<QUuid>& parent) {
    withDatabase([&](LibraryDatabase& database) { database.moveFolder(id, project, parent); });
}

ProjectPage LibraryStore::addPage(const QUuid& document, const QUuid& project,
                                  const std::optional<QUuid>& parent, Date at) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.addPage(document, project, parent, at); });
}

void LibraryStore::movePage(const QUuid& page, const std::optional<QUuid>& parent) {
    withDatabase([&](LibraryDatabase& database) { database.movePage(page, parent); });
}

ProjectSource LibraryStore::addFolder(const FolderSource& folder, const QUuid& project, Date at) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.addFolder(folder, project, at); });
}

void LibraryStore::updateFolder(const QUuid& source, const FolderSource& folder) {
    withDatabase([&](LibraryDatabase& database) { database.updateFolder(source, folder); });
}

// Two strings select this overload; the one above takes ids and a project as well. Both names
// exist on the database too, so the argument types decide there again.
void LibraryStore::moveFolder(const QString& from, const QString& to) {
    withDatabase([&](LibraryDatabase& database) { database.moveFolder(from, to); });
}

void LibraryStore::removeSource(const QUuid& source) {
    withDatabase([&](LibraryDatabase& database) { database.removeSource(source); });
}

// The parameter hides the method's own name inside the body, but database.highlight still names
// the database's method. Passing a Highlight picks this overload and gives an outcome; passing an
// id picks the lookup, which may give none.
HighlightOutcome LibraryStore::highlight(const Highlight& highlight) {
    return withDatabase([&](LibraryDatabase& database) { return database.highlight(highlight); });
}

// With no document given, the result must also cover highlights whose document has left the
// library: forgetRemovedDocumentsIdeas calls it that way and picks those out by documentInLibrary.
std::vector<Highlight> LibraryStore::highlights(const std::optional<QUuid>& document) {
    return withDatabase([&](LibraryDatabase& database) { return database.highlights(document); });
}

std::optional<Highlight> LibraryStore::highlight(const QUuid& id) {
    return withDatabase([&](LibraryDatabase& database) { return database.highlight(id); });
}

std::optional<Highlight> LibraryStore::reword(const QUuid& id, const QString& text, Date at) {
    return withDatabase([&](LibraryDatabase& database) { return database.reword(id, text, at); });
}

// A missing `why` and an empty one are different arguments, and both are handed on unchanged.
std::optional<Highlight> LibraryStore::setWhy(const QUuid& id, const std::optional<QString>& why) {
    return withDatabase([&](LibraryDatabase& database) { return database.setWhy(id, why); });
}

void LibraryStore::settleAnchors(const QUuid& document, const ReadingPlan& plan) {
    withDatabase([&](LibraryDatabase& database) { database.settleAnchors(document, plan); });
}

// Works on the library alone. Unlike forgetIdea, it writes no forgetting note and does not go
// through the dated copies, so a copy made earlier is left as it is.
void LibraryStore::removeHighlight(const QUuid& id) {
    withDatabase([&](LibraryDatabase& database) { database.removeHighlight(id); });
}

// Despite its name it does not go through forget(scope), so the dated copies are left alone here
// as well.
void LibraryStore::forgetHighlights(const QUuid& document) {
    withDatabase([&](LibraryDatabase& database) { database.forgetHighlights(document); });
}

} // namespace lumera
