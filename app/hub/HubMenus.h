#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"

#include <QSet>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

namespace lumera {

class HubController;
class HubModel;

// The first project holding the document, looked at in place: a project may file thousands
// of documents, too many to copy on each keystroke or menu.
const Project* projectHolding(const QUuid& document, const std::vector<Project>& projects);

// The "Move To" submenu: every project and the folders of it that what moves may enter
// without nesting deeper than three levels.
struct HubMoveMenu {
    // Where the thing that moves is now.
    struct Here {
        QUuid project;
        std::optional<QUuid> folder;
    };
    using Move = std::function<void(const QUuid& project, const std::optional<QUuid>& folder)>;

    const std::vector<Project>& projects;
    std::optional<Here> here;
    QSet<QUuid> skip;     // folders not offered, nor anything below them
    qint64 folderDepth;   // the folder levels the moved thing brings along
    Move move;

    void fill(QMenu& menu) const;
    // Depth first, each folder before the ones inside it, with its path.
    static void collectFolders(const std::optional<QUuid>& under, const Project& project,
                               const QSet<QUuid>& skip, qint64 depth,
                               std::vector<std::pair<QUuid, QString>>& into);
};

// The menu of one library document.
struct HubDocumentMenu {
    LibrarySummary summary;
    HubModel& model;
    HubController& actions;

    void fill(QMenu& menu) const;
    // The document's filing as a page of its home project, when it is one.
    std::optional<ProjectPage> page() const;
    // Counts what would go with the document, then raises the hub's forget question.
    void askToForget() const;
};

// The menu of one project; on its own page it keeps only what the page does not offer.
struct HubProjectMenu {
    Project project;
    HubModel& model;
    HubController& actions;
    bool onPage;

    void fill(QMenu& menu) const;
    // Brings the window forward with the palette adding to this project.
    void addDocument() const;
    void rename() const;
};

// The menu of one folder of a project.
struct HubFolderMenu {
    ProjectFolder folder;
    Project project;
    HubModel& model;
    HubController& actions;
    bool onPage;

    void fill(QMenu& menu) const;
    void move(const QUuid& toProject, const std::optional<QUuid>& parent) const;
};

} // namespace lumera
