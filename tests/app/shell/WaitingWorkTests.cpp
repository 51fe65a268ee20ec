// A request to Claude waits on its program for up to minutes: however few cores the machine
// has, the requests out must leave the store's work free to run.

#include "AppTestSupport.h"
#include "Platform/WaitingPool.h"
#include "shell/AppDesktopHost.h"

#include <QFileInfo>
#include <QThreadPool>
#include <signal.h>

namespace lumera::testing {
namespace {

class WaitingWork : public AppTest {
protected:
    // The store's pool as small as a one-core machine makes it, for one test.
    struct OneCorePool {
        OneCorePool() { WaitingPool::forStore().setMaxThreadCount(1); }
        ~OneCorePool() { WaitingPool::forStore().setMaxThreadCount(cores); }
        const int cores = WaitingPool::forStore().maxThreadCount();
    };
};

TEST_F(WaitingWork, QuestionsAwaitingClaudeLeaveTheStoresWorkFree) {
    claudeNeverAnswers();
    const Document first = pasted("First", "Salt marshes flood twice a day and drain at low tide.");
    const Document second = pasted("Second", "Herons wait in the shallows for the water to go.");
    wait(app->model().library().add(first));
    wait(app->model().library().add(second));
    const OneCorePool oneCore;
    askInMargin(first.id);
    ASSERT_FALSE(HasFatalFailure());
    askInMargin(second.id);
    ASSERT_FALSE(HasFatalFailure());

    const Document third = pasted("Third", "The tide comes back in the evening.");
    wait(app->model().library().add(third));
    EXPECT_TRUE(app->model().store().loadEntry(third.id)) << "saved while both questions wait";
    app->desktop().stopPrograms();
}

// Asking the claude program for its account waits on it too, for as long as it takes to answer.
TEST_F(WaitingWork, AnAccountCheckAwaitingClaudeLeavesTheStoresWorkFree) {
    const QString path = programs.filePath(QStringLiteral("claude"));
    const QString started = programs.filePath(QStringLiteral("started"));
    QFile program(path);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(("#!/bin/sh\necho $$ > '" + started + "'\nexec sleep 60\n").toUtf8());
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const OneCorePool oneCore;
    CLIStatus status;
    status.use(path);
    ASSERT_TRUE(settle([&] { return QFileInfo(started).size() > 0; }));
    QFile pidFile(started);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t asked = pid_t(pidFile.readAll().trimmed().toInt());

    const Document added = pasted("Tides", "The tide comes back in the evening.");
    wait(app->model().library().add(added));
    EXPECT_TRUE(app->model().store().loadEntry(added.id));
    EXPECT_EQ(::kill(asked, 0), 0) << "stored only once the program was given up on";
}

} // namespace
} // namespace lumera::testing
