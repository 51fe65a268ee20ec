#pragma once

#include "Agents/AgentRoads.h"
#include "Model/Clock.h"
#include "hub/HubNavigation.h"

#include <functional>
#include <memory>

namespace lumera {

class AgentModel;
class LibraryModel;
class ProjectsModel;

// The application's link to coding agents: its end of the agent socket, made on first use,
// and the lists the agents' tools read and change. The lists are the projects model's and
// the library's own, and every change reloads them before it returns, so the sidebar
// follows an agent's work and the agent's next read sees its change. Failures go back to
// the agent, never to the notice. Main thread only.
class AgentLink : public AgentRoads {
public:
    struct Parts {
        Clock clock;
        HubNavigation& hub;
        ProjectsModel& projects;
        // The library list, made on first use.
        std::function<LibraryModel&()> library;
        // Opens an entry for reading and brings the window forward.
        std::function<void(const LibraryEntry&)> open;
    };

    explicit AgentLink(Parts parts);
    ~AgentLink() override;

    // The socket's end; stop() closes the socket at quit.
    AgentModel& model();
    void stop();

    std::vector<Project> projects() override;
    std::vector<LibrarySummary> documents() override;
    QCoro::Task<Project> makeProject(QString name) override;
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project,
                                          std::optional<QUuid> parent) override;
    QCoro::Task<> renameFolder(QUuid folder, QString name) override;
    QCoro::Task<> moveDocument(QUuid document, QUuid project,
                               std::optional<QUuid> folder) override;

private:
    Parts parts_;
    // Holds this link as its roads: declared last, it goes first.
    std::unique_ptr<AgentModel> model_;
};

} // namespace lumera
