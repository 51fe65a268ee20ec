#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"
#include "project/ProjectListing.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// What the page of a project, or of one of its folders, shows around its rows: the trail,
// the count line, the document offered to continue, and whether it holds anything at all.
// Taken from the page's listing whenever it changes; the filter plays no part.
struct ProjectPageFacts {
    // The document offered to continue, and whether it resumes where the reader left off.
    struct Next {
        LibrarySummary document;
        bool resume = false;
        friend bool operator==(const Next&, const Next&) = default;
    };

    Project project;
    std::optional<ProjectFolder> folder;
    std::vector<ProjectFolder> folders;    // the page's folders, whatever the filter
    std::size_t documents = 0;          // how many documents the page holds, whatever the filter

    static ProjectPageFacts from(const ProjectListing& listing);
    // The page of `project`, or of its folder `folderID`; none when the folder is not the
    // project's.
    static std::optional<ProjectPageFacts> of(const Project& project,
                                              const std::optional<QUuid>& folderID,
                                              const std::vector<LibrarySummary>& library);

    // The folder's name on a folder's page, else the project's.
    QString title() const;
    bool holdsAnything() const { return !folders.empty() || documents > 0; }
    // The folders above the page's folder, from the top-level one down to its parent.
    const std::vector<ProjectFolder>& ancestors() const { return trail; }
    // "2 folders · 5 documents · 1 reading"; none when the page holds nothing.
    const std::optional<QString>& countLine() const { return line; }
    // The document in progress opened last, else the first unread one.
    const std::optional<Next>& next() const { return offer; }
    // Whether a folder may be made here: never below the deepest level.
    bool allowsNewFolder() const;

private:
    std::vector<ProjectFolder> trail;
    std::optional<QString> line;
    std::optional<Next> offer;
};

} // namespace lumera
