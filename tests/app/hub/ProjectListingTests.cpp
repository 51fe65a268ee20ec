/*
 * Checks what a project listing shows for one level of a project, how a filter narrows it and
 * which document it offers next. The tests share a fixture that builds one small project and its
 * library; they vary the folder, sort, filter and reading state, and compare the outcome by title.
 */
#include "FakeApp.h"
#include "hub/ProjectListing.h"

#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// A project with two top-level folders (one holding a sub-folder), a plain document at the
// top, a page filed in the first folder and a page nested under it.
struct Page : ::testing::Test {
    Project project = makeProject("Essays");
    ProjectFolder drafts{QUuid::createUuid(), "Drafts", std::nullopt, {}};
    ProjectFolder archive{QUuid::createUuid(), "archive", std::nullopt, {}};
    ProjectFolder old{QUuid::createUuid(), "Old", std::nullopt, {}};
    std::vector<LibrarySummary> library;

    // The reference points into the vector, and the next add may move the items. Use it at once,
    // as the constructor does by copying the id.
    LibrarySummary& add(const QString& title, double created) {
        LibrarySummary item;
        item.id = QUuid::createUuid();
        item.title = title;
        item.createdAt = Date{created};
        library.push_back(item);
        return library.back();
    }

    Page() {
        // Set before the folders are copied into the project, since a later change to old would
        // not reach the copy.
        old.parentID = drafts.id;
        project.folders = {drafts, archive, old};
        const QUuid top = add("Top document", 1).id;
        project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(top), {}, {},
                                   std::nullopt});
        const QUuid filed = add("Filed page", 2).id;
        const QUuid page = QUuid::createUuid();
        project.pages.push_back({page, filed, std::nullopt, {}, drafts.id});
        const QUuid nested = add("Nested page", 3).id;
        // Has no folder of its own, only its parent page; its place in Drafts has to come from
        // that parent.
        project.pages.push_back({QUuid::createUuid(), nested, page, {}, std::nullopt});
        add("Elsewhere", 4); // in the library, not in the project
    }

    QStringList names(const ProjectListing& listing) {
        QStringList shown;
        // A folder row reads as its name with its document count, such as "Drafts (2)"; a document
        // row is the bare title.
        for (const auto& row : listing.rows)
            shown << (row.folder() ? row.folder()->folder.name + " (" +
                                         QString::number(row.folder()->documents) + ")"
                                   : row.document()->title);
        return shown;
    }
};

TEST_F(Page, FoldersFirstThenTheDocumentsOfThatLevelOnly) {
    const ProjectListing top(project, std::nullopt, library, LibrarySort::added, {});
    // Upper and lower case do not affect the order, or "Drafts" would precede "archive". The count
    // of 2 includes the nested page.
    EXPECT_EQ(names(top), (QStringList{"archive (0)", "Drafts (2)", "Top document"}));
    EXPECT_FALSE(top.folder);

    // A nested page is listed where its top page is filed.
    const ProjectListing inDrafts(project, drafts.id, library, LibrarySort::added, {});
    // The added sort puts the newest first: Nested page was created at 3, Filed page at 2.
    EXPECT_EQ(names(inDrafts), (QStringList{"Old (0)", "Nested page", "Filed page"}));
    ASSERT_TRUE(inDrafts.folder);
    EXPECT_EQ(inDrafts.folder->name, "Drafts");
    EXPECT_EQ(inDrafts.rowIDs().front(), old.id);
}

TEST_F(Page, TheFilterKeepsMatchingNamesButNotTheWholeLists) {
    const ProjectListing filtered(project, drafts.id, library, LibrarySort::title, "  PAGE ");
    EXPECT_EQ(names(filtered), (QStringList{"Filed page", "Nested page"}));
    EXPECT_EQ(filtered.documents.size(), 2u);
    // Old does not match and has no row, yet it stays in folders.
    EXPECT_EQ(filtered.folders.size(), 1u);
    const ProjectListing none(project, drafts.id, library, LibrarySort::title, "zzz");
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(Page, NextIsTheLastOpenedInProgressElseTheFirstUnread) {
    struct Case {
        std::vector<std::pair<int, double>> reading; // position, opened at
        std::optional<QString> next;
        bool resume;
    };
    // The pairs follow the order of the library: Top document, Filed page, Nested page. In the
    // last case Filed page was opened later, at 30, but its position is 0, so Nested page at
    // position 7 is resumed. In the first, Filed page is offered although the added sort lists
    // Nested page above it.
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {0, 0}}, "Filed page", false},
        {{{0, 0}, {5, 10}, {7, 20}}, "Nested page", true},
        {{{0, 0}, {5, 30}, {7, 20}}, "Filed page", true},
        {{{0, 0}, {0, 30}, {7, 20}}, "Nested page", true},
    };
    for (const Case& each : cases) {
        for (size_t i = 0; i < each.reading.size(); ++i) {
            library[i].position = each.reading[i].first;
            // An opening time of 0 in the table means never opened.
            library[i].lastOpenedAt = each.reading[i].second > 0
                                          ? std::optional<Date>(Date{each.reading[i].second})
                                          : std::nullopt;
        }
        const auto next = ProjectListing(project, drafts.id, library, LibrarySort::added, {}).next();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->document.title, *each.next);
        EXPECT_EQ(next->resume, each.resume);
    }
    // Finished documents are never offered.
    for (auto& item : library) item.finishedAt = Date{50};
    // Nested page still has position 7 from the last case, so only the finishing date keeps it
    // from being resumed.
    EXPECT_FALSE(ProjectListing(project, drafts.id, library, LibrarySort::added, {}).next());
}

} // namespace
} // namespace lumera::test
