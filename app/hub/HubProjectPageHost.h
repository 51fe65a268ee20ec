#pragma once

#include "project/ProjectPageHost.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace lumera {

class HubController;
class HubModel;

// The hub as the project page sees it: the app's lists, the hub model's choice, filter,
// sort and rename, and the app's actions. It also keeps the choice to the rows listed:
// when the listing's rows change, chosen rows that left it are let go.
class HubProjectPageHost : public ProjectPageHost {
    Q_OBJECT
public:
    HubProjectPageHost(HubModel& model, HubController& actions, QWidget* view);

    const std::vector<Project>& projects() const override;
    const std::vector<LibrarySummary>& libraryItems() const override;
    bool hasChoice() const override;
    void clearChoice() override;
    QString filter() const override;
    void setFilter(const QString& text) override;
    QStringList sortTitles() const override;
    int sortIndex() const override;
    void setSortIndex(int index) override;

    void goToProject(const QUuid& project) override;
    void goToFolder(const QUuid& folder, const QUuid& project) override;
    void openDocument(const LibrarySummary& summary) override;

    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override;
    void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) override;
    void chooseFolderToLink(const QUuid& project) override;
    void locateFolder(const ProjectSource& source) override;
    void unlinkFolder(const ProjectSource& source) override;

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
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override;

    QString minutesLabel(int minutes) const override;
    QString selectionShortcut() const override;
    QMenu* emptyMenu(QWidget* parent) override;

private:
    void keepChoice();

    HubModel& model;
    HubController& actions;
    QPointer<QWidget> view;
    std::optional<std::vector<QUuid>> listed; // the rows of the page, as last listed
};

} // namespace lumera
