#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"
#include "hub/LibrarySort.h"

#include <QUuid>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// What the page of a project, or of one of its folders, lists: its folders with their
// document counts, then its documents in the chosen order.
struct ProjectListing {
    struct FolderRow {
        ProjectFolder folder;
        int documents = 0;
        friend bool operator==(const FolderRow&, const FolderRow&) = default;
    };
    struct Row {
        std::variant<FolderRow, LibrarySummary> value;

        const FolderRow* folder() const { return std::get_if<FolderRow>(&value); }
        const LibrarySummary* document() const { return std::get_if<LibrarySummary>(&value); }
        QUuid id() const;
        friend bool operator==(const Row&, const Row&) = default;
    };
    // The document offered to continue, and whether it resumes where the reader left off.
    struct Next {
        LibrarySummary document;
        bool resume = false;
    };

    Project project;
    std::optional<ProjectFolder> folder;
    std::vector<Row> rows;                 // what the filter leaves, in page order
    std::vector<LibrarySummary> documents; // every document of the page, whatever the filter
    std::vector<ProjectFolder> folders;    // every folder of the page, whatever the filter

    // The page of `project`, or of its folder `folderID`, over the library's list. Only
    // folders and documents whose name contains the trimmed filter, ignoring case, are rows.
    ProjectListing(Project project, const std::optional<QUuid>& folderID,
                   const std::vector<LibrarySummary>& library, LibrarySort sort,
                   const QString& filter);

    std::vector<QUuid> rowIDs() const;
    // The document in progress opened last, else the first unread one.
    std::optional<Next> next() const;
};

} // namespace lumera
