#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"
#include "project/LibrarySort.h"

#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// "1 document", "0 documents", "1200 documents": no grouping, the plural for all but one.
QString countLabel(qint64 count, const QString& one, const QString& many);

// What the page of a project, or of one of its folders, lists: its folders with their
// document counts, then its documents in the chosen order. A filter searches the whole
// subtree below the page. A plain value, built afresh whenever an input changes; its
// documents are the library list's own summaries, shared, never copied.
struct ProjectListing {
    using Library = std::shared_ptr<const std::vector<LibrarySummary>>;

    struct FolderRow {
        ProjectFolder folder;
        int documents = 0; // in the folder and every folder below it
        friend bool operator==(const FolderRow&, const FolderRow&) = default;
    };
    struct Row {
        // A document row keeps its summary, and the list holding it, alive.
        std::variant<FolderRow, std::shared_ptr<const LibrarySummary>> value;

        Row(FolderRow folder) : value(std::move(folder)) {}
        Row(std::shared_ptr<const LibrarySummary> document) : value(std::move(document)) {}
        // A row holding a summary of its own.
        Row(LibrarySummary document) : value(std::make_shared<const LibrarySummary>(std::move(document))) {}

        const FolderRow* folder() const { return std::get_if<FolderRow>(&value); }
        const LibrarySummary* document() const;
        QUuid id() const;
        QString title() const;
        // Rows are equal when they show the same folder or the same summary.
        friend bool operator==(const Row& a, const Row& b);
    };
    // The document offered to continue, and whether it resumes where the reader left off.
    struct Next {
        LibrarySummary summary;
        bool resume = false;
        friend bool operator==(const Next&, const Next&) = default;
    };

    Library library; // the list the documents lie in
    Project project;
    std::optional<ProjectFolder> folder;   // none on the project's own page
    std::vector<Row> rows;                 // what the filter leaves, in page order
    // Every document of the subtree, whatever the filter.
    std::vector<std::reference_wrapper<const LibrarySummary>> documents;
    std::vector<ProjectFolder> folders;    // every folder of the subtree, whatever the filter

    ProjectListing() = default;
    // The page of `project`, or of its folder `folderID`, over the library's list.
    static ProjectListing sharing(Project project, const std::optional<QUuid>& folderID, Library library,
                                  LibrarySort sort, const QString& filter);
    // The same over a copy of the list.
    ProjectListing(Project project, const std::optional<QUuid>& folderID,
                   const std::vector<LibrarySummary>& library, LibrarySort sort,
                   const QString& filter);

    std::vector<QUuid> rowIDs() const;
    // The row with this id; none when the listing does not show it.
    const Row* row(const QUuid& id) const;
    // The document in progress opened last, else the first unread one.
    std::optional<Next> next() const;
    // The folders above the listed one, the top-level folder first.
    std::vector<ProjectFolder> ancestors() const;
    // "2 folders · 14 documents · 3 reading"; none when there is nothing to count.
    std::optional<QString> summaryLine() const;
    // The question asked before the chosen rows are deleted.
    QString deleteQuestion(const QSet<QUuid>& chosen) const;

    // Listings are equal when they show the same, whichever lists their summaries lie in.
    friend bool operator==(const ProjectListing& a, const ProjectListing& b);

private:
    ProjectListing(Library library, Project project, const std::optional<QUuid>& folderID,
                   LibrarySort sort, const QString& filter);
    void addDocuments(std::vector<const LibrarySummary*>& shown, LibrarySort sort);
};

// A document the reader has started and not finished.
bool inProgress(const LibrarySummary& document);

} // namespace lumera
