#pragma once

#include "Library/LibraryEntry.h"
#include "Library/Project.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// The library operations that the agent tools need. The application's app model provides
// them on its main thread, reloading its lists after every change; StoreRoads provides them
// over the store alone. `projects` reflects every change made through the others as soon as
// that change returns. Errors pass through to the agent's reply unchanged.
class AgentRoads {
public:
    virtual ~AgentRoads() = default;

    virtual std::vector<Project> projects() = 0;
    virtual std::vector<LibrarySummary> documents() = 0;
    virtual Project makeProject(const QString& name) = 0;
    virtual ProjectFolder makeFolder(const QString& name, const QUuid& project,
                                     const std::optional<QUuid>& parent) = 0;
    virtual void renameFolder(const QUuid& folder, const QString& name) = 0;
    virtual void moveDocument(const QUuid& document, const QUuid& project,
                              const std::optional<QUuid>& folder) = 0;
};

} // namespace lumera
