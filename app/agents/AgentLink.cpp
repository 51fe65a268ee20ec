/*
 * Passes the agents' requests on to the projects model and the library, and makes the AgentModel
 * that serves them. The folder and project calls are handed straight through, while a published
 * page goes by way of storeAgentPage(), which turns a page that was not stored into an exception.
 * model() makes the agents' end on first use without starting its socket.
 */
#include "agents/AgentLink.h"

#include "Platform/Error.h"
#include "agents/AgentModel.h"
#include "library/LibraryModel.h"
#include "projects/ProjectsModel.h"


namespace lumera {

namespace {

// Document and folders are taken by value, so they live in the coroutine while it waits; the
// library is a reference and has to outlive the call.
QCoro::Task<LibraryEntry> storeAgentPage(LibraryModel& library, Document document,
                                         std::optional<QUuid> project, AssetFolders assets) {
    auto pending = library.add(std::move(document), project, std::move(assets));
    const LibraryModel::Added added = co_await pending;
    // The reader's notice already says why; the agent must not hear that all went well.
    if (!added.stored) throw Error("The page could not be stored.");
    co_return added.entry;
}

} // namespace

AgentLink::AgentLink(Parts parts) : parts_(std::move(parts)) {}

// Defined here because destroying the unique_ptr needs the full AgentModel type, which the header
// only declares.
AgentLink::~AgentLink() = default;

std::vector<Project> AgentLink::projects() { return parts_.projects.projects(); }
std::vector<LibrarySummary> AgentLink::documents() { return parts_.library().items(); }
QCoro::Task<Project> AgentLink::makeProject(QString name) {
    return parts_.projects.makeProject(std::move(name));
}
QCoro::Task<ProjectFolder> AgentLink::makeFolder(QString name, QUuid project,
                                                 std::optional<QUuid> parent) {
    return parts_.projects.makeFolder(std::move(name), project, parent);
}
QCoro::Task<> AgentLink::renameFolder(QUuid folder, QString name) {
    return parts_.projects.renameFolder(folder, std::move(name));
}
QCoro::Task<> AgentLink::moveDocument(QUuid document, QUuid project,
                                      std::optional<QUuid> folder) {
    return parts_.projects.moveDocument(document, project, folder);
}

AgentModel& AgentLink::model() {
    if (model_) return *model_;
    AgentModel::Services services;
    // These lambdas hold this link, which owns the model that keeps them, so they do not outlast
    // it.
    services.add = [this](Document document, std::optional<QUuid> project, AssetFolders assets) {
        return storeAgentPage(parts_.library(), std::move(document), project, std::move(assets));
    };
    // Asked at each call, so a page lands by the project shown at that time and not by the one
    // shown when the model was made.
    services.currentProject = [this] { return parts_.hub.currentProject(); };
    services.open = parts_.open;
    model_ = std::make_unique<AgentModel>(*this, std::move(services), parts_.clock);
    return *model_;
}

void AgentLink::stop() {
    // Without a model there is no socket to close, so quitting does not make one.
    if (model_) model_->stopSocket();
}

} // namespace lumera
