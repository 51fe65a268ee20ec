#pragma once

#include "hub/HubRoomHost.h"
#include "sidebar/SidebarHost.h"

namespace lumera {

// The hub as the sidebar sees it: the hub model's place, tree and rename, the app's lists,
// and the hub's menus and actions. Frames are kept in `view`'s coordinates, where the
// window's mouse-down check looks for them.
class HubSidebarHost : public HubRoomHost<SidebarHost> {
    Q_OBJECT
public:
    HubSidebarHost(HubModel& model, HubController& actions, QWidget* view);

    const std::vector<LibrarySummary>& libraryItems() const override;
    const QSet<QUuid>& openProjects() const override;
    const QSet<QUuid>& foldedFolders() const override;
    void setOpenProjects(const QSet<QUuid>& projects) override;
    void setFoldedFolders(const QSet<QUuid>& folders) override;
    Place place() const override;
    int highlightCount() const override;

    void goToHighlights() override;
    void goToSettings() override;
    void goToSetup() override;
    void openDocument(const QUuid& document) override;
    void togglePalette() override;

    void newProject() override;
    QMenu* documentMenu(const LibrarySummary& summary, QWidget* parent) override;
    QMenu* projectMenu(const Project& project, QWidget* parent) override;
    QMenu* folderMenu(const ProjectFolder& folder, const Project& project, QWidget* parent) override;

    std::optional<Renaming> renaming() const override;

    std::optional<int> setupTasksDone() const override;
    void refreshAgents() override;
    std::optional<QString> claudeCodeLabel() const override;
    std::optional<QString> updateVersion() const override;
    void checkForUpdates() override;
};

} // namespace lumera
