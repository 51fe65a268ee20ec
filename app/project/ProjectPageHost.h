#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace lumera {

// What the project page reads and asks of the window it sits in. The hub implements it;
// the page never reaches the hub's models directly. Main thread only.
class ProjectPageHost : public QObject {
    Q_OBJECT
public:
    // The inline rename in progress, when the page shows it.
    struct Renaming {
        enum class Kind { project, folder };
        Kind kind = Kind::project;
        QUuid id;
        friend bool operator==(const Renaming&, const Renaming&) = default;
    };

    using QObject::QObject;
    ~ProjectPageHost() override = default;

    // The lists the page is made from.
    virtual const std::vector<Project>& projects() const = 0;
    virtual const std::vector<LibrarySummary>& libraryItems() const = 0;

    // The chosen rows: whether there are any, and letting them all go.
    virtual bool hasChoice() const = 0;
    virtual void clearChoice() = 0;

    // The filter text as typed, and the sort orders by their menu titles.
    virtual QString filter() const = 0;
    virtual void setFilter(const QString& text) = 0;
    virtual QStringList sortTitles() const = 0;
    virtual int sortIndex() const = 0;
    virtual void setSortIndex(int index) = 0;

    // Going places and opening.
    virtual void goToProject(const QUuid& project) = 0;
    virtual void goToFolder(const QUuid& folder, const QUuid& project) = 0;
    virtual void openDocument(const LibrarySummary& summary) = 0;

    // Adding: files by a panel, a folder made and named on the page, a folder linked.
    virtual void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    virtual void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void chooseFolderToLink(const QUuid& project) = 0;
    // Asks where a missing linked folder is now, and links it there.
    virtual void locateFolder(const ProjectSource& source) = 0;
    // At once, without asking; a failure becomes the notice.
    virtual void unlinkFolder(const ProjectSource& source) = 0;

    // Drops. Rows named by id lines move into the target; a file is imported there; a
    // folder goes to the project to be linked.
    virtual void moveRows(const QStringList& lines, const QUuid& project,
                          const std::optional<QUuid>& folder) = 0;
    virtual void importFile(const QString& path, const QUuid& project,
                            const std::optional<QUuid>& folder) = 0;
    virtual void dropOnProject(const QUrl& url, const QUuid& project) = 0;

    // The inline rename on the page.
    virtual std::optional<Renaming> renaming() const = 0;
    virtual QString renameDraft() const = 0;
    virtual void setRenameDraft(const QString& draft) = 0;
    // The name field's frame on screen; the window ends the rename on a click outside it.
    virtual void setRenameFrame(const QRectF& global) = 0;
    virtual void endRenaming(bool commit) = 0;
    virtual void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) = 0;

    // Words the rest of the window shares: a reading time ("1 h 30 min") and the shortcut
    // that reads a selection in any application, as the reader has set it.
    virtual QString minutesLabel(int minutes) const = 0;
    virtual QString selectionShortcut() const = 0;
    // An empty menu in the window's look; the caller pops and owns it.
    virtual QMenu* emptyMenu(QWidget* parent) = 0;

signals:
    // The projects or the library list changed.
    void listChanged();
    // The filter or the sort order changed.
    void orderChanged();
    void choiceChanged();
    void renamingChanged();
};

} // namespace lumera
