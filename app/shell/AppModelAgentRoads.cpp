/*
 * Carries the agent tools' reads and changes to the projects model and the library, and builds the
 * agent model on first use. A change hands back the projects model's own task, so a failure
 * surfaces where the caller awaits it. New pages take another path: the services given to the
 * agent model send them through storePage, which turns an unstored page into an exception.
 */
#include "shell/AppModelAgentRoads.h"

#include "Platform/Error.h"
#include "agents/AgentModel.h"
#include "imports/OpeningModel.h"
#include "shell/AppModel.h"
#include "library/LibraryModel.h"
#include "projects/ProjectsModel.h"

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

std::vector<Project> AppModelAgentRoads::projects() { return model_.projects().projects(); }
std::vector<LibrarySummary> AppModelAgentRoads::documents() { return model_.documents(); }
QCoro::Task<Project> AppModelAgentRoads::makeProject(QString name) {
    return model_.projects().makeProject(std::move(name));
}
QCoro::Task<ProjectFolder> AppModelAgentRoads::makeFolder(QString name, QUuid project,
                                                          std::optional<QUuid> parent) {
    return model_.projects().makeFolder(std::move(name), project, parent);
}
QCoro::Task<> AppModelAgentRoads::renameFolder(QUuid folder, QString name) {
    return model_.projects().renameFolder(folder, std::move(name));
}
QCoro::Task<> AppModelAgentRoads::moveDocument(QUuid document, QUuid project,
                                               std::optional<QUuid> folder) {
    return model_.projects().moveDocument(document, project, folder);
}

AgentModel& AppModel::agents() {
    // Built once, and later calls return the same object. The roads come first because the agent
    // model is constructed from them.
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
    // Reads agents_ directly, since going through agents() would build the model just to stop it.
    if (agents_) agents_->stopSocket();
}

std::vector<LibrarySummary> AppModel::documents() {
    return library().items();
}
} // namespace lumera
