/*
 * Checks the facts a project page is built from (title, ancestors, the document on offer, whether
 * a folder may be added) and the minutes left shown for a document. Shelf keeps a host with one
 * project and three nested folders. Facts are computed from the host's loaded items, so a change
 * written to the store needs host.reload() before facts() can show it.
 */
#include "LibraryPageHost.h"
#include "project/PageRowLabels.h"
#include "project/ProjectPageFacts.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {


struct Shelf {
    test::LibraryPageHost host;
    Project alpha;
    ProjectFolder one, two, three;

    Shelf() {
        alpha = host.store->createProject("Alpha", 0, test::someDay);
        one = host.store->createFolder("One", alpha.id, std::nullopt, test::someDay);
        two = host.store->createFolder("Two", alpha.id, one.id, test::someDay);
        three = host.store->createFolder("Three", alpha.id, two.id, test::someDay);
        host.reload();
        // The copy from createProject predates the folders, so it is fetched again after the
        // reload.
        alpha = host.project("Alpha");
    }
    // The result is dereferenced unchecked, so folder must belong to Alpha; for a folder of
    // another project, of() returns nothing.
    ProjectPageFacts facts(const std::optional<QUuid>& folder = std::nullopt) {
        alpha = host.project("Alpha");
        return *ProjectPageFacts::of(alpha, folder, host.items);
    }
};

TEST(ProjectPageFacts, TheTitleAndTrailAreTheShownFoldersOrTheProjects) {
    Shelf shelf;
    EXPECT_TRUE(shelf.facts().ancestors().empty());
    EXPECT_EQ(shelf.facts().title(), "Alpha");
    const auto deep = shelf.facts(shelf.three.id);
    EXPECT_EQ(deep.title(), "Three");
    // One and Two: neither the shown folder nor the project counts as an ancestor.
    ASSERT_EQ(deep.ancestors().size(), 2u);
    EXPECT_EQ(deep.ancestors()[0].name, "One");
}

TEST(ProjectPageFacts, AFolderOfAnotherProjectHasNoPage) {
    Shelf shelf;
    const Project beta = shelf.host.store->createProject("Beta", 1, test::someDay);
    shelf.host.reload();
    EXPECT_FALSE(ProjectPageFacts::of(shelf.host.project("Beta"), shelf.one.id, shelf.host.items));
}

TEST(ProjectPageFacts, TheOfferResumesTheLastOpenedElseTheFirstUnread) {
    Shelf shelf;
    EXPECT_FALSE(shelf.facts().next());
    const QUuid a = shelf.host.addDocument("A", shelf.alpha.id);
    const QUuid b = shelf.host.addDocument("B", shelf.alpha.id);
    shelf.host.reload();
    ASSERT_TRUE(shelf.facts().next());
    EXPECT_FALSE(shelf.facts().next()->resume);
    for (const auto& [id, daysLater] : {std::pair{a, 2.0}, std::pair{b, 1.0}}) {
        auto entry = shelf.host.store->loadEntry(id);
        // A position above 0 makes the document count as begun. Both get one, so the time decides:
        // A was opened a day after B.
        entry->position = 3;
        entry->lastOpenedAt = Date::fromUnixSeconds(1'700'000'000 + daysLater * 86400);
        shelf.host.store->save(*entry);
    }
    shelf.host.reload();
    const auto next = shelf.facts().next();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->resume);
    EXPECT_EQ(next->document.title, "A");
}

TEST(ProjectPageFacts, NoFolderIsMadeBelowTheThirdLevel) {
    Shelf shelf;
    EXPECT_TRUE(shelf.facts().allowsNewFolder());
    EXPECT_TRUE(shelf.facts(shelf.one.id).allowsNewFolder());
    // A folder made inside Two lands on the third level, the deepest allowed.
    EXPECT_TRUE(shelf.facts(shelf.two.id).allowsNewFolder());
    EXPECT_FALSE(shelf.facts(shelf.three.id).allowsNewFolder());
}

TEST(ProjectPageFacts, MinutesLeftCountTheUnreadWordsAt238AMinute) {
    struct Case {
        int words;
        int position;
        int tokens;
        int minutes;
    };
    // The quotient is rounded to the nearest minute: 356 / 238 is just under 1.5 and gives 1,
    // while 357 / 238 is exactly 1.5 and gives 2. Position 50 of 100 tokens halves 2380 words to
    // 1190, hence 5. Zero tokens must give 0 rather than a division by zero.
    for (const Case& c : {Case{356, 0, 100, 1}, Case{357, 0, 100, 2}, Case{2380, 0, 100, 10},
                          Case{2380, 50, 100, 5}, Case{0, 0, 0, 0}}) {
        LibrarySummary document;
        document.wordCount = c.words;
        document.position = c.position;
        document.tokenCount = c.tokens;
        EXPECT_EQ(PageRowLabels::minutesLeft(document), c.minutes) << c.words << " words at " << c.position;
    }
    LibrarySummary finished;
    finished.wordCount = 5000;
    finished.finishedAt = test::someDay;
    // Being finished outweighs the word count: unread, 5000 words would give 21 minutes.
    EXPECT_EQ(PageRowLabels::minutesLeft(finished), 0);
}

} // namespace
