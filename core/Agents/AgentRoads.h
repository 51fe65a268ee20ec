#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Library/Projects/Project.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// The library operations that the agent tools need. The application's app model provides
// them on its main thread, reloading its lists after every change; StoreRoads provides them
// over the store alone. The two lists are what the provider holds already; the changes are
// awaited, so that the main thread never waits for the store. `projects` reflects every
// change as soon as that change is done. Errors pass through to the agent's reply unchanged.
class AgentRoads {
public:
    virtual ~AgentRoads() = default;

    virtual std::vector<Project> projects() = 0;
    virtual std::vector<LibrarySummary> documents() = 0;
    virtual QCoro::Task<Project> makeProject(QString name) = 0;
    virtual QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project,
                                                  std::optional<QUuid> parent) = 0;
    virtual QCoro::Task<> renameFolder(QUuid folder, QString name) = 0;
    virtual QCoro::Task<> moveDocument(QUuid document, QUuid project,
                                       std::optional<QUuid> folder) = 0;
};

} // namespace lumera
