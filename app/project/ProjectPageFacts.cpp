/*
 * Condenses a listing into a plain value with what surrounds the rows, worked out once and then
 * read through accessors; a page without a listing at hand gets one built for it and takes the
 * same path.
 */
#include "project/ProjectPageFacts.h"

#include <algorithm>
#include <cmath>

namespace lumera {

ProjectPageFacts ProjectPageFacts::from(const ProjectListing& listing) {
    ProjectPageFacts facts;
    facts.project = listing.project;
    facts.folder = listing.folder;
    facts.folders = listing.folders;
    facts.documents = listing.documents.size();
    facts.trail = listing.ancestors();
    facts.line = listing.summaryLine();
    if (const auto next = listing.next()) facts.offer = Next{next->summary, next->resume};
    return facts;
}

std::optional<ProjectPageFacts> ProjectPageFacts::of(const Project& project,
                                                     const std::optional<QUuid>& folderID,
                                                     const std::vector<LibrarySummary>& library) {
    // Without a folder id the check is skipped and the project's own page is meant.
    if (folderID && std::none_of(project.folders.begin(), project.folders.end(),
                                 [&](const ProjectFolder& f) { return f.id == *folderID; }))
        return std::nullopt;
    return from(ProjectListing(project, folderID, library, LibrarySort(), QString()));
}

QString ProjectPageFacts::title() const { return folder ? folder->name : project.name; }

bool ProjectPageFacts::allowsNewFolder() const {
    // The new folder would lie one level below this one, so a folder already at the deepest level
    // refuses.
    return !folder || project.depth(folder->id) < ProjectFolder::deepest;
}

} // namespace lumera
