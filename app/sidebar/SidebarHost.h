#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"

#include <QObject>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace lumera {

// What the sidebar reads and asks of the window it sits in. The hub implements it; the
// sidebar never reaches the hub's models directly. Main thread only.
class SidebarHost : public QObject {
    Q_OBJECT
public:
    // The place the window shows, as far as the sidebar marks it.
    struct Place {
        enum class Kind { project, folder, tab, highlights, settings, setup, other };
        Kind kind = Kind::other;
        QUuid id; // the project, folder or document
        friend bool operator==(const Place&, const Place&) = default;
    };
    // The inline rename in progress, when the sidebar shows it.
    struct Renaming {
        enum class Kind { project, folder };
        Kind kind = Kind::project;
        QUuid id;
        friend bool operator==(const Renaming&, const Renaming&) = default;
    };

    using QObject::QObject;
    ~SidebarHost() override = default;

    // The lists the tree is made from.
    virtual const std::vector<Project>& projects() const = 0;
    virtual const std::vector<LibrarySummary>& libraryItems() const = 0;
    virtual const QSet<QUuid>& openProjects() const = 0;
    virtual const QSet<QUuid>& foldedFolders() const = 0;
    virtual void setOpenProjects(const QSet<QUuid>& projects) = 0;
    virtual void setFoldedFolders(const QSet<QUuid>& folders) = 0;
    virtual Place place() const = 0;
    virtual int highlightCount() const = 0;

    // Going places and opening.
    virtual void goToProject(const QUuid& project) = 0;
    virtual void goToFolder(const QUuid& folder, const QUuid& project) = 0;
    virtual void goToHighlights() = 0;
    virtual void goToSettings() = 0;
    virtual void goToSetup() = 0;
    virtual void openDocument(const QUuid& document) = 0;
    // The search box: the palette opens, or closes when it is open.
    virtual void togglePalette() = 0;

    // Projects and folders.
    virtual void newProject() = 0;
    virtual void newFolder(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    // The menus of a row, in the window's look; the caller pops and owns them.
    virtual QMenu* documentMenu(const LibrarySummary& summary, QWidget* parent) = 0;
    virtual QMenu* projectMenu(const Project& project, QWidget* parent) = 0;
    virtual QMenu* folderMenu(const ProjectFolder& folder, const Project& project,
                              QWidget* parent) = 0;
    // An empty menu in the window's look.
    virtual QMenu* emptyMenu(QWidget* parent) = 0;

    // Drops. Rows named by id lines move into the target; a file is imported there; a
    // folder, or a file with no target folder, goes to the project (folders are linked).
    virtual void moveRows(const QStringList& lines, const QUuid& project,
                          const std::optional<QUuid>& folder) = 0;
    virtual void importFile(const QString& path, const QUuid& project,
                            const std::optional<QUuid>& folder) = 0;
    virtual void dropOnProject(const QUrl& url, const QUuid& project) = 0;

    // The inline rename.
    virtual std::optional<Renaming> renaming() const = 0;
    virtual QString renameDraft() const = 0;
    virtual void setRenameDraft(const QString& draft) = 0;
    // The name field's frame on screen; the window ends the rename on a click outside it.
    virtual void setRenameFrame(const QRectF& global) = 0;
    virtual void endRenaming(bool commit) = 0;

    // The foot: how many of the two setup tasks are done while the setup row shows (none
    // when it is hidden), and the Claude Code label when a program is chosen.
    virtual std::optional<int> setupTasksDone() const = 0;
    // The setup row came on screen: the agents' half of its count is checked again, off the
    // main thread; the answer arrives as footChanged.
    virtual void refreshAgents() = 0;
    virtual std::optional<QString> claudeCodeLabel() const = 0;
    // The version an update check found, and asking the checker to show it.
    virtual std::optional<QString> updateVersion() const = 0;
    virtual void checkForUpdates() = 0;

signals:
    // Projects, library, open projects, folded folders.
    void treeChanged();
    void placeChanged();
    void renamingChanged();
    // Highlights, setup, the Claude Code program and the update found.
    void footChanged();
};

} // namespace lumera
