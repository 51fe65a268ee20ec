/*
 * Runs the bulk import queue from queued paths to library entries, and checks the progress line,
 * the rows' states and the strip that shows them. Most tests queue real files written to the
 * fixture's folder, wait for the call and then settle until the loop has stopped, since the queue
 * and the library may catch up later. Others put rows and the running flag into the model by hand,
 * to hold it in a state the loop would pass through. ImportFeed joins model and strip in both
 * directions: queue changes reach the strip, and the strip's signals act on the model.
 */
#include "Platform/AppSupport.h"
#include "ShellTestSupport.h"
#include "imports/ImportModel.h"
#include "shell/AppModelReaderHost.h"
#include "shell/ImportFeed.h"
#include "support/PlantedFiles.h"

#include <QDir>

namespace lumera::testing {
namespace {

// Builds rows state by state, in the order given, with ids counting up from 1: {imported, 3},
// {pending, 7} gives ids 1 to 3 imported and 4 to 10 pending.
std::vector<ImportItem> queue(std::initializer_list<std::pair<ImportItem::State, int>> counts) {
    std::vector<ImportItem> items;
    for (const auto& [state, count] : counts)
        for (int i = 0; i < count; ++i) {
            ImportItem item;
            item.id = std::int64_t(items.size() + 1);
            item.state = state;
            items.push_back(item);
        }
    return items;
}

// The line is the queue's own; the app's queue stands idle for it.
using ImportProgress = ShellTest;

TEST_F(ImportProgress, OneLineForEveryStateOfTheLoop) {
    using S = ImportItem::State;
    struct Case {
        std::vector<ImportItem> items;
        bool running;
        const char* line;
    };
    // While running, the line names the file being worked on, which is one more than those
    // finished, up to the total: 3 finished of 10 gives 4, and 10 of 10 stays 10. Duplicates count
    // as finished, so 2 imported and 1 duplicate also give 4. Once idle, the line sums up the
    // results, or says how far it came if rows were stopped.
    const Case cases[] = {
        {queue({{S::imported, 3}, {S::pending, 7}}), true, "Importing 4 of 10"},
        {queue({{S::imported, 10}}), true, "Importing 10 of 10"},
        {queue({{S::imported, 2}, {S::duplicate, 1}, {S::pending, 7}}), true,
         "Importing 4 of 10 · 1 already here"},
        {queue({{S::imported, 8}, {S::duplicate, 2}, {S::failed, 1}}), false,
         "Imported 8 · 2 already here · 1 failed"},
        {queue({{S::imported, 3}, {S::stopped, 7}}), false, "Stopped · 3 of 10"},
        {{}, false, "Imported 0"},
    };
    ImportModel& model = app->bulk();
    for (const auto& each : cases) {
        // Rows and flag are set directly, so no file is read and each case stands still while its
        // line is compared.
        model.setItems(each.items);
        model.setRunning(each.running);
        EXPECT_EQ(model.progressLine(), QString::fromUtf8(each.line));
    }
    model.setRunning(false);
}

using Imports = ShellTest;

TEST_F(Imports, QueuedFilesImportOneByOneAndAFailureDoesNotStopTheRest) {
    wait(app->start());
    const QString a = write("a.md", "# Alpha\n\nThe first file of the batch.");
    // Same words as a.md under another name, so this file ends as a duplicate and the library
    // keeps one entry.
    const QString b = write("b.md", "# Alpha\n\nThe first file of the batch.");
    // This path is never written, and it is queued between the two real files to show that the
    // loop goes on after a failure.
    const QString gone = folder.path() + "/gone.md";
    wait(app->bulk().queueImports({a, gone, b}));
    // The library is part of the condition because its list may follow the queue's last row with a
    // delay.
    EXPECT_TRUE(settle([&] {
        return !app->bulk().running() && tally(app->bulk().items()).pending == 0 &&
               app->library().items().size() == 1;
    }));
    const auto items = app->bulk().items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].state, ImportItem::State::imported);
    EXPECT_EQ(items[1].state, ImportItem::State::failed);
    EXPECT_EQ(items[1].detail, "File not found");
    EXPECT_EQ(items[2].state, ImportItem::State::duplicate);
    // The duplicate is not among the failures, only the missing file is.
    EXPECT_EQ(app->bulk().failures().size(), 1u);
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().title, "Alpha");
    EXPECT_EQ(app->bulk().progressLine(), "Imported 1 · 1 already here · 1 failed");
}

// The queue's list can come back from the store after the loop has already taken rows it did
// not hold yet (a list read before they were queued): the rows the loop reports join the list
// and their documents still show in the library.
TEST_F(Imports, ARowReportedBeforeTheListHoldingItCameStillListsItsDocument) {
    wait(app->start());
    std::vector<QString> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(write(QStringLiteral("late%1.md").arg(i),
                              QStringLiteral("# Late %1\n\nWords of its own, %1.").arg(i).toUtf8()));
    bool staleListCame = false;
    QObject::connect(&app->bulk(), &ImportModel::itemsChanged, [&] {
        // The running check comes first, so a change signalled before the loop runs doesn't use up
        // the one chance. The flag is set before setItems is called, so a signal sent from within
        // that call returns here at once.
        if (!app->bulk().running() || std::exchange(staleListCame, true)) return;
        app->bulk().setItems({});
    });
    wait(app->bulk().queueImports(files));
    EXPECT_TRUE(settle([&] {
        return !app->bulk().running() && app->library().items().size() == files.size() &&
               app->bulk().items().size() == files.size();
    }));
    // Without this the test could pass though the list was never emptied during the run.
    EXPECT_TRUE(staleListCame);
    ASSERT_EQ(app->library().items().size(), files.size());
    const auto items = app->bulk().items();
    ASSERT_EQ(items.size(), files.size());
    // Strictly rising ids show that the rows came back in queue order and none twice. Writing i +
    // 1 on the left keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        EXPECT_LT(items[i].id, items[i + 1].id);
    EXPECT_EQ(tally(items).imported, int(files.size()));
    // The lambda refers to locals of this test, while the model lives on in the fixture. The null
    // arguments are wildcards that drop all connections of this signal, so nothing after this line
    // may rely on it.
    QObject::disconnect(&app->bulk(), &ImportModel::itemsChanged, nullptr, nullptr);
}

// A pipe nobody writes and a link to an endless device, opened alone, handed over and queued
// in bulk: each ends with its sentence, and an ordinary file after them still imports.
TEST_F(Imports, PipesAndDevicesEndWithTheirSentenceAndLeaveTheQueueFree) {
    wait(app->start());
    test::PlantedPipe pipe(folder.path() + "/pipe.md");
    ASSERT_TRUE(pipe.made());
    const QString zero = folder.path() + "/zero.md";
    ASSERT_TRUE(test::linkToDevice(zero));
    // Counts over all notices shown so far, so the expected number for pipe.md grows from 1 to 2
    // when the pipe is handed over.
    const auto told = [&](const QString& sentence) {
        return std::count(noticesShown.begin(), noticesShown.end(), sentence);
    };

    wait(app->opening().openFiles({pipe.path()}));
    wait(app->opening().openFiles({zero}));
    EXPECT_EQ(told("Couldn't read pipe.md"), 1);
    EXPECT_EQ(told("Couldn't read zero.md"), 1);

    app->bulk().readAhead({pipe.path()});
    wait(app->bulk().openHandedFiles({pipe.path()}));
    EXPECT_TRUE(settle([&] { return told("Couldn't read pipe.md") == 2; }));

    wait(app->bulk().queueImports({pipe.path(), zero}));
    ASSERT_TRUE(settle([&] {
        return !app->bulk().running() && tally(app->bulk().items()).pending == 0;
    }));
    // In bulk the sentence is read from the row's detail, and the rows are expected in the order
    // they were queued.
    std::vector<std::optional<QString>> details;
    for (const ImportItem& item : app->bulk().items())
        details.push_back(item.detail);
    EXPECT_EQ(details, (std::vector<std::optional<QString>>{QString("Couldn't read pipe.md"),
                                                             QString("Couldn't read zero.md")}));

    wait(app->bulk().queueImports({write("after.md", "# After\n\nThe file after them.")}));
    EXPECT_TRUE(settle([&] {
        // A library of one entry also shows that neither the pipe nor the device was filed.
        return !app->bulk().running() && app->library().items().size() == 1;
    }));
    ASSERT_EQ(app->library().items().size(), 1u);
    EXPECT_EQ(app->library().items().front().title, "After");
}

// The queue files a document into the first project. A folder linked to that project before
// the import is offered to the document's margin at once, not only after the next start.
TEST_F(Imports, AFolderLinkedBeforeAnImportReachesTheImportedDocument) {
    wait(app->start());
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/notes"));
    write("notes/plan.md", "# Plan\n\nWhat the notes say.");
    const QUuid project = app->projects().projects().front().id;
    const std::optional<ProjectSource> linked =
        wait(app->opening().linkFolder(folder.path() + "/notes", project));
    // Both the source and its folder are needed, as the last check dereferences them.
    ASSERT_TRUE(linked && linked->folder());

    wait(app->bulk().queueImports({write("late.md", "# Late\n\nImported after the link.")}));
    ASSERT_TRUE(settle([&] {
        return !app->bulk().running() && app->library().items().size() == 1;
    }));
    const QUuid document = app->library().items().front().id;
    // Read from the store, to make sure the import landed in the linked project before the folders
    // are asked for.
    ASSERT_EQ(Project::home(document, app->store().projects())->id, project);
    const AppModelReaderHost host(*app);
    // The folder may reach the host a little after the document is listed, hence the settling. The
    // list must hold this one folder and nothing else.
    EXPECT_TRUE(settle([&] {
        return host.linkedFolders(document) == std::vector<FolderSource>{*linked->folder()};
    }));
}

TEST_F(Imports, StoppingLeavesTheRestStoppedUntilResumed) {
    wait(app->start());
    std::vector<QString> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(write(QStringLiteral("f%1.md").arg(i),
                              QStringLiteral("# File %1\n\nIts own words %1.").arg(i).toUtf8()));
    // Asks for a stop at a list change while the loop runs, so with six files queued some are
    // still waiting when it takes effect.
    QObject::connect(&app->bulk(), &ImportModel::itemsChanged, [&] {
        if (app->bulk().running()) app->bulk().setStopping(true);
    });
    wait(app->bulk().queueImports(files));
    // The loop is done when the stop request has been cleared too and no row is left pending, the
    // untouched ones having become stopped.
    EXPECT_TRUE(settle([&] {
        return !app->bulk().running() && !app->bulk().stopping() &&
               tally(app->bulk().items()).pending == 0;
    }));
    const auto stopped = tally(app->bulk().items());
    // How many files get through before the stop depends on timing, so the test asks for at least
    // one stopped row and not for an exact number.
    EXPECT_GT(stopped.stopped, 0);
    EXPECT_EQ(stopped.pending, 0);
    EXPECT_TRUE(app->bulk().progressLine().startsWith("Stopped · "));

    // Done before the clearing, so that the stopping lambda plays no part in it.
    QObject::disconnect(&app->bulk(), &ImportModel::itemsChanged, nullptr, nullptr);
    wait(app->bulk().clearImports());
    EXPECT_TRUE(app->bulk().items().empty());
    // Clearing has to empty the store as well as the model's list.
    EXPECT_TRUE(app->store().importItems().empty());
}

TEST_F(Imports, PastedTextTakesThePlaceOfAFailedFile) {
    wait(app->start());
    wait(app->bulk().queueImports({folder.path() + "/missing.md"}));
    EXPECT_TRUE(importsSettle(*app));
    const ImportItem failed = app->bulk().items().front();

    // Text of nothing but white space counts as empty: the user is told and the row stays failed,
    // so it can be pasted into again.
    wait(app->bulk().pasteText(failed, std::nullopt, QStringLiteral("  \n ")));
    EXPECT_EQ(app->notices().notice(), "Copy its text first");
    EXPECT_EQ(app->bulk().items().front().state, ImportItem::State::failed);

    // The copy taken before the first attempt still names the same row, which turns from failed to
    // imported in place.
    wait(app->bulk().pasteText(failed, std::nullopt, QStringLiteral("The words of the missing file.")));
    const ImportItem done = app->bulk().items().front();
    EXPECT_EQ(done.state, ImportItem::State::imported);
    ASSERT_TRUE(done.documentID);
    const auto entry = app->store().loadEntry(*done.documentID);
    ASSERT_TRUE(entry);
    // The pasted text has no heading, and the title is the file's name without its extension.
    EXPECT_EQ(entry->document.title, "missing");
    EXPECT_EQ(entry->document.source.kind, Source::Kind::paste);
}

// The strip at the top of the centre column shows the app's queue and its buttons act on it.
TEST_F(Imports, TheStripFollowsTheQueueAndItsButtonsReachTheModel) {
    wait(app->start());
    ColumnStrips strips;
    new ImportFeed(*app, strips);
    EXPECT_FALSE(strips.imports().hasItems);

    const QString kept = write("kept.md", "# Kept\n\nA file that imports.");
    wait(app->bulk().queueImports({kept, folder.path() + "/lost.md"}));
    EXPECT_TRUE(importsSettle(*app));
    // Kept as a copy, since the failed row's id is needed below after the strip has moved on.
    ImportStripState shown = strips.imports();
    EXPECT_TRUE(shown.hasItems);
    EXPECT_FALSE(shown.running);
    EXPECT_EQ(shown.status, "Imported 1 · 1 failed");
    ASSERT_EQ(shown.failures.size(), 1u);
    EXPECT_EQ(shown.failures.front().name, "lost.md");
    EXPECT_EQ(shown.failures.front().detail, "File not found");

    // Emitting the strip's signal stands for pressing its button. The change must reach the model
    // and come back to the strip.
    emit strips.toggleFailures();
    EXPECT_TRUE(app->bulk().showsList());
    EXPECT_TRUE(strips.imports().showsList);

    // "Paste text" files what the clipboard holds in the failed file's place.
    // The support folder is settled once per process: the clipboard's stand-in lives there.
    QDir().mkpath(AppSupport::directory());
    QFile clipboard(QDir(AppSupport::directory()).filePath("com.orvanek.lumera.test"));
    ASSERT_TRUE(clipboard.open(QIODevice::WriteOnly));
    clipboard.write("The words the lost file held.");
    // Closing flushes the text to disk, so the paste finds all of it.
    clipboard.close();
    emit strips.pasteText(shown.failures.front().id);
    EXPECT_TRUE(settle([&] { return strips.imports().failures.empty(); }));
    // The failed row is now an imported one: 1 and 1 make 2, and the failed part drops out of the
    // line.
    EXPECT_EQ(strips.imports().status, "Imported 2");

    // The folder is shared by the whole process, so a file left here would still be there for
    // later tests.
    clipboard.remove();
    emit strips.clearImports();
    EXPECT_TRUE(settle([&] { return !strips.imports().hasItems; }));
    // Clearing the queue also folds the list that was opened above.
    EXPECT_FALSE(app->bulk().showsList());
}

TEST_F(Imports, StopFromTheStripAsksTheRunningLoopOnce) {
    ColumnStrips strips;
    new ImportFeed(*app, strips);
    app->bulk().setItems(queue({{ImportItem::State::pending, 2}}));
    // The app is not started and the flag is set by hand, so no loop answers the stop and the
    // stopping state lasts until it is checked.
    app->bulk().setRunning(true);
    int told = 0;
    QObject::connect(&app->bulk(), &ImportModel::stoppingChanged, [&] { ++told; });
    emit strips.stopImports();
    emit strips.stopImports();
    // The second press finds the model already stopping and signals no further change.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(strips.imports().stopping);
    EXPECT_EQ(ImportStripControls::of(strips.imports()).stop, "Stopping");
    app->bulk().setRunning(false);
}

} // namespace
} // namespace lumera::testing
