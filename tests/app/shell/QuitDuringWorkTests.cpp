// Quitting while work is under way: the models go at once, the work they awaited ends later,
// and nothing of it may run on against a model that is gone (the sanitizers see it when it
// does). What the quit leaves undone is left for the next start.

#include "AppTestSupport.h"
#include "agents/CLIStatus.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "imports/ImportModel.h"
#include "margin/MarginThreads.h"
#include "shell/MemoryGate.h"
#include "Platform/WaitingPool.h"

#include <QThreadPool>

namespace lumera::testing {
namespace {

// Runs the event loop for a while after the quit, as a program's last turns or the next
// test would, so that whatever the quit left waiting comes back.
void turnsAfterQuit() {
    const QDeadlineTimer until(400);
    while (!until.hasExpired()) {
        WaitingPool::instance().waitForDone(10);
        WaitingPool::forStore().waitForDone(10);
        QThreadPool::globalInstance()->waitForDone(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

class QuitDuringWork : public AppTest {
protected:
    // What the program does once the reader quits: the quit's own steps, then its models go.
    void quit() {
        app->desktop().saveTabs();
        app->desktop().stopPrograms();
        app->desktop().stopAgentSocket();
        app->desktop().releaseImports();
        app.reset();
        turnsAfterQuit();
    }
};

// The forget waits for the margin's request to end, in pauses of its own, when the quit
// takes its model away.
TEST_F(QuitDuringWork, AForgetWaitingForTheMargin) {
    claudeNeverAnswers();
    const Document doomed = pasted("Doomed", "What happens next is the tide: the marsh floods and drains.");
    wait(app->model().library().add(doomed));
    askInMargin(doomed.id);
    app->model().forgetting().forget(doomed.id);
    ASSERT_TRUE(settle([&] { return app->model().forgetting().forgetting(); }));
    quit();
}

TEST_F(QuitDuringWork, AMarginQuestion) {
    claudeNeverAnswers();
    const Document asked = pasted("Asked", "Herons wait in the shallows for the water to go.");
    wait(app->model().library().add(asked));
    askInMargin(asked.id);
    quit();
}

// The loop lets go between files; the files it did not reach stay queued for the next start.
TEST_F(QuitDuringWork, AnImportLeavesTheRestQueued) {
    QTemporaryDir files;
    std::vector<QString> paths;
    for (int k = 0; k < 60; ++k) {
        const QString path = files.filePath(QStringLiteral("note-%1.md").arg(k));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("# Note %1\n\nWords of the note numbered %1, kept apart.\n").arg(k).toUtf8());
        paths.push_back(path);
    }
    wait(app->model().bulk().queueImports(paths));
    ASSERT_TRUE(settle([&] { return app->model().bulk().running(); }));
    quit();

    LibraryStore reopened(folder.filePath(QStringLiteral("library.sqlite")));
    reopened.open();
    EXPECT_LT(reopened.summaries().size(), paths.size()) << "the quit waited for every file";
}

// A backfill holds a pool thread until the index is full; the quit lets it go at its next
// item instead of waiting for the whole library.
TEST_F(QuitDuringWork, ABackfillStopsAtItsNextItem) {
    for (int k = 0; k < 400; ++k)
        wait(app->model().library().add(pasted(QStringLiteral("Note %1").arg(k),
                                                QStringLiteral("Words numbered %1 for the index.").arg(k))));
    app->model().store().resetPassages();
    app->model().library().backfillPassages();
    quit();

    LibraryStore reopened(folder.filePath(QStringLiteral("library.sqlite")));
    reopened.open();
    EXPECT_FALSE(reopened.passageProgress().isDone()) << "the quit waited for the whole backfill";
}

} // namespace
} // namespace lumera::testing
