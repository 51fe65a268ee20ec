#include "ShellTestSupport.h"

#include "Import/Importer.h"
#include "reader/PlansAhead.h"
#include "reader/SectionSizes.h"
#include "support/BytesNames.h"

#include <QThreadPool>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sqlite3.h>

namespace lumera::testing {
namespace {

using Opening = ShellTest;

// A read of the queue's files that holds until the case lets it go.
struct HeldRead {
    std::mutex lock;
    std::condition_variable changed;
    bool free = false;

    void release() {
        std::lock_guard guard(lock);
        free = true;
        changed.notify_all();
    }
    static BulkImport::Read reader(std::shared_ptr<HeldRead> held) {
        return [held](const QString& path) {
            std::unique_lock guard(held->lock);
            held->changed.wait(guard, [&] { return held->free; });
            return Importer::document(path, false, systemClock());
        };
    }
};

// Whether the run holds the queue's one file in hand.
bool inHand(LibraryStore& store) {
    return store.withDatabase([](LibraryDatabase& database) {
        return database.connection()
                   .first<std::int64_t>("SELECT in_hand FROM import_items", {},
                                        [](const SQLiteDatabase::Row& row) {
                                            return std::optional<std::int64_t>(row.integer(0));
                                        })
                   .value_or(0) == 1;
    });
}

TEST_F(Opening, OneTabPerDocumentAtItsStoredPosition) {
    wait(app->start());
    auto added = wait(app->library().add(text("A document read twice over.")));
    LibraryEntry stored = added.entry;
    stored.position = 4;
    app->store().save(stored);
    wait(app->opening().open(added.entry, true));
    wait(app->opening().open(added.entry, true));
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->item().position, 4);
    EXPECT_EQ(hub.place(), HubPlace::tab(added.entry.document.id));
    EXPECT_TRUE(hub.shown);
}

TEST(WordsPerMinute, OutOfRangeOrMissingReadsThreeHundred) {
    const std::pair<QVariant, int> cases[] = {{149, 300}, {150, 150},        {900, 900},
                                              {901, 300}, {QVariant(), 300}, {"fast", 300}};
    for (const auto& [stored, wpm] : cases)
        EXPECT_EQ(OpeningModel::wordsPerMinute(stored), wpm) << stored.toString().toStdString();
}

TEST_F(Opening, FilesStoreEachAndOpenTheLastThatCame) {
    wait(app->start());
    const QString one = write("one.md", "# One\n\nThe first of three files.");
    const QString two = write("two.md", "# Two\n\nThe second of three files.");
    const QString three = write("three.pdf", "not a pdf at all");
    frontmost = 11;
    wait(app->opening().openFiles({one, two, three}));
    EXPECT_EQ(app->library().items().size(), 2u);
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->item().document.title, "Two");
    EXPECT_TRUE(std::any_of(noticesShown.begin(), noticesShown.end(), [](const QString& notice) {
        return notice.count("three.pdf") == 1;
    })) << "the failure is named";
}

// Files handed over from outside are queued before they are read, so a stop in between
// leaves them to the next start; the last imported opens and the failures are named.
TEST_F(Opening, HandedFilesAreQueuedFirstAndTheLastImportedOpens) {
    wait(app->start());
    const QString one = write("one.md", "# One\n\nThe first of three handed files.");
    const QString two = write("two.md", "# Two\n\nThe second of three handed files.");
    const QString three = write("three.pdf", "not a pdf at all");
    frontmost = 11;
    wait(app->bulk().openHandedFiles({one, two, three}));
    ASSERT_EQ(app->store().importItems().size(), 3u) << "queued before anything is read";
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1 && !app->bulk().running(); }));
    EXPECT_EQ(hub.tabs().front()->item().document.title, "Two");
    EXPECT_EQ(app->library().items().size(), 2u);
    EXPECT_TRUE(std::any_of(noticesShown.begin(), noticesShown.end(), [](const QString& notice) {
        return notice.count("three.pdf") == 1;
    })) << "the failure is named";
    EXPECT_TRUE(settle([&] { return app->store().importItems().empty(); }))
        << "a queue of only handed files leaves no strip behind";

    // Handed again, a file opens the document it made the first time.
    hub.tabs().front()->saveAndClose();
    ASSERT_TRUE(hub.tabs().empty());
    wait(app->bulk().openHandedFiles({one}));
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1 && !app->bulk().running(); }));
    EXPECT_EQ(hub.tabs().front()->item().document.title, "One");
    EXPECT_EQ(app->store().summaries().size(), 2u);
}

// The file that opens as it is read has its reading plan begun on the reading thread, for its
// tab to take; a file imported in bulk has none.
TEST_F(Opening, OnlyTheHandedFileThatOpensIsPlannedAsItIsRead) {
    plansAhead().clear();
    wait(app->start());
    const QString one = write("one.md", "# One\n\nThe first of two handed files.");
    const QString two = write("two.md", "# Two\n\nThe second of two handed files, which opens.");
    wait(app->bulk().openHandedFiles({one, two}));
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1 && !app->bulk().running(); }));
    const Document opened = hub.tabs().front()->item().document;
    EXPECT_EQ(opened.title, "Two");
    // The fake tab builds no plan: the one begun is still held for it.
    const auto plan = plansAhead().take(opened);
    ASSERT_TRUE(plan);
    const ReadingPlan own(opened, sectionSizes, true);
    EXPECT_EQ(plan->document, opened);
    EXPECT_EQ(plan->tokens, own.tokens);
    EXPECT_EQ(plan->sections, own.sections);

    const QString three = write("three.md", "# Three\n\nA file queued in bulk.");
    wait(app->bulk().queueImports({three}));
    ASSERT_TRUE(settle([&] { return !app->bulk().running() && app->store().summaries().size() == 3; }));
    for (const LibrarySummary& summary : app->store().summaries())
        EXPECT_FALSE(plansAhead().making(summary.id)) << summary.title.toStdString();
}

// The last handed file opens from the document read while the store writes it: listed at
// once so its tab's saves are kept, or, when its save fails, kept open out of the list.
TEST_F(Opening, AHandedFileOpensAsItIsReadAndKeepsWhatItsTabSaves) {
    wait(app->start());
    const QString one = write("one.md", "# One\n\nA handed file read once and kept.");
    frontmost = 11;
    wait(app->bulk().openHandedFiles({one}));
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1; }));
    FakeTab* tab = static_cast<FakeTab*>(hub.tabs().front());
    const QUuid id = tab->document();
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().id, id);
    // Its counts, made beside the look for its twin, are the document's own.
    const Document::Counts counts = tab->item().document.counts();
    EXPECT_EQ(app->library().items().front().wordCount, counts.words);
    EXPECT_EQ(app->library().items().front().tokenCount, counts.tokens);
    tab->read(3);
    tab->save();
    ASSERT_TRUE(
        settle([&] { return !app->bulk().running() && app->library().savesUnderway() == 0; }));
    const auto stored = app->store().loadEntry(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->position, 3);
    EXPECT_EQ(stored->document.blocks, tab->item().document.blocks);
    EXPECT_TRUE(settle([&] {
        const auto& items = app->library().items();
        return items.size() == 1 && items.front() == *app->store().summary(id);
    })) << "the store's own row";
    EXPECT_EQ(hub.tabs().size(), 1u) << "opened once";
    ASSERT_TRUE(settle([&] { return app->bulk().items().empty(); })) << "the queue emptied";

    tab->saveAndClose();
    const QString two = write("two.md", "# Two\n\nA handed file the disk refuses.");
    app->store().withDatabase([](LibraryDatabase& database) {
        database.connection().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.documents "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    wait(app->bulk().openHandedFiles({two}));
    ASSERT_TRUE(settle([&] { return !app->bulk().running() && hub.tabs().size() == 1; }));
    EXPECT_EQ(hub.tabs().front()->item().document.title, "Two") << "its text is not lost";
    EXPECT_EQ(app->library().items().size(), 1u) << "only the first is listed";
    EXPECT_TRUE(app->notices().notice()) << "the failure is named";
}

// The tab of a handed file opens before the document's save lands: a place and a highlight
// made in it meanwhile wait behind that save on the store's queue and are kept, nothing
// failing. The save is held by another connection's write, let go once both are made.
TEST_F(Opening, WhatAHandedFilesTabMakesBeforeItsSaveLandsIsKept) {
    auto held = std::make_shared<HeldRead>();
    readFile = HeldRead::reader(held);
    const QString library = folder.path() + "/held.sqlite";
    app = makeApp(library);
    wait(app->start());
    const QString one = write("one.md", "One two three four five six.");
    frontmost = 11;
    wait(app->bulk().openHandedFiles({one}));
    ASSERT_TRUE(settle([&] { return inHand(app->store()); }));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(library.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto storedDocuments = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM documents", -1, &statement, nullptr);
        const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return count;
    };
    held->release();
    const bool opened = settle([&] { return hub.tabs().size() == 1; });
    FakeTab* tab = opened ? static_cast<FakeTab*>(hub.tabs().front()) : nullptr;
    if (tab) {
        tab->read(3);
        tab->save();
        app->highlights().toggleHighlights({wordsOf(tab->item().document, "two three", 1, 2)});
    }
    const int whileHeld = storedDocuments();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(tab) << "the tab waited for the save";
    EXPECT_EQ(whileHeld, 0) << "the save landed before the tab's edits were made";
    ASSERT_TRUE(settle([&] {
        return !app->bulk().running() && app->library().savesUnderway() == 0 &&
               app->store().highlights().size() == 1;
    }));
    const QUuid id = tab->document();
    const auto stored = app->store().loadEntry(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->position, 3);
    EXPECT_EQ(app->store().highlights().front().documentID, id);
    EXPECT_EQ(app->store().summaries().size(), 1u) << "saved once";
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().id, id);
    EXPECT_FALSE(app->notices().notice()) << "nothing failed";
}

// A file handed over just as the last handed import ends is queued beside the clean-up that
// empties a queue of handed files only: it is imported and opens, not cleared with them.
TEST_F(Opening, AFileHandedAsTheLastHandedImportEndsIsKept) {
    wait(app->start());
    const QString one = write("one.md", "# One\n\nThe file whose import is ending.");
    const QString two = write("two.md", "# Two\n\nThe file handed as it ends.");
    frontmost = 11;
    bool handedAgain = false;
    std::optional<QCoro::Task<>> second;
    QObject watching; // gone before what its handler reads
    QObject::connect(&app->bulk(), &ImportModel::itemsChanged, &watching, [&] {
        if (handedAgain || app->bulk().running() || hub.tabs().size() != 1) return;
        handedAgain = true;
        second = app->bulk().openHandedFiles({two});
    });
    wait(app->bulk().openHandedFiles({one}));
    ASSERT_TRUE(settle([&] { return handedAgain; }));
    ASSERT_TRUE(settle([&] {
        return !app->bulk().running() && app->store().importItems().empty() &&
               hub.tabs().size() == 2;
    }));
    EXPECT_EQ(hub.tabs().back()->item().document.title, "Two");
    EXPECT_EQ(app->store().summaries().size(), 2u);
}

// Rows an earlier run left in hand are failed once, before this run takes any: a handed file
// this run holds, its read still under way, is not taken for one.
TEST_F(Opening, AFileInHandIsNotTakenForOneLeftByAnEarlierRun) {
    auto held = std::make_shared<HeldRead>();
    readFile = HeldRead::reader(held);
    app = makeApp(folder.path() + "/held.sqlite");
    wait(app->start());
    const QString slow = write("slow.md", "# Slow\n\nA read that waits.");
    frontmost = 11;
    wait(app->bulk().openHandedFiles({slow}));
    ASSERT_TRUE(settle([&] { return inHand(app->store()); }));
    wait(app->bulk().recoverImports());
    ASSERT_EQ(app->store().importItems().size(), 1u);
    EXPECT_EQ(app->store().importItems().front().state, ImportItem::State::pending);

    app->bulk().setStopping(true);
    EXPECT_TRUE(settle([&] { return !app->bulk().running(); }));
    // The read, left behind, ends once let go.
    held->release();
}

// Qt's painter splits a large fill across the global pool's threads and waits for them: the
// import of a handed file, which waits on its read and then on the store, holds none of them.
TEST_F(Opening, AnImportWaitingOnItsReadLeavesTheGlobalPoolFree) {
    auto held = std::make_shared<HeldRead>();
    readFile = HeldRead::reader(held);
    app = makeApp(folder.path() + "/held.sqlite");
    wait(app->start());
    QThreadPool& global = *QThreadPool::globalInstance();
    const int cores = global.maxThreadCount();
    // As few threads as a one-core machine gives it.
    global.setMaxThreadCount(1);
    const QString slow = write("slow.md", "# Slow\n\nA read that waits.");
    frontmost = 11;
    wait(app->bulk().openHandedFiles({slow}));
    // The run has taken the file in hand, so it is under way; the case goes on either way, to
    // let the read go and the pool be as it was.
    EXPECT_TRUE(settle([&] { return inHand(app->store()); }));
    std::promise<void> painted;
    global.start([&painted] { painted.set_value(); }, 1);
    const bool free =
        painted.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    held->release();
    EXPECT_TRUE(settle([&] { return !app->bulk().running() && hub.tabs().size() == 1; }));
    global.waitForDone();
    global.setMaxThreadCount(cores);
    EXPECT_TRUE(free) << "the import held the global pool's only thread while its read waited";
}

TEST_F(Opening, AFileThatComesLateOpensBehindAndSaysSo) {
    wait(app->start());
    const QString one = write("late.md", "# Late\n\nA file that takes its time.");
    frontmost = 11;
    auto task = app->opening().openFiles({one});
    EXPECT_EQ(app->notices().notice(), "Opening late");
    EXPECT_TRUE(app->notices().noticeIsProgress());
    frontmost = 12; // the reader went elsewhere meanwhile
    wait(std::move(task));
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_FALSE(hub.shown);
    EXPECT_EQ(app->notices().notice(), "Ready: Late");
    EXPECT_FALSE(app->notices().noticeIsProgress());
}

// A dropped file whose name is not UTF-8 opens by its bytes; notices show the name as well as
// it decodes, and name a failed one once.
TEST_F(Opening, DroppedNamesThatAreNotUtf8OpenAndShowAsTheyDecode) {
    wait(app->start());
    test::BytesNames names;
    const QString odd = names.file(folder.path(), "late-\xe9.md", "A file named in Latin-1.");
    const QString bad = names.file(folder.path(), "bad-\xe9.pdf", "not a pdf at all");
    frontmost = 11;
    ASSERT_TRUE(app->opening().receiveDrop({FileName::url(odd)}, std::nullopt));
    EXPECT_EQ(app->notices().notice(), QString::fromUtf8("Opening late-\uFFFD"));
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1; }));
    EXPECT_EQ(hub.tabs().front()->item().document.title, QString::fromUtf8("late-\uFFFD"));

    noticesShown.clear();
    ASSERT_TRUE(app->opening().receiveDrop({FileName::url(bad)}, std::nullopt));
    const QString shown = QString::fromUtf8("bad-\uFFFD.pdf");
    EXPECT_TRUE(settle([&] {
        return std::any_of(noticesShown.begin(), noticesShown.end(),
                           [&](const QString& notice) { return notice.count(shown) == 1; });
    })) << "the failure is named as the name decodes";
}

TEST_F(Opening, TheSampleIsAPageClaudeCodePublishedStoredOnce) {
    wait(app->start());
    frontmost = 11;
    wait(app->opening().openSample());
    ASSERT_EQ(hub.tabs().size(), 1u);
    const LibraryEntry& first = hub.tabs().front()->item();
    EXPECT_EQ(first.document.title, OpeningModel::sampleTitle);
    EXPECT_EQ(first.document.source.kind, Source::Kind::research);
    EXPECT_EQ(first.document.source.app, "Claude Code");
    EXPECT_GT(first.document.wordCount(), 300) << "long enough to be read in sections";
    EXPECT_TRUE(hub.shown);

    wait(app->opening().openSample());
    EXPECT_EQ(app->library().items().size(), 1u);
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->item().document.id, first.document.id);
}

TEST_F(Opening, AnUnreadableSampleStoresNothingAndSaysWhy) {
    wait(app->start());
    app->opening().sampleFile = folder.path() + "/gone/sample.md";
    wait(app->opening().openSample());
    EXPECT_EQ(app->notices().notice(), "Why some customers got two receipts: Couldn't read sample.md");
    EXPECT_TRUE(app->library().items().empty());
    EXPECT_TRUE(hub.tabs().empty());
}

TEST_F(Opening, ResumingClosesTheOverviewAtTheSavedPlace) {
    wait(app->start());
    const auto added = wait(app->library().add(text("A document in progress for a while.")));
    wait(app->opening().open(added.entry, true));
    FakeTab* tab = hub.tab(added.entry.document.id);
    tab->read(5);
    tab->overview = true;
    hub.go(HubPlace::highlights());
    wait(app->opening().resume(added.entry.document.id));
    EXPECT_EQ(hub.place(), HubPlace::tab(added.entry.document.id));
    EXPECT_FALSE(tab->overview);
    EXPECT_EQ(tab->position(), 5);
}

TEST_F(Opening, AnIdOpensAFolderOfAnyProjectOrAListedDocument) {
    wait(app->start());
    const auto other = wait(app->projects().makeProject("Other"));
    const auto folder = wait(app->projects().makeFolder("F", other.id, std::nullopt));
    hub.go(HubPlace::project(app->projects().projects().front().id));
    wait(app->opening().open(folder.id));
    EXPECT_EQ(hub.place(), HubPlace::folder(folder.id, other.id));
    wait(app->opening().open(other.id));
    EXPECT_EQ(hub.place(), HubPlace::folder(folder.id, other.id));
    const auto added = wait(app->library().add(text("Listed and opened by id.")));
    wait(app->opening().open(added.entry.document.id));
    EXPECT_EQ(hub.place(), HubPlace::tab(added.entry.document.id));
}

TEST_F(Opening, AVanishedRowSaysNotInTheLibrary) {
    wait(app->start());
    LibrarySummary ghost;
    ghost.id = QUuid::createUuid();
    wait(app->opening().openSummary(ghost));
    EXPECT_EQ(app->notices().notice(), "Not in the library");
    EXPECT_TRUE(hub.tabs().empty());
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

using Selection = ShellTest;

TEST_F(Selection, WithoutTrustTheReaderIsAskedAndTheNoticeStays) {
    app->capture().readSelection();
    EXPECT_EQ(app->notices().notice(), "Allow Lumera in Accessibility to read selections");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grabs, 0);
    EXPECT_FALSE(app->capture().isCapturing());
}

TEST_F(Selection, OneCaptureAtATimeAndNothingSelectedSaysSo) {
    wait(app->start());
    app->capture().setAccessibilityTrusted(true);
    app->capture().readSelection();
    app->capture().readSelection();
    EXPECT_TRUE(settle([&] { return !app->capture().isCapturing(); }));
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(app->notices().notice(), "Select some text first");
}

TEST_F(Selection, ASelectionIsStoredAndOpenedUnlessItsProgramIsExcluded) {
    wait(app->start());
    app->capture().setAccessibilityTrusted(true);
    QSettings().setValue("excludedApps", QStringList{"Mail"});
    selection =
        Captured{std::nullopt, "Words selected somewhere else.", "mail", std::nullopt};
    app->capture().readSelection();
    EXPECT_TRUE(settle([&] { return !app->capture().isCapturing(); }));
    EXPECT_TRUE(app->library().items().empty());
    EXPECT_TRUE(card.shown);

    selection->app = "Notes";
    app->capture().readSelection();
    EXPECT_TRUE(settle([&] { return !app->capture().isCapturing(); }));
    ASSERT_EQ(app->library().items().size(), 1u) << app->notices().notice().value_or("").toStdString();
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->item().document.source.kind, Source::Kind::selection);
    EXPECT_EQ(hub.tabs().front()->item().document.source.app, "Notes");
}

TEST_F(Selection, TextHandedOverIsRefusedWhenBlankOrExcludedAndOpenedOnce) {
    wait(app->start());
    QSettings().setValue("excludedSites", QStringList{"example.com"});
    struct Case {
        const char* name;
        Captured given;
        std::optional<QString> refusal;
    };
    const Case refused[] = {
        {"blank text", Captured{std::nullopt, " \n\t ", "Mail", std::nullopt}, "No readable text"},
        {"empty HTML and no text", Captured{"", std::nullopt, "Mail", std::nullopt},
         "No readable text"},
        {"a page of an excluded site",
         Captured{std::nullopt, "Words from the news.", "Browser", QUrl("https://news.example.com/a")},
         "example.com is on your exclude list"},
    };
    for (const Case& each : refused)
        EXPECT_EQ(app->capture().readHandedOver(each.given), each.refusal) << each.name;
    EXPECT_TRUE(app->library().items().empty());
    ASSERT_TRUE(card.shown) << "the card names the exclusion as a capture's would";

    const Captured words{std::nullopt, "Words handed over by another program.", "Mail",
                         std::nullopt};
    EXPECT_EQ(app->capture().readHandedOver(words), std::nullopt);
    ASSERT_TRUE(settle([&] { return hub.tabs().size() == 1; }));
    EXPECT_EQ(app->capture().readHandedOver(words), std::nullopt);
    QElapsedTimer pause;
    pause.start();
    settle([&] { return pause.elapsed() > 100; });
    EXPECT_EQ(app->library().items().size(), 1u) << "the same text opens the stored document";
    EXPECT_EQ(hub.tabs().size(), 1u);
}

} // namespace
} // namespace lumera::testing
