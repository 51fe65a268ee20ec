#pragma once

#include "Agents/AgentRoads.h"
#include "Library/DocumentAdding.h"
#include "Library/LibraryStore.h"
#include "Model/Clock.h"

#include <QString>
#include <optional>

namespace lumera {

// The agent roads over the store alone, for serving agents without a window: every read
// goes to the store, so each change shows at once; changes run on the thread pool and are
// awaited.
class StoreRoads : public AgentRoads {
public:
    explicit StoreRoads(LibraryStore& store, Clock now = systemClock());

    std::vector<Project> projects() override;
    std::vector<LibrarySummary> documents() override;
    QCoro::Task<Project> makeProject(QString name) override;
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project,
                                          std::optional<QUuid> parent) override;
    QCoro::Task<> renameFolder(QUuid folder, QString name) override;
    QCoro::Task<> moveDocument(QUuid document, QUuid project,
                               std::optional<QUuid> folder) override;

    // Adds a page as the library adds any document; throws the store's errors.
    QCoro::Task<LibraryEntry> add(Document document, std::optional<QUuid> project,
                                  AssetFolders assets);

    // A new project placed after every other, on the calling thread. Throws the store's
    // errors.
    static Project makeProjectNow(LibraryStore& store, const QString& name, Date at);

private:
    LibraryStore& store_;
    Clock now_;
};

} // namespace lumera
