/*
 * Carries out changes for a caller that must get the store's error itself rather than have it
 * shown as a notice. Each coroutine writes to the store, waits until the projects are read again,
 * and only then returns its result or throws, so the caller finds the lists up to date either way.
 */
#include "projects/ProjectsModel.h"

#include "Platform/OwnedWait.h"


namespace lumera {

QCoro::Task<Project> ProjectsModel::makeProject(QString name) {
    Made made = co_await createReloading(name);
    if (made.failure) std::rethrow_exception(made.failure);
    co_return *made.project;
}

QCoro::Task<ProjectFolder> ProjectsModel::makeFolder(QString name, QUuid project,
                                                     std::optional<QUuid> parent) {
    std::optional<ProjectFolder> made;
    std::exception_ptr failure;
    const Date now = clock_();
    try {
        made = co_await onStore(
            [](LibraryStore& store, auto name, auto project, auto parent, auto now) {
                return store.createFolder(name, project, parent, now);
            },
            name, project, parent, now);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // Kept rather than thrown, because a catch block can't hold a co_await and the reload has
        // to run after a failure too.
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (failure) std::rethrow_exception(failure);
    co_return *made;
}

QCoro::Task<> ProjectsModel::renameFolder(QUuid folder, QString name) {
    std::function<void(LibraryStore&)> change = [folder, name](LibraryStore& store) {
        store.renameFolder(folder, name);
    };
    auto outcome = co_await changeReloading(change, false);
    if (auto failure = outcome.failure) std::rethrow_exception(failure);
}

QCoro::Task<> ProjectsModel::moveDocument(QUuid document, QUuid project,
                                          std::optional<QUuid> folder) {
    std::function<void(LibraryStore&)> change = [document, project, folder](LibraryStore& store) {
        store.moveDocument(document, project, folder);
    };
    // True because a document's highlights go with it to the new project; a folder's new name
    // leaves them as they are.
    auto outcome = co_await changeReloading(change, true);
    if (auto failure = outcome.failure) std::rethrow_exception(failure);
}

} // namespace lumera
