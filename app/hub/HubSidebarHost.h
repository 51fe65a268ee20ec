#pragma once

#include "sidebar/SidebarHost.h"

#include <QPointer>

namespace lumera {

class HubController;
class HubModel;

// The hub as the sidebar sees it: the hub model's place, tree and rename, the app's lists,
// and the hub's menus and actions. Frames are kept in `view`'s coordinates, where the
// window's mouse-down check looks for them.
class HubSidebarHost : public SidebarHost {
    Q_OBJECT
public:
    HubSidebarHost(HubModel& model, HubController& actions, QWidget* view);

    const std::vector<Project>& projects() const override;
    const std::vector<LibrarySummary>& libraryItems() const override;
    const QSet<QUuid>& openProjects() const override;
    const QSet<QUuid>& foldedFolders() const override;
    void setOpenProjects(const QSet<QUuid>& projects) override;
    void setFoldedFolders(const QSet<QUuid>& folders) override;
    Place place() const override;
    int highlightCount() const override;

    void goToProject(const QUuid& project) override;
    void goToFolder(const QUuid& folder, const QUuid& project) override;
    void goToHighlights() override;
    void goToSettings() override;
    void goToSetup() override;
    void openDocument(const QUuid& document) override;
    void togglePalette() override;

    void newProject() override;
    void newFolder(const QUuid& project, const std::optional<QUuid>& parent) override;
    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override;
    QMenu* documentMenu(const LibrarySummary& summary, QWidget* parent) override;
    QMenu* projectMenu(const Project& project, QWidget* parent) override;
    QMenu* folderMenu(const ProjectFolder& folder, const Project& project, QWidget* parent) override;
    QMenu* emptyMenu(QWidget* parent) override;

    void moveRows(const QStringList& lines, const QUuid& project,
                  const std::optional<QUuid>& folder) override;
    void importFile(const QString& path, const QUuid& project,
                    const std::optional<QUuid>& folder) override;
    void dropOnProject(const QUrl& url, const QUuid& project) override;

    std::optional<Renaming> renaming() const override;
    QString renameDraft() const override;
    void setRenameDraft(const QString& draft) override;
    void setRenameFrame(const QRectF& global) override;
    void endRenaming(bool commit) override;

    std::optional<int> setupTasksDone() const override;
    void refreshAgents() override;
    std::optional<QString> claudeCodeLabel() const override;
    std::optional<QString> updateVersion() const override;
    void checkForUpdates() override;

private:
    HubModel& model;
    HubController& actions;
    QPointer<QWidget> view;
};

} // namespace lumera
