/*
 * Carries out library operations directly on a store. Reads are answered on the calling thread,
 * while changes are packed into closures that own their arguments, given to the store's off() and
 * returned as tasks around its future. The methods that start changes are ordinary functions, not
 * coroutines, so the work is queued by the call itself. The store is only referred to and has to
 * outlive the tasks.
 */
#include "Agents/StoreRoads.h"

#include <QCoroFuture>
#include <algorithm>

namespace lumera {

namespace {

// Agents wait on these, so they run ahead of background work.
constexpr QThread::Priority priority = QThread::HighPriority;

// The store's work is set up outside any coroutine: GCC 12 mishandles lambdas that capture a
// coroutine's parameters, destroying the captured copies twice.
template <class T> QCoro::Task<T> awaiting(QFuture<T> future) {
    co_return co_await future;
}
QCoro::Task<> awaiting(QFuture<void> future) {
    co_await future;
}
QCoro::Task<LibraryEntry> storedEntry(QFuture<DocumentAdding::Result> adding) {
    // A failed addition arrives as a value in the result. It is turned into an exception here,
    // inside the coroutine, so that it comes out where the caller awaits the task.
    co_return (co_await adding).storedOrThrow();
}

} // namespace

StoreRoads::StoreRoads(LibraryStore& store, Clock now) : store_(store), now_(std::move(now)) {}

std::vector<Project> StoreRoads::projects() {
    return store_.projects();
}

std::vector<LibrarySummary> StoreRoads::documents() {
    return store_.summaries();
}

QCoro::Task<Project> StoreRoads::makeProject(QString name) {
    // The clock is read before the work is queued, so the date is that of the request however long
    // the work waits, and the closure needs nothing from this object.
    const Date at = now_();
    return awaiting(store_.off(priority, [name = std::move(name), at](LibraryStore& store) {
        return makeProjectNow(store, name, at);
    }));
}

Project StoreRoads::makeProjectNow(LibraryStore& store, const QString& name, Date at) {
    // One more than the highest dot in use, or 0 for the first project. Dots 0, 1 and 4 give 5:
    // gaps are not filled, so the new project comes after the others.
    qint64 dot = 0;
    for (const Project& project : store.projects())
        dot = std::max<qint64>(dot, project.dot + 1);
    return store.createProject(name, dot, at);
}

QCoro::Task<ProjectFolder> StoreRoads::makeFolder(QString name, QUuid project,
                                                  std::optional<QUuid> parent) {
    const Date at = now_();
    return awaiting(store_.off(priority, [name = std::move(name), project, parent, at](LibraryStore& store) {
        return store.createFolder(name, project, parent, at);
    }));
}

QCoro::Task<> StoreRoads::renameFolder(QUuid folder, QString name) {
    // Captured by value, since the closure can run after this call and its parameters are gone.
    return awaiting(store_.off(priority, [folder, name = std::move(name)](LibraryStore& store) {
        store.renameFolder(folder, name);
    }));
}

QCoro::Task<> StoreRoads::moveDocument(QUuid document, QUuid project, std::optional<QUuid> folder) {
    return awaiting(store_.off(priority, [document, project, folder](LibraryStore& store) {
        store.moveDocument(document, project, folder);
    }));
}

QCoro::Task<LibraryEntry> StoreRoads::add(Document document, std::optional<QUuid> project,
                                          AssetFolders assets) {
    // DocumentAdding queues its own work, so it is given the priority directly instead of a
    // closure through off().
    return storedEntry(DocumentAdding::add(
        store_, {std::move(document), project, std::move(assets), std::nullopt}, priority));
}

} // namespace lumera
