#pragma once

#include "Agents/AgentRoads.h"

namespace lumera {

class AppModel;

// The app model as the agent tools' roads: the lists are the projects model's and the
// library's own, and every change reloads them before it returns, so the sidebar follows an
// agent's work and the agent's next read sees its change. Failures go back to the agent,
// never to the notice.
class AppModelAgentRoads : public AgentRoads {
public:
    explicit AppModelAgentRoads(AppModel& model) : model_(model) {}

    std::vector<Project> projects() override;
    std::vector<LibrarySummary> documents() override;
    QCoro::Task<Project> makeProject(QString name) override;
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project,
                                          std::optional<QUuid> parent) override;
    QCoro::Task<> renameFolder(QUuid folder, QString name) override;
    QCoro::Task<> moveDocument(QUuid document, QUuid project,
                               std::optional<QUuid> folder) override;

private:
    AppModel& model_;
};

} // namespace lumera
