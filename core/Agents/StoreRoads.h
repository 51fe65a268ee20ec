#pragma once

#include "Agents/AgentRoads.h"
#include "Library/LibraryStore.h"
#include "Model/Clock.h"

#include <QString>
#include <optional>

namespace lumera {

// Where a published page's pictures may come from: relative paths resolve against `base`,
// and no file outside `within` is taken.
struct AssetFolders {
    std::optional<QString> base;
    std::optional<QString> within;
    friend bool operator==(const AssetFolders&, const AssetFolders&) = default;
};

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

    // Adds a page: the stored entry when a document with the same blocks is there already,
    // else the document with its pictures taken, saved into the project. Throws the store's
    // errors.
    QCoro::Task<LibraryEntry> add(Document document, std::optional<QUuid> project,
                                  AssetFolders assets);
    // The same, on the calling thread.
    static LibraryEntry addNow(LibraryStore& store, Document document,
                               const std::optional<QUuid>& project, const AssetFolders& assets);

    // A new project placed after every other, on the calling thread. Throws the store's
    // errors.
    static Project makeProjectNow(LibraryStore& store, const QString& name, Date at);

private:
    LibraryStore& store_;
    Clock now_;
};

} // namespace lumera
