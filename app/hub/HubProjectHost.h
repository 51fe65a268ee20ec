#pragma once

#include "project/ProjectPageHost.h"

namespace lumera {

class HubController;
class HubModel;

// The hub as the project page sees it: the hub model's page state, the app's lists and
// listing, and the app's actions on rows.
class HubProjectHost : public ProjectPageHost {
    Q_OBJECT
public:
    HubProjectHost(HubModel& model, HubController& actions, QObject* parent = nullptr);

    std::optional<ProjectListing> listing() const override;
    const std::vector<Project>& projects() const override;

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
    void newFolder(const QUuid& project, const std::optional<QUuid>& parent) override;
    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override;
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override;
    void askToForget(const LibrarySummary& document) override;

    bool anyChosenUnread() const override;
    void toggleChosenRead() override;
    void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) override;
    void deleteChosen() override;

    QMenu* emptyMenu(QWidget* parent) override;
    void fillMoveMenu(QMenu& menu, const std::optional<Here>& here, const QSet<QUuid>& skip,
                      qint64 depth, Move move) override;

private:
    HubModel& model;
    HubController& actions;
    QString lastFilter;
};

} // namespace lumera
