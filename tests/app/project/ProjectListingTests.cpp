/*
 * Checks how a project's folders and documents become the rows of one page, and what is derived
 * from them: order, counts, ancestors, the document to read next, the summary line and the delete
 * question. The fixture builds a small library for each test, and listed() sets place, filter and
 * sort on the page before returning a listing by value, so a test can hold several at once. Later
 * edits to page.items show in the next listing. The ListingNext test does without the fixture and
 * builds its project and summaries by hand.
 */
#include "LibraryPage.h"
#include "project/ProjectListing.h"

#include <gtest/gtest.h>

namespace lumera::test {
namespace {

Date at(double seconds) { return Date::fromUnixSeconds(1'700'000'000 + seconds); }

// A real library: folders Chapter 10, chapter 2 and Chapter 1 at the top; Chapter 1 holds
// "Plans" which holds "Old plans"; documents at every level.
struct Listing : ::testing::Test {
    LibraryPage page;
    QUuid ten, two, one, plans, oldPlans;
    QUuid top, inOne, inPlans, inOld;

    // Parents come before children because addFolder takes the parent's id. The chapters go in as
    // 10, 2, 1, so the sorted order can't come from insertion. Chapter 1 ends up with six
    // documents below it: two of its own, one in Plans and three in Old plans.
    Listing() {
        ten = page.addFolder("Chapter 10");
        two = page.addFolder("chapter 2");
        one = page.addFolder("Chapter 1");
        plans = page.addFolder("Plans", one);
        oldPlans = page.addFolder("Old plans", plans);
        top = page.addDocument("A plan at the top");
        inOne = page.addDocument("Notes of chapter one", one);
        page.addDocument("Second note", one);
        inPlans = page.addDocument("The travel plan", plans);
        inOld = page.addDocument("Zebra", oldPlans);
        page.addDocument("Yak", oldPlans);
        page.addDocument("Xylophone", oldPlans);
        page.reload();
    }
    // Writes all three settings on every call, so nothing carries over from an earlier one:
    // leaving out filter and sort means no filter and title order.
    ProjectListing listed(const std::optional<QUuid>& folder, const QString& filter = {},
                          LibrarySort sort = LibrarySort::title) {
        page.place = folder;
        page.filter = filter;
        page.order = sort;
        return *page.listing();
    }
    static QStringList names(const ProjectListing& listing) {
        QStringList shown;
        // Folders carry their document count in brackets, so one list of strings checks order,
        // kind and count together.
        for (const auto& row : listing.rows)
            shown << (row.folder() ? row.title() + " (" + QString::number(row.folder()->documents) + ")"
                                   : row.title());
        return shown;
    }
};

TEST_F(Listing, BrowsingListsFoldersByNaturalNameThenThePlaceOwnDocuments) {
    const ProjectListing shown = listed(std::nullopt);
    EXPECT_EQ(names(shown), (QStringList{"Chapter 1 (6)", "chapter 2 (0)", "Chapter 10 (0)",
                                         "A plan at the top"}));
    // The rows hold only the four entries of this level, while folders and documents span the
    // whole subtree.
    EXPECT_EQ(shown.folders.size(), 5u);
    EXPECT_EQ(shown.documents.size(), 7u);
    EXPECT_EQ(names(listed(one)), (QStringList{"Plans (4)", "Notes of chapter one", "Second note"}));
    // A folder page's subtree holds what is below it, never the folder itself.
    const ProjectListing inPlansPage = listed(plans);
    ASSERT_EQ(inPlansPage.folders.size(), 1u);
    EXPECT_EQ(inPlansPage.folders.front().id, oldPlans);
    EXPECT_EQ(inPlansPage.documents.size(), 4u);
}

TEST_F(Listing, AFilterSearchesTheWholeSubtreeAndKeepsTheCounts) {
    struct Case {
        std::optional<QUuid> place;
        QString filter;
        QStringList rows;
    };
    // The filter is trimmed and ignores case, and matching folders come before matching documents.
    // Going down loses what lies outside the place: from Chapter 1 the document at the top is
    // gone, from Plans the Plans folder itself too. Old plans keeps its (3) although none of its
    // documents match.
    const std::vector<Case> cases{
        {std::nullopt, "  plan ", {"Old plans (3)", "Plans (4)", "A plan at the top", "The travel plan"}},
        {std::nullopt, "\tPLAN", {"Old plans (3)", "Plans (4)", "A plan at the top", "The travel plan"}},
        {one, "plan", {"Old plans (3)", "Plans (4)", "The travel plan"}},
        {plans, "plan", {"Old plans (3)", "The travel plan"}},
        // Only spaces: as if there were none.
        {oldPlans, "   ", {"Xylophone", "Yak", "Zebra"}},
        // A line break is searched for, and no title holds one.
        {std::nullopt, "plan\n", {}},
    };
    for (const Case& c : cases) {
        const ProjectListing shown = listed(c.place, c.filter);
        EXPECT_EQ(names(shown), c.rows) << c.filter.toStdString();
        // A filter narrows the rows alone; documents and folders must equal those of the
        // unfiltered listing of the same place.
        EXPECT_EQ(shown.documents, listed(c.place).documents);
        EXPECT_EQ(shown.folders, listed(c.place).folders);
    }
}

TEST_F(Listing, DocumentsFollowTheLibrarySort) {
    // Opened later than any document was added.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    for (LibrarySummary& item : page.items) {
        // The later of the two times, so Zebra must lead its folder by last opening although title
        // order puts it last.
        if (item.id == inOld) item.lastOpenedAt = Date::fromUnixSeconds(now + 50);
        if (item.id == top) item.lastOpenedAt = Date::fromUnixSeconds(now + 10);
    }
    EXPECT_EQ(names(listed(oldPlans, {}, LibrarySort::opened)).front(), "Zebra");
    EXPECT_EQ(names(listed(oldPlans, {}, LibrarySort::title)),
              (QStringList{"Xylophone", "Yak", "Zebra"}));
    // Opened: the last opened first, wherever they lie in the subtree.
    const QStringList searched = names(listed(std::nullopt, "a", LibrarySort::opened));
    // Folder names such as Plans contain an "a" too, so the two documents are checked as
    // neighbours, not by absolute position.
    EXPECT_EQ(searched.indexOf("Zebra") + 1, searched.indexOf("A plan at the top"));
}

TEST_F(Listing, MissingAndTwiceListedDocumentsAndForeignFolders) {
    // A document the library list lacks is neither listed nor counted.
    std::erase_if(page.items, [&](const LibrarySummary& item) { return item.id == inOne; });
    // The first of two summaries with one id wins.
    LibrarySummary twice = *std::find_if(page.items.begin(), page.items.end(),
                                         [&](const auto& item) { return item.id == inPlans; });
    twice.title = "Shadow";
    page.items.push_back(twice);
    // With inOne gone and the second summary ignored, Plans still counts four, and Chapter 1
    // counts five instead of six.
    EXPECT_EQ(names(listed(one)), (QStringList{"Plans (4)", "Second note"}));
    EXPECT_EQ(names(listed(std::nullopt)).front(), "Chapter 1 (5)");

    // A folder the project does not hold: no folder, and only what is filed under that id.
    const ProjectListing foreign = listed(QUuid::createUuid());
    EXPECT_FALSE(foreign.folder);
    EXPECT_TRUE(foreign.rows.empty());
}

TEST_F(Listing, AncestorsSummaryAndCounts) {
    const ProjectListing deepest = listed(oldPlans);
    // Ancestors run from the outermost folder to the direct parent and leave out the shown folder,
    // so a top-level folder has none.
    ASSERT_EQ(deepest.ancestors().size(), 2u);
    EXPECT_EQ(deepest.ancestors()[0].id, one);
    EXPECT_EQ(deepest.ancestors()[1].id, plans);
    EXPECT_TRUE(listed(one).ancestors().empty());
    EXPECT_EQ(listed(std::nullopt).summaryLine(), "5 folders \u00B7 7 documents");
    // Chapter 10 holds nothing, which gives no line at all rather than one with zeros.
    EXPECT_EQ(listed(ten).summaryLine(), std::nullopt);
    EXPECT_EQ(countLabel(0, "document", "documents"), "0 documents");
    EXPECT_EQ(countLabel(1, "document", "documents"), "1 document");
    EXPECT_EQ(countLabel(1200, "document", "documents"), "1200 documents");
}

// `next` and the summary line over plain values: what is offered to continue.
TEST(ListingNext, TheLatestInProgressElseTheFirstUnread) {
    Project project;
    project.id = QUuid::createUuid();
    // Besides returning a summary, this files a source for it in the shared project. Once the
    // cases are built the project lists seven documents, but a listing counts only those in its
    // own library argument, so the cases don't disturb one another. Braced lists are evaluated
    // left to right, which fixes the order of the sources.
    const auto document = [&](const char* title, int position, std::optional<double> opened,
                              bool finished) {
        LibrarySummary item;
        item.id = QUuid::createUuid();
        item.title = title;
        item.position = position;
        item.createdAt = at(0);
        if (opened) item.lastOpenedAt = at(*opened);
        if (finished) item.finishedAt = at(100);
        project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(item.id), {},
                                   {}, std::nullopt});
        return item;
    };
    struct Case {
        std::vector<LibrarySummary> library;
        std::optional<QString> next;
        bool resume;
        std::optional<QString> summary;
    };
    // Done was opened last but is finished, so it is passed over. Early and Tie share position and
    // time, and the first one wins. Fresh sits at position 0, so it is offered with resume false
    // and adds no reading part to the line.
    const std::vector<Case> cases{
        {{document("Done", 5, 9, true), document("Early", 3, 5, false), document("Tie", 3, 5, false)},
         "Early", true, "3 documents \u00B7 2 reading"},
        {{document("Done", 5, 9, true), document("Fresh", 0, std::nullopt, false)}, "Fresh", false,
         "2 documents"},
        {{document("Done", 5, 9, true)}, std::nullopt, false, "1 document"},
        {{document("Going", 2, 1, false)}, "Going", true, "1 document \u00B7 1 reading"},
    };
    for (const Case& c : cases) {
        const ProjectListing shown(project, std::nullopt, c.library, LibrarySort::title, {});
        const auto next = shown.next();
        // Ends the test on a mismatch, because c.next is dereferenced below whenever next has a
        // value.
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_EQ(next->summary.title, *c.next);
            EXPECT_EQ(next->resume, c.resume);
        }
        EXPECT_EQ(shown.summaryLine(), c.summary);
    }
}

TEST_F(Listing, TheDeleteQuestionNamesWhatIsChosen) {
    const ProjectListing top = listed(std::nullopt);
    const ProjectListing inOnePage = listed(one);
    // Row 0 is Plans and row 1 is inOne, so row 2 is "Second note", whose id the fixture doesn't
    // keep.
    const QUuid second = inOnePage.rows[2].id();
    struct Case {
        // Held by reference, so the listings must outlive the cases.
        const ProjectListing& listing;
        QSet<QUuid> chosen;
        QString question;
    };
    // The last case chooses three ids but asks about two documents: an id the listing doesn't hold
    // is not counted.
    const std::vector<Case> cases{
        {top, {one}, "Delete Chapter 1? What it holds moves up a level."},
        {inOnePage, {plans, inOne, second}, "Delete 3 items? What the folders hold moves up a level."},
        {inOnePage, {inOne}, "Delete this document? Its highlights stay."},
        {inOnePage, {inOne, second, QUuid::createUuid()}, "Delete 2 documents? Their highlights stay."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.listing.deleteQuestion(c.chosen), c.question);
}

} // namespace
} // namespace lumera::test
