/*
 * Checks that the library's list, the store behind it and the hub's open tabs agree after
 * documents are added, saved, marked and read again. Tests that store documents start the app
 * first and run each task to its end with wait; what follows later in the event loop is polled
 * with settle. Where only the list's own rules matter, setItems fills it with made-up rows and the
 * app is not started. Several tests change the list and the store separately, to show which of the
 * two a method goes by.
 */
#include "ShellTestSupport.h"
#include "Platform/WaitingPool.h"

#include <QDir>
#include <QThreadPool>

namespace lumera::testing {
namespace {

using Library = ShellTest;

TEST_F(Library, AddingTheSameBlocksAgainGivesTheStoredEntry) {
    wait(app->start());
    const auto first = wait(app->library().add(text("Two receipts went out for one order.")));
    ASSERT_TRUE(first.stored);
    // Empties the list but not the store, so the second add has to find the entry in the store and
    // list it again.
    app->library().setItems({});
    const auto again = wait(app->library().add(text("Two receipts went out for one order.")));
    EXPECT_TRUE(again.stored);
    EXPECT_EQ(again.entry.document.id, first.entry.document.id);
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().id, first.entry.document.id);
    // One summary shows that the second add wrote no copy beside the first.
    EXPECT_EQ(app->store().summaries().size(), 1u);
    EXPECT_FALSE(QDir(folder.path() + "/Assets").exists());
}

TEST_F(Library, ANewDocumentIsFiledInTheProjectTheHubShows) {
    wait(app->start());
    const auto other = wait(app->projects().addProject("Other"));
    ASSERT_TRUE(other);
    // The hub has to be at the project before the add, since that is where the new document's home
    // comes from.
    hub.go(HubPlace::project(other->id));
    const auto added = wait(app->library().add(text("Filed where the reader is looking.")));
    const auto home = Project::home(added.entry.document.id, app->projects().projects());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->id, other->id);
}

TEST_F(Library, CapturedTextTheStoreRefusesOpensUnsavedAndIsNeverListed) {
    // A folder where the library file should be: nothing can be read or stored.
    QDir(folder.path()).mkdir("taken.sqlite");
    // A second app over a path SQLite cannot open, because it is a folder. The fixture's own app
    // is not used here.
    auto lost = makeApp(folder.path() + "/taken.sqlite");
    wait(lost->capture().readCaptured({std::nullopt, "Words that have nowhere to go.", QStringLiteral("Notes"),
                             std::nullopt},
                            Source::Kind::selection));
    ASSERT_TRUE(lost->notices().notice());
    EXPECT_TRUE(lost->notices().notice()->startsWith("Couldn't read the library: "));
    // The text is kept in a tab to read or copy, but not as a stored document.
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_TRUE(hub.tabs().front()->item().document.searchText().contains("nowhere to go"));
    EXPECT_TRUE(lost->library().items().empty());
    // A later save of the tab must not bring the text into the list either, since no stored entry
    // stands behind it.
    hub.tabs().front()->save();
    EXPECT_TRUE(lost->library().items().empty());
}

TEST_F(Library, NextPrefersAnUnreadDocumentOverOneInProgress) {
    // A place above 0 without a finish date makes a row in progress. The finished row stays at
    // place 0, so only its date tells it from an unread one.
    auto row = [](int position, bool finished) {
        LibrarySummary summary;
        summary.id = QUuid::createUuid();
        summary.position = position;
        if (finished) summary.finishedAt = Date(1);
        return summary;
    };
    const auto given = row(0, false), half = row(40, false), unread = row(0, false),
               done = row(0, true);
    auto& library = app->library();
    // The unread row stands last, behind the one in progress, so picking it shows a preference and
    // not just the order of the list.
    library.setItems({given, half, done, unread});
    EXPECT_EQ(library.next(given.id)->id, unread.id);
    // With nothing unread left, the finished row is passed over although it comes first.
    library.setItems({given, done, half});
    EXPECT_EQ(library.next(given.id)->id, half.id);
    // The given document is not offered as its own next, so a list of one has no answer; nor has
    // an empty list.
    library.setItems({given});
    EXPECT_FALSE(library.next(given.id));
    library.setItems({});
    EXPECT_FALSE(library.next(given.id));
}

TEST_F(Library, SavingADocumentNoLongerListedWritesNothing) {
    wait(app->start());
    auto added = wait(app->library().add(text("A page that will be forgotten.")));
    // Takes the rows out of the list only. The entry stays in the store, which is why it can still
    // be loaded below, with its place at 0 and not 3.
    app->library().removeAll([](const LibrarySummary&) { return true; });
    added.entry.position = 3;
    wait(app->library().save(added.entry));
    EXPECT_EQ(app->store().loadEntry(added.entry.document.id)->position, 0);
}

// A reader's place is saved as it moves, each save sent without waiting for the one before:
// the place stored and listed is the last one, however the pool's threads reach the store.
TEST_F(Library, SavesOfADocumentLandInTheOrderTheyWereMade) {
    wait(app->start());
    const auto added = wait(app->library().add(text("A place saved again and again as it moves.")));
    constexpr int saves = 64;
    // Holding the tasks lets all 64 saves be under way before the first is waited for. Waiting
    // inside the loop would put them in order by itself and prove nothing.
    std::vector<QCoro::Task<>> underway;
    for (int place = 1; place <= saves; ++place) {
        LibraryEntry moved = added.entry;
        moved.position = place;
        underway.push_back(app->library().save(moved));
    }
    for (auto& save : underway)
        wait(std::move(save));
    EXPECT_EQ(app->library().savesUnderway(), 0);
    // Were the save of place 63 to reach the store after that of 64, this would read 63.
    EXPECT_EQ(app->store().loadEntry(added.entry.document.id)->position, saves);
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().position, saves);
}

TEST_F(Library, UpdateReplacesInPlaceAndInsertsNewRowsFirst) {
    LibrarySummary a, b, c;
    a.id = QUuid::createUuid();
    b.id = QUuid::createUuid();
    c.id = QUuid::createUuid();
    auto& library = app->library();
    library.setItems({a, b});
    // Only the local copy changes here; the list has the new title once update finds the row by
    // its id. From a, b the list becomes a, b renamed, and then c, a, b.
    b.title = "Renamed";
    library.update(b);
    library.update(c);
    ASSERT_EQ(library.items().size(), 3u);
    EXPECT_EQ(library.items()[0].id, c.id);
    EXPECT_EQ(library.items()[2].title, "Renamed");
}

// A read of the list that began before a document was stored, and lands after the list took
// the document's row, must not take the row back out.
TEST_F(Library, AReadBegunBeforeADocumentWasStoredDoesNotTakeItsRowBack) {
    wait(app->start());
    auto& library = app->library();
    // The read begins while the store is empty, and the task is kept so that its answer can be
    // taken after the row is in the list.
    auto stale = library.reload();
    // The read has run on the pool; what it found waits for the event loop.
    WaitingPool::forStore().waitForDone();
    const LibraryEntry stored{text("Filed after the list was read."), 0, std::nullopt, std::nullopt};
    app->store().save(stored);
    library.update(*app->store().summary(stored.document.id));
    wait(std::move(stale));
    ASSERT_EQ(library.items().size(), 1u) << "the earlier read was applied over the row";
    EXPECT_EQ(library.items().front().id, stored.document.id);
    // A fresh read finds the document in the store and must not list it twice.
    wait(library.reload());
    ASSERT_EQ(library.items().size(), 1u);
}

TEST_F(Library, AnOpenTabGetsItsSectionReadsAndMarkingRefreshesTheRow) {
    wait(app->start());
    QString words;
    for (int i = 0; i < 400; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const auto added = wait(app->library().add(text(words)));
    wait(app->opening().open(added.entry, true));
    FakeTab* tab = hub.tab(added.entry.document.id);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->onMark);
    const TokenRange section{0, 100};
    tab->onMark(section, {section});
    EXPECT_TRUE(settle([&] { return !tab->sectionReads.empty(); }));
    wait(app->library().setRead(true, added.entry.document.id));
    // The change handed over writes nothing, so the row must still say read afterwards.
    wait(app->library().recordReading(added.entry.document.id, tab, [](LibraryStore&) {}));
    EXPECT_EQ(app->library().items().front().read.state(), ReadState::read);
}

TEST_F(Library, ConfirmingSecretsReachesTheOpenTabOrTheStoredEntry) {
    wait(app->start());
    const auto open = wait(app->library().add(text("Text in an open tab.")));
    const auto closed = wait(app->library().add(text("Text nobody has open.")));
    wait(app->opening().open(open.entry, true));
    wait(app->library().confirmSecrets(open.entry.document.id));
    wait(app->library().confirmSecrets(closed.entry.document.id));
    // The open tab has the answer as soon as the task ends, while its stored entry may follow
    // later and is polled for. The closed document has no tab, so its entry is already changed in
    // the store.
    EXPECT_EQ(hub.tab(open.entry.document.id)->item().document.secretsConfirmed, true);
    EXPECT_TRUE(settle([&] {
        return app->store().loadEntry(open.entry.document.id)->document.secretsConfirmed == true;
    }));
    EXPECT_EQ(app->store().loadEntry(closed.entry.document.id)->document.secretsConfirmed, true);
}

} // namespace
} // namespace lumera::testing
