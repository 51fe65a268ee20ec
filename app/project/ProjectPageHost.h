#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"
#include "project/LibrarySort.h"
#include "project/PageChoice.h"
#include "project/ProjectListing.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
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
    using QObject::QObject;
    ~ProjectPageHost() override = default;

    // The listing of the place shown, shared while its inputs stay; none off a project or
    // folder page. A project of thousands of documents is listed once, not once a reader.
    virtual std::shared_ptr<const ProjectListing> listing() const = 0;
    virtual const std::vector<Project>& projects() const = 0;

    // The page's state, kept by the window.
    virtual const PageChoice& pageChoice() const = 0;
    virtual void setPageChoice(const PageChoice& choice) = 0;
    virtual bool confirmingDelete() const = 0;
    virtual void setConfirmingDelete(bool confirming) = 0;
    virtual QString pageFilter() const = 0;
    virtual void setPageFilter(const QString& filter) = 0;
    virtual LibrarySort sort() const = 0;
    virtual void setSort(LibrarySort sort) = 0;
    // The folder renamed inline on the page; its row shows the name field instead.
    virtual std::optional<QUuid> folderRenamedOnPage() const = 0;

    // What the reader can see, so the page's keys act on nothing else: the rows drawn (none
    // while the rows are not on screen) and whether the delete question shows.
    virtual void setShownRows(const std::optional<std::vector<QUuid>>& rows) = 0;
    virtual void setQuestionShown(bool shown) = 0;

    // Rows.
    virtual void open(const QUuid& row) = 0;
    virtual void openSummary(const LibrarySummary& document) = 0;
    virtual void setRead(const QUuid& document, bool read) = 0;
    virtual void moveDocument(const QUuid& document, const QUuid& project,
                              const std::optional<QUuid>& folder) = 0;
    virtual void moveFolder(const QUuid& folder, const QUuid& project,
                            const std::optional<QUuid>& parent) = 0;
    virtual void newFolder(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    virtual void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) = 0;
    // Counts what would go with the document, then raises the window's forget question.
    virtual void askToForget(const LibrarySummary& document) = 0;

    // The chosen rows.
    virtual bool anyChosenUnread() const = 0;
    virtual void toggleChosenRead() = 0;
    virtual void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) = 0;
    virtual void deleteChosen() = 0;

    // Around the rows: going up the trail, a folder made and named on the page, folders on
    // this computer linked, located again and unlinked (at once, a failure becomes the
    // notice).
    virtual void goToProject(const QUuid& project) = 0;
    virtual void goToFolder(const QUuid& folder, const QUuid& project) = 0;
    virtual void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) = 0;
    virtual void chooseFolderToLink(const QUuid& project) = 0;
    virtual void locateFolder(const ProjectSource& source) = 0;
    virtual void unlinkFolder(const ProjectSource& source) = 0;

    // Drops. Rows named by id lines move into the target; a file is imported there; a
    // folder goes to the project to be linked.
    virtual void moveRows(const QStringList& lines, const QUuid& project,
                          const std::optional<QUuid>& folder) = 0;
    virtual void importFile(const QString& path, const QUuid& project,
                            const std::optional<QUuid>& folder) = 0;
    virtual void dropOnProject(const QUrl& url, const QUuid& project) = 0;

    // The inline rename shown on the page: its target, the draft it edits, and the name
    // field's frame on screen, where the window ends the rename on a click outside it.
    struct Renaming {
        enum class Kind { project, folder };
        Kind kind = Kind::project;
        QUuid id;
        friend bool operator==(const Renaming&, const Renaming&) = default;
    };
    virtual std::optional<Renaming> renaming() const = 0;
    virtual QString renameDraft() const = 0;
    virtual void setRenameDraft(const QString& draft) = 0;
    virtual void setRenameFrame(const QRectF& global) = 0;
    virtual void endRenaming(bool commit) = 0;

    // The shortcut that reads a selection in any application, as the reader has set it.
    virtual QString selectionShortcut() const = 0;

    // Menus in the window's look; the caller owns them.
    virtual QMenu* emptyMenu(QWidget* parent) = 0;
    // Where something may move: every project, and the folders of each that `depth` levels
    // of folders may enter without nesting deeper than three; `skip` folders and what lies
    // below them are left out; the place `here` is checked and disabled.
    struct Here {
        QUuid project;
        std::optional<QUuid> folder;
    };
    using Move = std::function<void(const QUuid& project, const std::optional<QUuid>& folder)>;
    virtual void fillMoveMenu(QMenu& menu, const std::optional<Here>& here,
                              const QSet<QUuid>& skip, qint64 depth, Move move) = 0;

signals:
    // The listing's inputs changed: projects, library, place, sort or filter.
    void listingChanged();
    // The choice, the delete question or the inline rename changed.
    void pageChanged();
};

} // namespace lumera
