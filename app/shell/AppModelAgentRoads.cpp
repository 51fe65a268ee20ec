#include "shell/AppModelAgentRoads.h"

#include "Platform/Error.h"
#include "agents/AgentModel.h"
#include "imports/OpeningModel.h"
#include "shell/AppModel.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>

namespace lumera {

namespace {

QCoro::Task<LibraryEntry> storePage(LibraryModel& library, Document document,
                                    std::optional<QUuid> project, AssetFolders assets) {
    auto pending = library.add(std::move(document), project, std::move(assets));
    const LibraryModel::Added added = co_await pending;
    // The reader's notice already says why; the agent must not hear that all went well.
    if (!added.stored) throw Error("The page could not be stored.");
    co_return added.entry;
}

} // namespace

std::vector<Project> AppModelAgentRoads::projects() { return model_.projects(); }
std::vector<LibrarySummary> AppModelAgentRoads::documents() { return model_.documents(); }
QCoro::Task<Project> AppModelAgentRoads::makeProject(QString name) {
    return model_.makeProject(std::move(name));
}
QCoro::Task<ProjectFolder> AppModelAgentRoads::makeFolder(QString name, QUuid project,
                                                          std::optional<QUuid> parent) {
    return model_.makeFolder(std::move(name), project, parent);
}
QCoro::Task<> AppModelAgentRoads::renameFolder(QUuid folder, QString name) {
    return model_.renameFolder(folder, std::move(name));
}
QCoro::Task<> AppModelAgentRoads::moveDocument(QUuid document, QUuid project,
                                               std::optional<QUuid> folder) {
    return model_.moveDocument(document, project, folder);
}

AgentModel& AppModel::agents() {
    if (agents_) return *agents_;
    agentRoads_ = std::make_unique<AppModelAgentRoads>(*this);
    AgentModel::Services services;
    services.add = [this](Document document, std::optional<QUuid> project, AssetFolders assets) {
        return storePage(library(), std::move(document), project, std::move(assets));
    };
    services.currentProject = [this] { return hub_->currentProject(); };
    services.open = [this](const LibraryEntry& entry) { opening_->open(entry, true); };
    agents_ = std::make_unique<AgentModel>(*agentRoads_, std::move(services), clock_);
    return *agents_;
}

void AppModel::stopAgents() {
    if (agents_) agents_->stopSocket();
}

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
    const Date now = clock_();
    try {
        made = co_await onStore(
            [](LibraryStore& store, auto name, auto project, auto parent, auto now) {
                return store.createFolder(name, project, parent, now);
            },
            name, project, parent, now);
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
