#pragma once

#include "hub/HubRoomHost.h"
#include "project/ProjectPageHost.h"

namespace lumera {

// The hub as the project page sees it: the hub model's page state, the app's lists and
// listing, and the app's actions on rows.
class HubProjectHost : public HubRoomHost<ProjectPageHost> {
    Q_OBJECT
public:
    // Frames are kept in `view`'s coordinates, where the window's mouse-down check looks.
    HubProjectHost(HubModel& model, HubController& actions, QWidget* view, QObject* parent = nullptr);

    std::shared_ptr<const ProjectListing> listing() const override;

    const PageChoice& pageChoice() const override;
    void setPageChoice(const PageChoice& choice) override;
    bool confirmingDelete() const override;
    void setConfirmingDelete(bool confirming) override;
    QString pageFilter() const override;
    void setPageFilter(const QString& filter) override;
    LibrarySort sort() const override;
    void setSort(LibrarySort sort) override;
    std::optional<QUuid> folderRenamedOnPage() const override;

    void setShownRows(const std::optional<std::vector<QUuid>>& rows) override;
    void setQuestionShown(bool shown) override;

    void open(const QUuid& row) override;
    void openSummary(const LibrarySummary& document) override;
    void setRead(const QUuid& document, bool read) override;
    void moveDocument(const QUuid& document, const QUuid& project,
                      const std::optional<QUuid>& folder) override;
    void moveFolder(const QUuid& folder, const QUuid& project,
                    const std::optional<QUuid>& parent) override;
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override;
    void askToForget(const LibrarySummary& document) override;

    bool anyChosenUnread() const override;
    void toggleChosenRead() override;
    void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) override;
    void deleteChosen() override;

    void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) override;
    void chooseFolderToLink(const QUuid& project) override;
    void locateFolder(const ProjectSource& source) override;
    void unlinkFolder(const ProjectSource& source) override;

    std::optional<Renaming> renaming() const override;

    QString selectionShortcut() const override;

    void fillMoveMenu(QMenu& menu, const std::optional<Here>& here, const QSet<QUuid>& skip,
                      qint64 depth, Move move) override;

private:
    QString lastFilter;
    // The listing of the place shown, built once per change of its inputs: the rows, the bar
    // and the page each ask for it on every change, and a project of thousands of
    // documents would be listed again for each.
    mutable std::optional<std::shared_ptr<const ProjectListing>> listed;
    bool relistPending = false;
};

} // namespace lumera
