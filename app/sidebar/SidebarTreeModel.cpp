/*
 * Turns the host's projects, folders and documents into a flat list of lines, and turns clicks,
 * folds and drops on those lines back into calls on the host. The model does not change its own
 * lines in answer to an action: the host is told, and its treeChanged signal brings the result
 * back through rebuild. A change of place alone goes through followPlace, which keeps the lines
 * and only announces which are on. Pointers handed out by the lookups lead into the host's own
 * lists, so they are for immediate use and not for keeping.
 */
#include "sidebar/SidebarTreeModel.h"

#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "sidebar/RowDrag.h"

#include <QMimeData>
#include <algorithm>

namespace lumera {

// The host is held by reference and must outlive any use of the model. The first rebuild runs
// here, so the lines are ready before a view is attached.
SidebarTreeModel::SidebarTreeModel(SidebarHost& host, QObject* parent)
    : QAbstractListModel(parent), host_(host) {
    connect(&host_, &SidebarHost::treeChanged, this, &SidebarTreeModel::rebuild);
    connect(&host_, &SidebarHost::placeChanged, this, &SidebarTreeModel::followPlace);
    shownPlace_ = host_.place();
    rebuild();
}

// Builds the new lines completely before touching the old ones. Tree rows whose project, folder or
// document cannot be found are skipped, so a line's row can differ from its index in the tree.
void SidebarTreeModel::rebuild() {
    const std::vector<Project>& projects = host_.projects();
    auto [tree, rows] =
        DocumentRow::sidebarTree(projects, host_.libraryItems(), host_.openProjects(), host_.foldedFolders());
    // These pointers lead into the host's project list and are good only while this call runs.
    QHash<QUuid, const Project*> byId;
    for (const Project& project : projects) byId.insert(project.id, &project);

    std::vector<SidebarLine> made;
    made.reserve(tree.rows.size());
    // Counting covers a whole project at once, so the result is kept for its other folders: a
    // project with ten folder rows is counted once, not ten times.
    QHash<QUuid, QHash<QUuid, qint64>> counts; // per open project, made when first needed
    for (std::size_t index = 0; index < tree.rows.size(); ++index) {
        const SidebarTree::Row& row = tree.rows[index];
        if (const auto* at = std::get_if<SidebarTree::Row::Project>(&row.value)) {
            const Project* project = byId.value(at->project);
            if (!project) continue;
            SidebarLine line{SidebarLine::Kind::project, project->id, project->id, 0, project->name};
            line.dot = int(project->dot);
            line.open = host_.openProjects().contains(project->id);
            line.count = project->count();
            // Folders count as content too: a project with no documents but two folders gives 0 +
            // 2 > 0, so it still gets a chevron though it has no count to show.
            line.holds = line.count + qint64(project->folders.size()) > 0;
            made.push_back(line);
        } else if (const auto* at = std::get_if<SidebarTree::Row::Folder>(&row.value)) {
            const Project* project = byId.value(at->project);
            if (!project) continue;
            const auto folder = std::find_if(project->folders.begin(), project->folders.end(),
                                             [&](const ProjectFolder& f) { return f.id == at->id; });
            if (folder == project->folders.end()) continue;
            if (!counts.contains(project->id))
                counts.insert(project->id, SidebarLine::documentCounts(*project));
            SidebarLine line{SidebarLine::Kind::folder, project->id, folder->id, at->depth,
                             folder->name};
            line.dot = int(project->dot);
            // The two sets have opposite senses: a project is open when it is listed, a folder is
            // open when it is not. A folder the host has no record of therefore starts unfolded.
            line.open = !host_.foldedFolders().contains(folder->id);
            line.count = counts[project->id].value(folder->id);
            // A folder with no documents still holds something when another folder names it as
            // parent, so every folder of the project is looked at.
            line.holds = line.count > 0 ||
                         std::any_of(project->folders.begin(), project->folders.end(),
                                     [&](const ProjectFolder& f) { return f.parentID == folder->id; });
            made.push_back(line);
        } else {
            const auto& filed = std::get<SidebarTree::Row::InProject>(row.value);
            // Looked up with the tree's index, not the number of lines made so far, because
            // skipped rows make the two drift apart.
            const DocumentRow* found = rows.at(index);
            if (!found) continue;
            SidebarLine line{SidebarLine::Kind::document, filed.project, filed.id, filed.depth,
                             found->title, found->symbol};
            // Without a summary the line keeps its default reading state.
            if (found->summary) line.reading = SidebarLine::readingOf(*found->summary);
            made.push_back(line);
        }
    }
    // The swap sits between the reset calls so that views drop their old indexes before the rows
    // change. The place is taken again here so that isOn agrees with the new lines from the first
    // repaint.
    beginResetModel();
    lines_ = std::move(made);
    shownPlace_ = host_.place();
    endResetModel();
}

void SidebarTreeModel::followPlace() {
    const SidebarHost::Place now = host_.place();
    // A rebuild may already have taken up this place, and then there is nothing left to announce.
    if (now == shownPlace_) return;
    shownPlace_ = now;
    // The guard matters because an empty list has no first or last index to name. The whole range
    // is announced, since both the line that was on and the one that is on now need repainting.
    if (!lines_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {OnRole});
}

int SidebarTreeModel::rowCount(const QModelIndex& parent) const {
    // Lines have no children: depth is only data on each line, and a valid parent gives 0 rows as
    // a flat list must.
    return parent.isValid() ? 0 : int(lines_.size());
}

// Kind and id must both match. At most one kind of line can be on at a time, and a place that the
// tree does not show leaves every line off.
bool SidebarTreeModel::isOn(const SidebarLine& line) const {
    using Kind = SidebarHost::Place::Kind;
    switch (line.kind) {
    case SidebarLine::Kind::project: return shownPlace_.kind == Kind::project && shownPlace_.id == line.id;
    case SidebarLine::Kind::folder: return shownPlace_.kind == Kind::folder && shownPlace_.id == line.id;
    case SidebarLine::Kind::document: return shownPlace_.kind == Kind::tab && shownPlace_.id == line.id;
    }
    return false;
}

QVariant SidebarTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SidebarLine& at = line(index.row());
    switch (role) {
    case Qt::DisplayRole: return at.title;
    case Qt::AccessibleTextRole: return at.accessibleText();
    case KindRole: return int(at.kind);
    case IdRole: return at.id;
    case ProjectRole: return at.project;
    case DepthRole: return at.depth;
    case OnRole: return isOn(at);
    case OpenRole: return at.open;
    case HoldsRole: return at.holds;
    case CountRole: return at.count;
    case SymbolRole: return at.symbol;
    case ReadingRole: return int(at.reading);
    default: return {};
    }
}

Qt::ItemFlags SidebarTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    const SidebarLine& at = line(index.row());
    // Projects stay where they are and cannot be dragged, and documents take no drops. A folder is
    // the one kind that does both.
    if (at.kind != SidebarLine::Kind::project) flags |= Qt::ItemIsDragEnabled;
    if (at.isBranch()) flags |= Qt::ItemIsDropEnabled;
    return flags;
}

// The result points into the host's library list and is null when the document is not there.
const LibrarySummary* SidebarTreeModel::summaryOf(const QUuid& document) const {
    // Asked for one line at a time (a menu, a drag): the first summary of the id, as the tree's.
    const std::vector<LibrarySummary>& library = host_.libraryItems();
    const auto found = std::find_if(library.begin(), library.end(),
                                    [&](const LibrarySummary& each) { return each.id == document; });
    return found == library.end() ? nullptr : &*found;
}

int SidebarTreeModel::rowOf(SidebarLine::Kind kind, const QUuid& id) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == kind && lines_[i].id == id) return int(i);
    return -1;
}

// Searches the host's present list, not the lines, so it also finds a project whose line is not
// shown.
const Project* SidebarTreeModel::project(const QUuid& id) const {
    for (const Project& project : host_.projects())
        if (project.id == id) return &project;
    return nullptr;
}

// The line names both its project and its folder, so only that project's folders are searched. A
// project or document line gives null.
const ProjectFolder* SidebarTreeModel::folder(const SidebarLine& at) const {
    const Project* holder = project(at.project);
    if (!holder || at.kind != SidebarLine::Kind::folder) return nullptr;
    for (const ProjectFolder& folder : holder->folders)
        if (folder.id == at.id) return &folder;
    return nullptr;
}

void SidebarTreeModel::activate(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Taken as a copy: the host's answer may be a treeChanged that rebuilds the lines, which would
    // leave a reference dangling.
    const SidebarLine at = line(row);
    switch (at.kind) {
    case SidebarLine::Kind::project: host_.goToProject(at.id); break;
    case SidebarLine::Kind::folder: host_.goToFolder(at.id, at.project); break;
    case SidebarLine::Kind::document: host_.openDocument(at.id); break;
    }
}

void SidebarTreeModel::fold(int row) {
    if (row < 0 || row >= rowCount()) return;
    const SidebarLine at = line(row);
    if (at.kind == SidebarLine::Kind::project) {
        QSet<QUuid> open = host_.openProjects();
        // Removing reports whether the id was there, which makes this a toggle: a listed project
        // is taken out and so closes, an unlisted one is added and opens. The folder set below
        // flips the same way with the opposite effect. A document line does nothing.
        if (!open.remove(at.id)) open.insert(at.id);
        host_.setOpenProjects(open);
    } else if (at.kind == SidebarLine::Kind::folder) {
        QSet<QUuid> folded = host_.foldedFolders();
        if (!folded.remove(at.id)) folded.insert(at.id);
        host_.setFoldedFolders(folded);
    }
}

QStringList SidebarTreeModel::mimeTypes() const {
    return {QString::fromLatin1(RowDrag::mimeType), QStringLiteral("text/uri-list")};
}

// Indexes that cannot be dragged are passed over, and null is returned when none is left, which
// gives Qt nothing to drag.
QMimeData* SidebarTreeModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<QUuid> ids;
    QString sourceFile;
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || !(flags(index) & Qt::ItemIsDragEnabled)) continue;
        const SidebarLine& at = line(index.row());
        ids.push_back(at.id);
        // A document drawn from a file still on disk hands the file manager that file.
        if (const LibrarySummary* summary = summaryOf(at.id); summary && indexes.size() == 1) {
            const auto& url = summary->source.url;
            if (url && url->isLocalFile() && FileStat::isFile(FileName::path(*url)))
                sourceFile = FileName::path(*url);
        }
    }
    if (ids.empty()) return nullptr;
    return RowDrag::payload(ids, sourceFile);
}

Qt::DropActions SidebarTreeModel::supportedDragActions() const {
    // Never a move: a file manager taking a move would move the reader's own file.
    return Qt::CopyAction;
}

Qt::DropActions SidebarTreeModel::supportedDropActions() const {
    // Wider than the drag side, so that sources offering only one of these actions can still drop
    // here. What happens is decided by the data and the target, not by the action.
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool SidebarTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex& parent) const {
    // Only a drop onto a line is taken. One between lines or on empty space comes with an invalid
    // parent and is refused.
    if (!data || !parent.isValid() || parent.row() >= rowCount()) return false;
    if (!line(parent.row()).isBranch()) return false;
    return RowDrag::carriesRows(*data) || RowDrag::carriesFiles(*data);
}

bool SidebarTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                    int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    // A copy again, and here it is needed across the whole loop: importing the first of three
    // files may rebuild the lines before the second is handled.
    const SidebarLine target = line(parent.row());
    // A drop on a project line leaves the folder empty, which files the rows or documents directly
    // under the project.
    const std::optional<QUuid> folder =
        target.kind == SidebarLine::Kind::folder ? std::optional<QUuid>(target.id) : std::nullopt;
    // Rows are tested before files, so data carrying both is moved within the library and not
    // imported a second time.
    if (RowDrag::carriesRows(*data)) {
        host_.moveRows(RowDrag::rowLines(*data), target.project, folder);
        return true;
    }
    // One location at a time, as each came.
    for (const QUrl& url : data->urls()) {
        // The disk is asked only about local locations; any other counts as no directory when its
        // landing is chosen.
        const bool directory = url.isLocalFile() && FileStat::isFolder(FileName::path(url));
        switch (RowDrag::landing(url, directory, folder.has_value())) {
        case RowDrag::Landing::ignore: break;
        case RowDrag::Landing::import: host_.importFile(FileName::path(url), target.project, folder); break;
        case RowDrag::Landing::project: host_.dropOnProject(url, target.project); break;
        }
    }
    // The drop counts as taken even if every location was ignored.
    return true;
}

} // namespace lumera
