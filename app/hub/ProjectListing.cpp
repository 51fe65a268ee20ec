/*
 * Builds the whole page in the constructor, as a snapshot: folders and documents are gathered
 * first, then filtered into rows with folders ahead of documents. The suggestion from next reads
 * the unfiltered documents, so typing in the filter does not change it.
 */
#include "hub/ProjectListing.h"

#include <algorithm>

namespace lumera {

QUuid ProjectListing::Row::id() const {
    if (const FolderRow* row = folder()) return row->folder.id;
    return document()->id;
}

ProjectListing::ProjectListing(Project project, const std::optional<QUuid>& folderID,
                               const std::vector<LibrarySummary>& library, LibrarySort sort,
                               const QString& filter)
    : project(std::move(project)) {
    // The parameter of the same name has been moved from, so everything below reads the member
    // through p.
    const Project& p = this->project;
    if (folderID) {
        const auto found = std::find_if(p.folders.begin(), p.folders.end(),
                                        [&](const ProjectFolder& f) { return f.id == *folderID; });
        // An id the project does not have leaves folder empty.
        if (found != p.folders.end()) folder = *found;
    }
    folders = p.children(folderID);
    for (const LibrarySummary& item : library)
        if (p.contains(item.id) && p.folder(item.id) == folderID) documents.push_back(item);

    const QString wanted = filter.trimmed();
    const auto passes = [&wanted](const QString& name) {
        return wanted.isEmpty() || name.contains(wanted, Qt::CaseInsensitive);
    };
    for (const ProjectFolder& each : folders) {
        if (!passes(each.name)) continue;
        // Counts over the whole library whatever the filter, and just documents directly in this
        // folder.
        const int held = int(std::count_if(library.begin(), library.end(), [&](const auto& item) {
            return p.contains(item.id) && p.folder(item.id) == each.id;
        }));
        rows.push_back({FolderRow{each, held}});
    }
    // Sorting shapes the rows alone; documents keeps the library's order, which next relies on.
    for (const LibrarySummary& item : sort.sorted(documents))
        if (passes(item.title)) rows.push_back({item});
}

std::vector<QUuid> ProjectListing::rowIDs() const {
    std::vector<QUuid> ids;
    ids.reserve(rows.size());
    for (const Row& row : rows) ids.push_back(row.id());
    return ids;
}

std::optional<ProjectListing::Next> ProjectListing::next() const {
    // A started, unfinished document wins by latest sortDate, and on a tie the earlier in the list
    // stays.
    const LibrarySummary* latest = nullptr;
    for (const LibrarySummary& item : documents)
        if (!item.finishedAt && item.position >= 1 &&
            (!latest || latest->sortDate() < item.sortDate()))
            latest = &item;
    if (latest) return Next{*latest, true};
    // Reached when nothing is in progress: the first unfinished document with a position below 1
    // is offered from its start.
    for (const LibrarySummary& item : documents)
        if (!item.finishedAt && item.position < 1) return Next{item, false};
    return std::nullopt;
}

} // namespace lumera
