#include "shell/AppModel.h"
#include "shell/LibraryModel.h"

#include <QCoroFuture>

namespace lumera {

std::vector<LibrarySummary> AppModel::documents() {
    return library().items();
}

QCoro::Task<Project> AppModel::makeProject(QString name) {
    std::optional<Project> made;
    std::exception_ptr failure;
    try {
        made = co_await createProject(name);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (failure) std::rethrow_exception(failure);
    co_return *made;
}

QCoro::Task<ProjectFolder> AppModel::makeFolder(QString name, QUuid project,
                                                std::optional<QUuid> parent) {
    std::optional<ProjectFolder> made;
    std::exception_ptr failure;
    const Date now = systemNow();
    try {
        auto pending0 = onStore([name, project, parent, now](LibraryStore& store) {
            return store.createFolder(name, project, parent, now);
        });
        made = co_await pending0;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (failure) std::rethrow_exception(failure);
    co_return *made;
}

QCoro::Task<> AppModel::renameFolder(QUuid folder, QString name) {
    std::function<void(LibraryStore&)> change = [folder, name](LibraryStore& store) {
        store.renameFolder(folder, name);
    };
    auto outcome = co_await changeReloading(change, false);
    if (auto failure = outcome.failure) std::rethrow_exception(failure);
}

QCoro::Task<> AppModel::moveDocument(QUuid document, QUuid project, std::optional<QUuid> folder) {
    std::function<void(LibraryStore&)> change = [document, project, folder](LibraryStore& store) {
        store.moveDocument(document, project, folder);
    };
    auto outcome = co_await changeReloading(change, true);
    if (auto failure = outcome.failure) std::rethrow_exception(failure);
}

} // namespace lumera
