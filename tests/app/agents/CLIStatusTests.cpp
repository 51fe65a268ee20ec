/*
 * Runs a CLIStatus against four callbacks that stand in for the computer: the search for installed
 * programs, the account check, the version query and the file picker. The callbacks answer from
 * fixture fields when they are called, so a case sets those fields first, then calls refresh, use
 * or choose, and runs the event loop until the answer has come back. The connected program itself
 * lives in QSettings, which outlasts a case, so the fixture clears it before each one. The cases
 * follow a program from not found, through connected and signed in, to removed and forgotten, and
 * also cover path shortening, cancelled searches and choosing by hand.
 */
#include "agents/CLIStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Runs the event loop until `done` holds, at most five seconds.
bool settleStatus(const std::function<bool()>& done) {
    // The limit is 30,000 ms, and it matters only when something fails: the loop ends as soon as
    // done holds.
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Evaluated once more after the loop, so a condition that comes true in the last pass still
    // counts as success.
    return done();
}

// The claude programs of the case: real files in a scratch folder, found and answered by
// the case's own lists.
class CLIStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A path saved by an earlier case would otherwise make the next CLIStatus start out
        // connected.
        QSettings().clear();
        // The callbacks capture the fixture and read its fields at call time, so changing found or
        // answer between two refreshes changes what the second one sees.
        programs.installs = [this](const CancelToken&) {
            ++searches;
            return found;
        };
        programs.account = [this](const QString& program, const CancelToken&) {
            asked.push_back(program);
            // An empty answer makes the check fail by exception. That differs from an Account
            // whose first field is false, which is a successful check of a signed-out program.
            if (!answer) throw std::runtime_error("no answer");
            return *answer;
        };
        programs.version = [this](const QString&) { return version; };
        programs.choose = [this] { return picked; };
    }

    // Creates the file with its folders, or recreates it under the same name after it was removed.
    // The script has no commands: versions and accounts come from the callbacks, not from running
    // it.
    QString program(const QString& name, bool executable = true) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void and this
        // one returns the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Set explicitly in both forms, so the owner's execute bit is the one difference between a
        // usable and an unusable program.
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Refreshes and waits until the search and the account check have answered.
    void refreshed(CLIStatus& status, bool asks = true) {
        // Both counts are taken before the refresh, so searches and account checks from earlier in
        // the case cannot satisfy the waits below.
        const int before = searches;
        const std::size_t askedBefore = asked.size();
        status.refresh();
        // The counter shows that a new search began, and the other two conditions that its result
        // arrived. With found empty, the list comparison already holds beforehand, so the first
        // two carry the wait. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(settleStatus([&] {
            return searches > before && !status.checking() && status.installs() == found;
        }));
        // The account check, when there is one to make, follows the search.
        if (asks) {
            ASSERT_TRUE(settleStatus([&] { return asked.size() > askedBefore; }));
        }
        // The answer comes back through the event loop.
        QDeadlineTimer drain(100);
        while (!drain.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir folder;
    CLIStatus::Programs programs;
    std::vector<CLIInstall> found;
    std::optional<ClaudeCode::Account> answer;
    std::optional<QString> version;
    std::optional<QString> picked;
    std::vector<QString> asked;
    // Atomic so that a search can count itself on another thread while the wait loop reads the
    // number.
    std::atomic<int> searches = 0;
};

TEST_F(CLIStatusTest, NothingFoundThenFoundButNeverConnected) {
    CLIStatus status(programs);
    EXPECT_EQ(status.summary(), "Looking on this computer");
    // Already checking before the first refresh, so the summary does not claim that nothing was
    // found when nobody has looked yet.
    EXPECT_TRUE(status.checking());
    refreshed(status, false);
    EXPECT_EQ(status.summary(), "Not found on this computer");
    EXPECT_FALSE(status.found());
    EXPECT_EQ(status.signedIn(), std::nullopt);

    // With two copies found, the summary names the first in the list, here the one with version
    // 2.1.3.
    found = {{program("bin/claude"), "2.1.3"}, {program("old/claude"), "1.0.0"}};
    refreshed(status, false);
    EXPECT_EQ(status.summary(), shortPath(found.front()) + " · 2.1.3");
    // found() is about the connected program, not about copies on the disk: two copies are listed,
    // yet none has been chosen with use().
    EXPECT_FALSE(status.found());
    EXPECT_FALSE(CLIStatus::anyWayFound(status));
    EXPECT_EQ(CLIStatus::savedConnection(), std::nullopt);
    EXPECT_EQ(status.signedIn(), std::nullopt);
    // No program was asked for its account, since a found copy is not queried until it is
    // connected.
    EXPECT_TRUE(asked.empty());
}

TEST_F(CLIStatusTest, AConnectedProgramIsCheckedForItsAccount) {
    const QString claude = program("bin/claude");
    found = {{claude, "2.1.3"}};
    answer = ClaudeCode::Account{true, "ada@example.org", "pro", "claude.ai"};
    CLIStatus status(programs);
    int pathChanges = 0;
    QObject::connect(&status, &CLIStatus::pathChanged, [&] { ++pathChanges; });
    // Saves the path, emits pathChanged and starts the account check by itself; the wait below
    // needs no refresh.
    status.use(claude);
    EXPECT_EQ(QSettings().value(CLIStatus::pathKey).toString(), claude);
    EXPECT_EQ(pathChanges, 1);
    ASSERT_TRUE(settleStatus([&] { return status.signedIn().has_value(); }));
    EXPECT_EQ(status.signedIn(), true);
    EXPECT_EQ(status.account(), "ada@example.org, Pro plan");
    EXPECT_EQ(status.terms(), ModelTerms::consumer);
    EXPECT_EQ(status.current(), found.front());
    EXPECT_TRUE(CLIStatus::anyWayFound(status));
    ASSERT_TRUE(CLIStatus::savedConnection());

    // A failed check keeps what was known.
    answer.reset();
    // The answer is empty now, so the account callback throws. The line from the earlier check
    // must survive that.
    refreshed(status);
    EXPECT_EQ(status.account(), "ada@example.org, Pro plan");

    // Signed out: the account and terms go.
    answer = ClaudeCode::Account{false, std::nullopt, std::nullopt, std::nullopt};
    // This check succeeds and says signed out, so it replaces what was known, unlike the exception
    // before it.
    refreshed(status);
    EXPECT_EQ(status.signedIn(), false);
    EXPECT_EQ(status.account(), std::nullopt);
    EXPECT_EQ(status.terms(), std::nullopt);

    // The file goes: nothing is usable, and the next check forgets the sign-in; it comes
    // back with the file, the path still saved.
    QFile::remove(claude);
    // No refresh and no event loop run between the removal and this line: found() looks at the
    // file itself, while the sign-in stays until the next check.
    EXPECT_FALSE(status.found());
    EXPECT_EQ(CLIStatus::savedConnection(), std::nullopt);
    // No account check is expected, because there is no usable program to ask.
    refreshed(status, false);
    EXPECT_EQ(status.signedIn(), std::nullopt);
    program("bin/claude");
    EXPECT_TRUE(status.found());

    status.forget();
    EXPECT_FALSE(QSettings().contains(CLIStatus::pathKey));
    EXPECT_EQ(status.path(), std::nullopt);
    // One change from use and one from forget. The refreshes and the vanished file did not count,
    // since the saved path stayed the same.
    EXPECT_EQ(pathChanges, 2);
}

TEST_F(CLIStatusTest, SummariesOfTheConnectedProgram) {
    const QString unlisted = program("bin/claude");
    CLIStatus status(programs);
    status.use(unlisted);
    settleStatus([&] { return !status.checking(); });
    // Executable but not among the found copies: its short path alone.
    EXPECT_EQ(status.summary(), shortPath({unlisted, ""}));
    // A connected program missing from the search results is still the current one, with an empty
    // version.
    EXPECT_EQ(status.current(), (CLIInstall{unlisted, ""}));

    // Not executable: not usable, and the newest found copy is named instead.
    const QString plain = program("plain/claude", false);
    found = {{unlisted, "3.0"}};
    status.use(plain);
    // The first use started one search and this one starts the second. The counter goes up when a
    // search begins, so the next wait is for its list to arrive.
    settleStatus([&] { return searches >= 2; });
    settleStatus([&] { return status.installs() == found; });
    EXPECT_FALSE(status.found());
    EXPECT_EQ(status.summary(), shortPath(found.front()) + " · 3.0");
}

TEST_F(CLIStatusTest, OnlyARegularExecutableFileIsUsedAsTheSavedProgram) {
    // The rows are built from top to bottom, so the folder "bin" exists by the time the third row
    // names it. Folders normally carry execute permission, which makes that row test for a regular
    // file and not just for the bit.
    const struct {
        const char* name;
        QVariant saved;
        bool used;
    } cases[] = {
        {"an executable file", program("bin/claude"), true},
        {"not executable", program("bin/notes", false), false},
        {"a folder", folder.filePath("bin"), false},
        {"absent", folder.filePath("bin/absent"), false},
        {"empty", QString(), false},
        {"not a path", QVariant(42), false},
    };
    for (const auto& c : cases) {
        // savedConnection is static and reads the settings on each call, so no CLIStatus is
        // needed. Saving as QVariant lets the last row store a number where a path belongs.
        QSettings().setValue(CLIStatus::pathKey, c.saved);
        EXPECT_EQ(CLIStatus::savedConnection().has_value(), c.used) << c.name;
    }
}

TEST(CLIStatusText, ShortPathsAndAccountLines) {
    const QString home = CLIInstall::homeFolder();
    struct Case {
        QString path;
        QString shown;
    };
    // Five characters, 32 and three make 40, the longest path here that is shown whole. One more x
    // makes 41, and the path is cut to its last two parts behind an ellipsis.
    const QString forty = "/usr/" + QString(32, u'x') + "/cl";
    const QString fortyOne = "/usr/" + QString(33, u'x') + "/cl";
    for (const Case& c : {Case{forty, forty}, Case{fortyOne, "…/" + QString(33, u'x') + "/cl"},
                          Case{home + "/.local/bin/claude", "~/.local/bin/claude"},
                          Case{"/claude" + QString(40, u'y'), "…/claude" + QString(40, u'y')}})
        EXPECT_EQ(shortPath({c.path, "1.0"}), c.shown) << c.path.toStdString();
    EXPECT_EQ(forty.size(), 40);

    // Email and plan are joined by a comma; without an email the plan stands alone, with no comma
    // left over.
    EXPECT_EQ(displayText({true, "ada@example.org", "pro", "claude.ai"}), "ada@example.org, Pro plan");
    EXPECT_EQ(displayText({true, "", "pro", "claude.ai"}), "Pro plan");
    EXPECT_EQ(displayText({true, std::nullopt, "free", "claude.ai"}), "Free plan");
}

TEST_F(CLIStatusTest, ASecondRefreshCancelsTheFirst) {
    std::atomic<int> calls = 0;
    const QString first = program("first/claude"), second = program("second/claude");
    // Both searches may start in either order: the one the second refresh cancels answers
    // late with the old program, the other with the new one.
    programs.installs = [&](const CancelToken& token) {
        ++calls;
        // Waits up to 200 ms in steps of 10, which gives the second refresh time to cancel this
        // search while it is still running.
        for (int waited = 0; waited < 200 && !token.isCancelled(); waited += 10)
            QThread::msleep(10);
        if (token.isCancelled()) {
            // Answers late on purpose, after the other search, so that a stale list would
            // overwrite the new one if it were accepted.
            QThread::msleep(200);
            return std::vector<CLIInstall>{{first, "1.0"}};
        }
        return std::vector<CLIInstall>{{second, "2.0"}};
    };
    CLIStatus status(programs);
    status.refresh();
    status.refresh();
    ASSERT_TRUE(settleStatus([&] { return !status.checking(); }));
    // Both searches must have started, or the late answer could come after the test has looked.
    ASSERT_TRUE(settleStatus([&] { return calls == 2; }));
    // Longer than the 200 ms the cancelled search sleeps, so its answer is waiting by now; the
    // event pass then gives it the chance to be applied.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(status.installs(), (std::vector<CLIInstall>{{second, "2.0"}}));
}

TEST_F(CLIStatusTest, ChoosingTakesOnlyAProgramWithAVersion) {
    CLIStatus status(programs);
    const auto chosen = [&status] {
        // The outer optional tells whether the coroutine has finished, the inner one is what
        // choose returned. Without both, a cancelled choice would look like one still pending.
        std::optional<std::optional<CLIInstall>> result;
        // The coroutine takes its variables as parameters, not captures: the lambda object is gone
        // after this statement while the coroutine may still be suspended, but the two locals it
        // refers to live on.
        [](CLIStatus& status, std::optional<std::optional<CLIInstall>>& into) -> QCoro::Task<> {
            into = co_await status.choose();
        }(status, result);
        settleStatus([&] { return result.has_value(); });
        // Throws if the wait ran out, which fails the test instead of passing for a cancelled
        // choice.
        return result.value();
    };
    EXPECT_EQ(chosen(), std::nullopt); // cancelled
    picked = program("bin/claude");
    EXPECT_EQ(chosen(), std::nullopt); // no version
    version = "2.1.3";
    EXPECT_EQ(chosen(), (CLIInstall{*picked, "2.1.3"}));
    // Choosing changes nothing by itself.
    EXPECT_EQ(status.path(), std::nullopt);
}

} // namespace
} // namespace lumera
