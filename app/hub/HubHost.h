#pragma once

#include "Library/Highlights/ForgetCounts.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Projects/Project.h"
#include "Model/SourceRef.h"
#include "hub/HubPlace.h"
#include "project/ProjectListing.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class Commands;
class ReaderTab;
class ReadingTab;
class LibraryStore;

// What the hub needs of the app model. The app model implements it and owns the hub
// controller; the hub never reaches the application's other models directly.
class HubHost {
public:
    virtual ~HubHost() = default;

    // The library list in display order, and the projects.
    virtual const std::vector<LibrarySummary>& libraryItems() const = 0;
    virtual const std::vector<Project>& projects() const = 0;
    // The store, for searches run off the main thread.
    virtual LibraryStore& store() = 0;
    // A failure the reader should see, as the notice.
    virtual void report(const QString& sentence) = 0;

    // The entry of an open tab; none when the document is not open.
    virtual std::optional<LibraryEntry> entry(const QUuid& document) = 0;
    // Every road that opens a document ends here.
    virtual void open(const LibraryEntry& entry, bool activate) = 0;
    // A newly opened tab, with its host and reading records attached.
    virtual std::shared_ptr<ReadingTab> makeTab(LibraryEntry entry, int wpm) = 0;
    virtual void openNext(const ReaderTab& after) = 0;
    virtual void openSource(const SourceRef& source) = 0;

    // The project page of a place: none for places without one.
    virtual std::optional<ProjectListing> listing(const HubPlace& place) = 0;
    // A document or folder row of the project page.
    virtual void open(const QUuid& row) = 0;
    virtual void openSummary(const LibrarySummary& row) = 0;
    virtual void deleteChosen() = 0;
    virtual void endRenaming(bool commit) = 0;
    // The page's chosen rows: moved, marked read (or unread when all are read).
    virtual void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    virtual bool anyChosenUnread() const = 0;
    virtual void toggleChosenRead() = 0;
    // The inline rename of a folder, or of the project with none, on its page.
    virtual void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) = 0;

    // The application's commands, which the palette lists beside its own rows.
    virtual const Commands& commands() const = 0;

    // Actions offered by the palette, the menus and the alerts.
    virtual void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    virtual void move(const QUuid& document, const QUuid& project,
                      const std::optional<QUuid>& folder) = 0;
    virtual void deleteProject(const Project& project, const std::optional<QUuid>& movingTo) = 0;
    virtual void forget(const LibrarySummary& document) = 0;

    // The menus of a document, a project and a folder.
    virtual void setRead(const QUuid& document, bool read) = 0;
    // At once, without asking.
    virtual void deleteDocument(const QUuid& document) = 0;
    // A page nested under another top-level page, or back to the top with none.
    virtual void movePage(const QUuid& page, const std::optional<QUuid>& under) = 0;
    // What forgetting the document would take along; throws when that cannot be read.
    virtual QCoro::Task<ForgetCounts> forgetCounts(QUuid document) = 0;
    virtual void reportNothingForgotten() = 0;
    virtual void newFolder(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void moveFolder(const QUuid& folder, const QUuid& project,
                            const std::optional<QUuid>& parent) = 0;
    virtual void deleteFolder(const QUuid& folder) = 0;
    // The resume shortcut as the menus show it ("Ctrl+Alt+L").
    virtual QString resumeShortcutLabel() const = 0;

    // The sidebar: its count of highlights, a new project renamed in place, rows dropped
    // on a project or folder (lines of ids), files imported or dropped on a project.
    virtual int highlightCount() const = 0;
    virtual void newProject() = 0;
    virtual void moveDropped(const QStringList& lines, const QUuid& project,
                             const std::optional<QUuid>& folder) = 0;
    virtual void add(const std::vector<QString>& paths, const QUuid& project,
                     const std::optional<QUuid>& folder) = 0;
    virtual void receiveDrop(const QList<QUrl>& urls, const QUuid& project) = 0;
    // How many of the two setup tasks are done while the setup row shows: until setup is
    // done, and while the setup place shows. None when the row is hidden.
    virtual std::optional<int> setupTasksDone(bool setupShown) const = 0;
    // Checks the coding agents again; returns at once, their rows change later.
    virtual void refreshAgents() = 0;
    // "Claude Code" and the chosen model while a Claude Code program is chosen.
    virtual std::optional<QString> claudeCodeLabel() const = 0;
    // The version an update check found; asks the checker, when there is one, to show it.
    virtual std::optional<QString> updateVersion() const = 0;
    virtual void checkForUpdates() = 0;

    // The project page around its rows: a folder made and named on the page, folders on
    // this computer linked, located and unlinked, and the selection shortcut its empty
    // state names.
    virtual void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void chooseFolderToLink(const QUuid& project) = 0;
    virtual void locateFolder(const ProjectSource& source) = 0;
    // At once; the projects are read again whether or not the store took it.
    virtual void unlinkFolder(const ProjectSource& source) = 0;
    virtual QString selectionShortcutLabel() const = 0;

    // Closes the capture card when it shows inside the hub window; answers whether it did.
    virtual bool closeCaptureCardInWindow() = 0;
};

} // namespace lumera
