#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "hub/HubNavigation.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"
#include "platform/LatestRead.h"
#include "project/ProjectListing.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class HubModel;
class LibraryHighlights;
class LibraryModel;

// The projects and their folders as the store holds them, and the reader's and the agents'
// changes to them: each change runs off the main thread, then the list is read again.
// Main thread only.
class ProjectsModel : public QObject {
    Q_OBJECT
public:
    struct Parts {
        LibraryStore& store;
        Clock clock;
        HubNavigation& hub;
        NoticeModel& notices;
        // Read again when documents change project, as their highlights go with them.
        LibraryHighlights& highlights;
        // The library list, made on first use.
        std::function<LibraryModel&()> library;
        // Deletes one document, closing its tab; a project deleted with what it holds uses it.
        std::function<QCoro::Task<>(QUuid)> deleteDocument;
    };

    explicit ProjectsModel(Parts parts, QObject* parent = nullptr);

    const std::vector<Project>& projects() const { return projects_; }
    void setProjects(std::vector<Project> projects);
    std::optional<Project> project(const QUuid& id) const;

    QCoro::Task<> reloadProjects();
    // The library's documents changed: the projects are read again once, on the next turn,
    // however many changes came meanwhile, unless a reload begins before then.
    void followLibrary();
    QCoro::Task<> endRenaming(bool commit);
    // Whether keeping the draft would change the target's name.
    bool renames(const HubRenaming& target, const QString& draft) const;
    QCoro::Task<> newProject(std::optional<QUuid> moving, bool rename);
    QCoro::Task<std::optional<Project>> addProject(QString name);
    QCoro::Task<Project> createProject(QString name);
    QCoro::Task<> newFolder(QUuid project, std::optional<QUuid> parent);
    QCoro::Task<> move(QUuid document, QUuid project, std::optional<QUuid> folder);
    QCoro::Task<> deleteFolder(QUuid folder);
    QCoro::Task<> deleteProject(QUuid project, std::optional<QUuid> movingTo);
    QCoro::Task<bool> moveDropped(QStringList ids, QUuid project, std::optional<QUuid> folder);
    QCoro::Task<> changeProjects(std::function<void(LibraryStore&)> change);

    // The project page's listing and its actions on the chosen rows (ProjectPageActions.cpp).
    // The hub model gives the place, sort, filter and choice.
    std::optional<ProjectListing> listing(const HubModel& hub) const;
    std::vector<ProjectListing::Row> chosenRows(const HubModel& hub) const;
    // Deletes from the last row to the first; the choice is emptied first.
    QCoro::Task<> deleteChosen(HubModel& hub);
    QCoro::Task<> moveChosen(HubModel& hub, QUuid project, std::optional<QUuid> folder);
    bool anyChosenUnread(const HubModel& hub) const;
    QCoro::Task<> toggleChosenRead(HubModel& hub);
    QCoro::Task<> renameOnPage(Project project, std::optional<ProjectFolder> folder);
    QCoro::Task<> newFolderOnPage(QUuid project, std::optional<QUuid> parent);

    // The agents' changes (ProjectAgentChanges.cpp): they reload before they return and throw
    // the store's error back to the agent instead of showing it.
    QCoro::Task<Project> makeProject(QString name);
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid project, std::optional<QUuid> parent);
    QCoro::Task<> renameFolder(QUuid folder, QString name);
    QCoro::Task<> moveDocument(QUuid document, QUuid project, std::optional<QUuid> folder);

signals:
    void projectsChanged();

private:
    // Store work at the usual priority; storeWork says why its inputs travel beside it.
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, store_, QThread::NormalPriority, work, std::move(inputs)...);
    }
    // Runs a store change, then reloads the projects (and the highlights when documents
    // moved) whatever came of it; gives the change's error.
    struct Outcome {
        std::exception_ptr failure;
    };
    QCoro::Task<Outcome> changeReloading(std::function<void(LibraryStore&)> change,
                                         bool highlightsMove);
    // Makes a project, then reloads the projects whatever came of it.
    struct Made {
        std::optional<Project> project;
        std::exception_ptr failure;
    };
    QCoro::Task<Made> createReloading(QString name);
    // Opens the folder's project in the sidebar and unfolds the folders above it.
    void revealFolder(const Project& project, const ProjectFolder& folder);

    LibraryStore& store_;
    Clock clock_;
    HubNavigation& hub_;
    NoticeModel& notices_;
    LibraryHighlights& highlights_;
    std::function<LibraryModel&()> library_;
    std::function<QCoro::Task<>(QUuid)> deleteDocument_;
    std::vector<Project> projects_;
    bool reloadAsked_ = false; // a reload waits for the next turn
    LatestRead projectsRead_;
};

} // namespace lumera
