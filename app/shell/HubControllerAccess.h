#pragma once

#include "shell/HubSeam.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

namespace lumera {

class HubController;
class HubSession;

// The hub controller as the app model reaches it: its tabs as reading tabs, its places,
// projects and renames. Each open session gets one reading tab for as long as it is open.
class HubControllerAccess : public HubAccess {
public:
    explicit HubControllerAccess(HubController& hub);
    ~HubControllerAccess() override;

    std::vector<ReaderTab*> tabs() const override;
    ReaderTab* open(const LibraryEntry& entry, int wpm, bool show, ReaderTab::Save onSave) override;

    HubPlace place() const override;
    void go(const HubPlace& place) override;
    std::optional<QUuid> currentProject() const override;
    std::optional<QUuid> lastProject() const override;
    void setLastProject(const std::optional<QUuid>& project) override;

    QSet<QUuid> openProjects() const override;
    void setOpenProjects(const QSet<QUuid>& projects) override;
    QSet<QUuid> foldedFolders() const override;
    void setFoldedFolders(const QSet<QUuid>& folders) override;
    void setShowsSidebar(bool shows) override;

    std::optional<HubRenaming> renaming() const override;
    QString renameDraft() const override;
    void endRename() override;
    void startRenaming(const HubRenaming& target, const QString& draft) override;
    void setRenamesOnPage(bool onPage) override;

    void showLibrary() override;
    void showSettings() override;
    void showSetup() override;

private:
    ReaderTab* tabOf(const std::shared_ptr<HubSession>& session) const;

    HubController& hub;
    // Keyed by the session itself; a closed session's tab goes with the next look.
    mutable std::map<const HubSession*, std::unique_ptr<ReaderTab>> sessionTabs;
};

} // namespace lumera
