/*
 * Exercises forgetting and section planning through the app model, with a hub whose tabs record
 * what they are told. A forget closes the tabs and empties the rows first, then waits for running
 * work, changes the store and reloads the library, so the tests look both at the moment after the
 * call and at the end of the task. Plans run the other way: opening or asking starts a request,
 * and its answer goes to the open tab or the stored entry, or ends in a hold on the document. Most
 * tests start the app first and then add documents, and they compare the model's lists with what
 * the store holds.
 */
#include "ShellTestSupport.h"
#include "Library/WrittenPageSupport.h"
#include "Platform/WaitingPool.h"
#include "imports/ImportModel.h"
#include "capture/MemoryExclusions.h"

#include <QFileDevice>
#include <QThreadPool>
#include <sqlite3.h>
#include <thread>

namespace lumera::testing {
namespace {

using Forgetting = ShellTest;

TEST_F(Forgetting, AFailedForgetKeepsTheReadersPlaceAndClearsTheFlag) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six seven.")));
    wait(app->opening().open(added.entry, true));
    hub.tab(added.entry.document.id)->read(5);
    // Closing comes before the forget itself, as a step of its own. The tab is gone by the time
    // the store work fails, so the place it had read to, 5, must reach the store some other way
    // than through an open tab.
    app->forgetting().closeForForgetting({added.entry.document.id});
    EXPECT_TRUE(hub.tabs().empty());
    EXPECT_TRUE(app->library().items().empty()) << "rows leave before the store has finished";

    std::vector<bool> flags;
    // Connected after the tabs were closed, so the list holds just the changes made by
    // runForget(): true when it begins, false when it ends, although the work throws.
    QObject::connect(&app->forgetting(), &ForgettingModel::forgettingChanged,
                     [&] { flags.push_back(app->forgetting().forgetting()); });
    wait(app->forgetting().runForget(true, true,
                                     [](LibraryStore&) { throw Error("The copies are busy"); }));
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(app->notices().notice(), "The copies are busy");
    EXPECT_EQ(app->store().loadEntry(added.entry.document.id)->position, 5);
    EXPECT_EQ(app->library().items().size(), 1u) << "the reload shows the library as it is";
}

TEST_F(Forgetting, ARunningImportStopsForTheForgetAndResumesAfter) {
    wait(app->start());
    std::vector<QString> files;
    // Each file gets its own name, heading and words, so the eight differ in content and can be
    // counted as eight imports.
    for (int i = 0; i < 8; ++i)
        files.push_back(write(QStringLiteral("f%1.md").arg(i),
                              QStringLiteral("# File %1\n\nWords %1 of its own.").arg(i).toUtf8()));
    app->forgetting().settlePoll = std::chrono::milliseconds(5);
    wait(app->bulk().queueImports(files));
    // The rest of the test means something only if the import is still under way when the forget
    // begins.
    ASSERT_TRUE(app->bulk().running());
    bool forgot = false;
    QObject::connect(&app->forgetting(), &ForgettingModel::forgettingChanged, [&] {
        // The signal comes both when the flag rises and when it falls. The rise is passed over, so
        // forgot records that the forget came to its end.
        if (app->forgetting().forgetting()) return;
        forgot = true;
    });
    wait(app->forgetting().runForget(true, true, [](LibraryStore&) {}));
    EXPECT_TRUE(forgot);
    EXPECT_TRUE(importsSettle(*app));
    EXPECT_EQ(tally(app->bulk().items()).imported, 8) << "every file imported in the end";
}

// The forget's work is empty and the app is not started, so nothing but the forget's own ending
// can take the card away.
TEST_F(Forgetting, ACardShownWhenAForgetEndsIsWithdrawn) {
    card.show({CaptureFeedback::Nothing{"Notes is on your exclude list"}}, false);
    wait(app->forgetting().runForget(false, false, [](LibraryStore&) {}));
    EXPECT_FALSE(card.shown);
}

TEST_F(Forgetting, APlaceSavedAsItsTabClosesNeverBringsTheDocumentBack) {
    wait(app->start());
    const auto added = wait(app->library().add(text("A page read and then forgotten.")));
    const QUuid id = added.entry.document.id;
    wait(app->opening().open(added.entry, true));
    hub.tab(id)->read(4);
    // Every worker busy: the place's save and the forget wait in the pool's queue, where
    // the forget's higher priority would put it first.
    std::atomic<bool> release = false;
    auto* pool = &WaitingPool::forStore();
    // One blocking task for every thread the pool may use. With a single thread left free the save
    // could run at once, and the order of the two queued jobs would go untested.
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([&release] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    app->forgetting().settlePoll = std::chrono::milliseconds(5);
    app->forgetting().closeForForgetting({id});
    // The task is kept and not waited for yet, so the forget is under way while the workers are
    // still held. Waiting here, before release is set, would block for good.
    auto forgetting =
        app->forgetting().runForget(true, true,
                                    [id](LibraryStore& store) { store.forgetDocument(id); });
    release = true;
    wait(std::move(forgetting));
    // A save still in the queue could bring the row back after the check, so the pool is emptied
    // before the store is asked. It also keeps release alive until the last worker has stopped
    // reading it.
    pool->waitForDone();
    EXPECT_FALSE(app->store().loadEntry(id));
    EXPECT_TRUE(app->library().items().empty());
}

TEST_F(Forgetting, ADocumentGoesWithThePagesWrittenFromItAndTheirTabs) {
    wait(app->start());
    const auto source = wait(app->library().add(text("A source with words of its own.")));
    const QUuid id = source.entry.document.id;
    // The page is written from the source's id, which ties the two together; the third document
    // has no such tie. Forgetting the source therefore takes two of the three open tabs and two of
    // the three stored entries.
    const auto page = wait(app->library().add(writtenPage("Page", {id}, {id})));
    const auto other = wait(app->library().add(text("Another document that stays.")));
    wait(app->opening().open(source.entry, true));
    wait(app->opening().open(page.entry, true));
    wait(app->opening().open(other.entry, true));
    wait(app->forgetting().forget(id));
    ASSERT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->document(), other.entry.document.id);
    EXPECT_FALSE(app->store().loadEntry(id));
    EXPECT_FALSE(app->store().loadEntry(page.entry.document.id));
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().id, other.entry.document.id);
    EXPECT_FALSE(app->forgetting().forgetting());
}

TEST_F(Forgetting, NothingIsTouchedWhenWhatAForgetTakesAlongCannotBeRead) {
    wait(app->start());
    const auto added = wait(app->library().add(text("A document whose notes are unreadable.")));
    wait(app->opening().open(added.entry, true));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/library.sqlite").toUtf8().constData(), &other),
              SQLITE_OK);
    // Dropped through a second connection after the document was added and opened, so those steps
    // work and the first to miss the table is the forget, when it gathers what rests on the
    // document.
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE margin_threads", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    bool flagged = false;
    QObject::connect(&app->forgetting(), &ForgettingModel::forgettingChanged,
                     [&] { flagged = true; });
    wait(app->forgetting().forget(added.entry.document.id));
    EXPECT_EQ(app->notices().notice(), "Nothing forgotten. What rests on it could not be read");
    EXPECT_EQ(hub.tabs().size(), 1u);
    EXPECT_EQ(app->library().items().size(), 1u);
    // The flag did not move at all: the reading fails before the forget proper begins, which is
    // why the tab and the row are still in place.
    EXPECT_FALSE(flagged);
    EXPECT_TRUE(app->store().loadEntry(added.entry.document.id));
}

TEST_F(Forgetting, OneHighlightGoesWithoutStoppingARunningImport) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six.")));
    // Words are counted from 0: in "One two three four" the word "two" is 1 and "three" is 2, so
    // the range 1 to 2 covers both.
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "two three", 1, 2)}));
    ASSERT_EQ(app->highlights().highlights().size(), 1u);
    std::vector<QString> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(write(QStringLiteral("h%1.md").arg(i),
                              QStringLiteral("# Note %1\n\nWords %1 of a note.").arg(i).toUtf8()));
    wait(app->bulk().queueImports(files));
    ASSERT_TRUE(app->bulk().running());
    bool stopped = false;
    QObject::connect(&app->bulk(), &ImportModel::stoppingChanged,
                     [&] { stopped = stopped || app->bulk().stopping(); });
    wait(app->forgetting().forgetHighlight(app->highlights().highlights().front().id));
    EXPECT_TRUE(app->highlights().highlights().empty());
    EXPECT_TRUE(app->store().highlights().empty());
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(app->forgetting().forgetting());
    EXPECT_TRUE(importsSettle(*app));
    EXPECT_EQ(tally(app->bulk().items()).imported, 6);
}

TEST_F(Forgetting, OnlyTheHighlightsOfRemovedDocumentsGo) {
    wait(app->start());
    const auto gone = wait(app->library().add(text("One two three of a document deleted.")));
    const auto kept = wait(app->library().add(text("One two three of a document kept.")));
    wait(app->highlights().toggleHighlights({wordsOf(gone.entry.document, "two", 1, 1)}));
    wait(app->highlights().toggleHighlights({wordsOf(kept.entry.document, "three", 2, 2)}));
    // Deleting a document is not forgetting it: the document goes and its highlights stay. That
    // leaves one highlight without a document, which the next call removes, taking the count from
    // 2 to 1.
    wait(app->forgetting().deleteDocument(gone.entry.document.id));
    ASSERT_EQ(app->highlights().highlights().size(), 2u) << "highlights stay when their document is deleted";
    wait(app->forgetting().forgetRemovedDocumentsHighlights());
    ASSERT_EQ(app->highlights().highlights().size(), 1u);
    EXPECT_EQ(app->highlights().highlights().front().documentID, kept.entry.document.id);
}

TEST_F(Forgetting, EverythingClosesTabsUnsavedAndLeavesAStoppedImportStopped) {
    wait(app->start());
    const auto one = wait(app->library().add(text("The first document of the library.")));
    const auto two = wait(app->library().add(text("The second document of the library.")));
    wait(app->opening().open(one.entry, true));
    wait(app->opening().open(two.entry, true));
    int saves = 0;
    // The counter is put in after the tabs are open, so any save it sees comes from closing them.
    for (auto* tab : hub.tabs())
        tab->setOnSave([&saves](const LibraryEntry&) { ++saves; });
    app->plans().holdSecrets({"AWS key"}, one.entry.document.id);
    std::vector<QString> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(write(QStringLiteral("e%1.md").arg(i),
                              QStringLiteral("# File %1\n\nWords %1 of its own.").arg(i).toUtf8()));
    app->forgetting().settlePoll = std::chrono::milliseconds(5);
    wait(app->bulk().queueImports(files));
    ASSERT_TRUE(app->bulk().running());

    // Empty until the continuation runs. This tells a continuation that did not run (no value)
    // from one that ran too early (2, the documents added above) and one that ran in its turn (0).
    std::optional<std::size_t> storedWhenThen;
    auto forgetting = app->forgetting().forgetAll([&]() -> QCoro::Task<> {
        storedWhenThen = app->store().summaries().size();
        co_return;
    });
    // The task has not been waited for yet, so these three checks see what forgetAll() does before
    // it first gives up control: tabs, rows and holds are cleared at once.
    EXPECT_TRUE(hub.tabs().empty());
    EXPECT_TRUE(app->library().items().empty()) << "rows leave before the store has finished";
    EXPECT_TRUE(app->plans().secretHolds().isEmpty());
    wait(std::move(forgetting));
    EXPECT_EQ(saves, 0) << "closing tabs wrote nothing back";
    EXPECT_EQ(storedWhenThen, 0u) << "the continuation runs after the store forgot";
    EXPECT_FALSE(app->bulk().running()) << "a stopped import is not restarted";
    EXPECT_TRUE(app->store().summaries().empty());
    EXPECT_FALSE(app->forgetting().forgetting());
}

TEST_F(Forgetting, EraseAndRestartErasesTheSettingsOnlyOnceTheLibraryIsForgotten) {
    wait(app->start());
    wait(app->library().add(text("Something to erase.")));
    QSettings().setValue("setupShown", true);
    // A second connection makes the library refuse to let its documents go.
    sqlite3* refusing = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/library.sqlite").toUtf8().constData(), &refusing),
              SQLITE_OK);
    // A trigger belongs to the database file and not to the connection that made it, so it also
    // stops the app's own deletes. RAISE(ABORT) undoes the statement and hands its text back as
    // the error.
    const char* trigger = "CREATE TRIGGER refuse BEFORE DELETE ON documents "
                          "BEGIN SELECT RAISE(ABORT, 'The library is busy'); END";
    ASSERT_EQ(sqlite3_exec(refusing, trigger, nullptr, nullptr, nullptr), SQLITE_OK);
    wait(app->forgetting().eraseAndRestart());
    EXPECT_TRUE(app->notices().notice().has_value());
    // The settings are erased after the library, so a forget that fails leaves them alone. The
    // setting setupShown and the hub's counter of the same name are two things: the first must
    // survive here, the second counts how often Setup was opened.
    EXPECT_EQ(QSettings().value("setupShown"), true) << "nothing erased after a failed forget";
    EXPECT_EQ(hub.setupShown, 0);
    EXPECT_EQ(app->library().items().size(), 1u);

    // With the trigger gone the same call goes through, which shows that the failed attempt left
    // nothing behind that blocks a second one.
    ASSERT_EQ(sqlite3_exec(refusing, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(refusing);
    wait(app->forgetting().eraseAndRestart());
    EXPECT_FALSE(QSettings().contains("setupShown"));
    EXPECT_TRUE(app->store().summaries().empty());
    EXPECT_EQ(hub.setupShown, 1) << "no relaunch with a scratch support folder: Setup instead";
}

TEST(Exclusions, ProgramsByNameAndSitesWithTheirSubdomains) {
    const MemoryExclusions lists{{"Notes"}, {"example.com"}};
    struct Case {
        std::optional<QString> app;
        std::optional<QUrl> url;
        std::optional<QString> entry;
    };
    // Programs match by whole name whatever the case, so "notes" finds "Notes" and "Notebook"
    // finds nothing. A site matches its own host and those below it: "news.example.com" has a dot
    // before "example.com", while "badexample.com" merely ends in the same letters. A file URL has
    // no host to match. The answer is the entry as the list spells it, not as the capture does.
    const Case cases[] = {
        {"notes", std::nullopt, "Notes"},
        {"Mail", QUrl("https://news.example.com/a"), "example.com"},
        {std::nullopt, QUrl("https://EXAMPLE.com"), "example.com"},
        {std::nullopt, QUrl("https://badexample.com"), std::nullopt},
        {"Notebook", QUrl("file:///tmp/x"), std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(lists.excluding(each.app, each.url), each.entry);
}

TEST_F(Forgetting, AnExcludedCaptureShowsTheEntryAsWrittenOnThePanel) {
    QSettings().setValue("excludedApps", QStringList{"Notes"});
    // The question has a side effect: when the answer is yes, the card is shown as well. It is
    // asked with "notes", and the card says "Notes", the spelling in the settings.
    EXPECT_TRUE(app->capture().isExcluded(QStringLiteral("notes"), std::nullopt));
    ASSERT_TRUE(card.shown);
    EXPECT_EQ(std::get<CaptureFeedback::Nothing>(card.shown->value).text,
              "Notes is on your exclude list");
    EXPECT_FALSE(card.inWindow);
    EXPECT_FALSE(app->capture().isExcluded(QStringLiteral("Mail"), std::nullopt));
}

using Plans = ShellTest;

// Gives count different words, each followed by a space: words(3) is "word0 word1 word2 ". The
// tests use it to choose a document's length.
QString words(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text;
}

TEST_F(Plans, AskedOnceForADocumentOfTheRightLengthAndAppliedToItsTab) {
    const QString program = write("claude", "#!/bin/sh\n");
    // The path in the settings has to lead to a file that can be run. The script itself does
    // nothing, as the planning function set below gives the answers.
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QSettings().setValue("claudeCodePath", program);
    std::atomic<int> asked = 0;
    std::atomic<bool> answer = false;
    app->plans().setSectionPlanning([&](Document, QString, QString) {
        ++asked;
        // Holds the answer back until the test lets it go, so that the pending mark can be seen
        // while the request runs. Both variables are atomic because this function and the test use
        // them from different threads.
        while (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return PlansModel::PlanResult{SectionPlan{}, false, {}};
    });
    wait(app->start());
    const auto shortOne = wait(app->library().add(text(words(250))));
    wait(app->opening().open(shortOne.entry, true));
    // At 250 words the document is too short to be planned, while the one of 400 words below is
    // asked about at once.
    EXPECT_FALSE(hub.tab(shortOne.entry.document.id)->planPending);

    const auto fit = wait(app->library().add(text(words(400))));
    wait(app->opening().open(fit.entry, true));
    FakeTab* tab = hub.tab(fit.entry.document.id);
    EXPECT_TRUE(tab->planPending);
    // A tab opened again while its request runs is marked too.
    tab->setPlanPending(false);
    wait(app->opening().open(fit.entry, true));
    EXPECT_TRUE(tab->planPending);
    answer = true;
    EXPECT_TRUE(settle([&] { return !tab->receivedPlans.empty(); }));
    EXPECT_FALSE(tab->planPending);
    // The document was opened twice, but the second opening joined the request already running
    // instead of starting another.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(app->plans().plansInFlight().isEmpty());
}

TEST_F(Plans, AFinalFailureIsNotAskedAgainUntilSendAnyway) {
    const QString program = write("claude", "#!/bin/sh\n");
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QSettings().setValue("claudeCodePath", program);
    std::atomic<int> asked = 0;
    app->plans().setSectionPlanning([&](Document, QString, QString) {
        ++asked;
        // No plan, a failure marked as final, and the kind of secret found. The final mark puts
        // the document among those given up, and the kind becomes its hold.
        return PlansModel::PlanResult{std::nullopt, true, {"AWS key"}};
    });
    wait(app->start());
    const auto doc = wait(app->library().add(text(words(400))));
    const QUuid id = doc.entry.document.id;
    app->plans().planSections(doc.entry.document);
    EXPECT_TRUE(settle([&] { return app->plans().plansGivenUp().contains(id); }));
    EXPECT_EQ(app->plans().secretHolds().value(id), QStringList{"AWS key"});
    app->plans().planSections(doc.entry.document);
    EXPECT_EQ(asked, 1);

    wait(app->plans().sendAnyway(id));
    // The planner gives the same refusal again, so the count is what shows the new request: one
    // from the first planSections() and one from sendAnyway(), with none from the call in between.
    EXPECT_TRUE(settle([&] { return asked == 2 && app->plans().plansInFlight().isEmpty(); }));
    EXPECT_EQ(app->store().loadEntry(id)->document.secretsConfirmed, true);
}

TEST_F(Plans, HoldsGatherKindsInOrderUntilDismissed) {
    const QUuid id = QUuid::createUuid();
    app->plans().holdSecrets({"A", "B"}, id);
    app->plans().holdSecrets({"B", "C"}, id);
    // The second call adds to the first: "B" is already there and keeps its place, and "C" goes to
    // the end.
    EXPECT_EQ(app->plans().secretHolds().value(id), (QStringList{"A", "B", "C"}));
    app->plans().dismissSecretHold(id);
    app->plans().holdSecrets({"D"}, id);
    // Dismissing is remembered for the document. The later "D" is not held, so the hold does not
    // come back.
    EXPECT_FALSE(app->plans().secretHolds().contains(id));
}

TEST_F(Plans, SendingAnywayLetsEveryOpenTabAskAgain) {
    wait(app->start());
    // A document of 100 words is below the length that gets planned, so no request gets in the way
    // of the hold set by hand.
    const auto doc = wait(app->library().add(text(words(100))));
    const QUuid id = doc.entry.document.id;
    wait(app->opening().open(doc.entry, true));
    app->plans().holdSecrets({"AWS key"}, id);
    wait(app->plans().sendAnyway(id));
    EXPECT_EQ(hub.tab(id)->released, 1);
    // The tab's own copy of the document must carry the confirmation too, and not just the stored
    // entry.
    EXPECT_EQ(hub.tab(id)->item().document.secretsConfirmed, true);
    EXPECT_TRUE(app->plans().secretHolds().isEmpty());
}

TEST_F(Plans, APlanForAClosedDocumentGoesToItsStoredEntry) {
    wait(app->start());
    const auto doc = wait(app->library().add(text(words(400))));
    SectionPlan plan;
    // The document was added but not opened, so there is no tab to take the plan and it is written
    // to the store directly. The plan is an empty one: the check below asks whether a plan is
    // present, not what is in it.
    wait(app->plans().applySectionPlan(plan, doc.entry.document.id));
    EXPECT_TRUE(app->store().loadEntry(doc.entry.document.id)->document.sectionPlan);
}

} // namespace
} // namespace lumera::testing
