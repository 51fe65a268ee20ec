#include "Quiz/RunningPrograms.h"
#include "Quiz/Subprocess.h"
#include "Quiz/TransportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace lumera;
using namespace std::chrono_literals;

namespace {

const QString shell = QStringLiteral("/bin/sh");

Subprocess::Output sh(const QString& script, Subprocess::Seconds timeout = 10s,
                      const QByteArray& input = {}, const CancelToken& cancel = CancelToken()) {
    return Subprocess::run(shell, {QStringLiteral("-c"), script}, std::nullopt, std::nullopt, input,
                           timeout, cancel);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(Subprocess, KeepsBothOutputsApartAndAnyStatusIsAResult) {
    auto output = sh(QStringLiteral("echo out; echo err >&2; exit 3"));
    EXPECT_EQ(output.status, 3);
    EXPECT_EQ(output.standardOutput, "out\n");
    EXPECT_EQ(output.standardError, "err\n");
    EXPECT_EQ(RunningPrograms::count(), 0u);
}

TEST(Subprocess, EchoesLargeInputWhileReadingBothOutputs) {
    // tee writes both outputs while it still reads: the input must go from its own thread
    // and both pipes must be drained together.
    QByteArray input(4 * 1024 * 1024, 'x');
    auto output = sh(QStringLiteral("tee /dev/stderr"), 20s, input);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.standardOutput, input);
    EXPECT_EQ(output.standardError, input);
}

TEST(Subprocess, InputToAProgramThatDoesNotReadLeavesTheCallerAlive) {
    QByteArray input(10 * 1024 * 1024, 'y');
    auto output = sh(QStringLiteral("exit 0"), 20s, input);
    EXPECT_EQ(output.status, 0);
    // Still here: the broken pipe's SIGPIPE never reached this process.
    EXPECT_EQ(::raise(0), 0);
}

TEST(Subprocess, OutputPastTheCapIsDropped) {
    auto output =
        sh(QStringLiteral("head -c %1 /dev/zero").arg(Subprocess::outputCap + 1'000'000), 30s);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.standardOutput.size(), Subprocess::outputCap);
}

TEST(Subprocess, TimeOutEndsTheProgramAndThrowsTheTransportTimeOut) {
    auto start = std::chrono::steady_clock::now();
    try {
        sh(QStringLiteral("sleep 10"), 1s);
        FAIL() << "no time-out";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.code, TransportError::Code::timedOut);
    }
    EXPECT_LT(secondsSince(start), 4.0);
    EXPECT_EQ(RunningPrograms::count(), 0u);
}

TEST(Subprocess, TimeOutAlsoEndsWhatTheProgramStarted) {
    // The background sleep holds the output pipe; only signalling the group frees it.
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sh(QStringLiteral("sleep 30 & sleep 30"), 0.5s), TransportError);
    EXPECT_LT(secondsSince(start), 4.0);
}

TEST(Subprocess, AProgramThatIgnoresTerminationIsKilledAndCancelWinsOverTheTimeOut) {
    QTemporaryDir folder;
    const QString ready = folder.filePath(QStringLiteral("ready"));
    const Subprocess::Seconds timeout{3.0};
    CancelToken cancel;
    auto start = std::chrono::steady_clock::now();
    // The time-out passes first; the cancel comes while the program still refuses to end.
    std::thread canceller([&] {
        while (!QFile::exists(ready)) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_until(start + timeout + 500ms);
        cancel.cancel();
    });
    EXPECT_THROW(sh(QStringLiteral("trap '' TERM; touch '%1'; sleep 30").arg(ready), timeout, {}, cancel),
                 Cancelled);
    canceller.join();
    double elapsed = secondsSince(start);
    EXPECT_GE(elapsed, timeout.count() + Subprocess::terminationGrace.count());
    EXPECT_LT(elapsed, timeout.count() + Subprocess::terminationGrace.count() + 3.0);
}

TEST(Subprocess, CancelBeforeTheCallStartsNothing) {
    QTemporaryDir folder;
    CancelToken cancel;
    cancel.cancel();
    QString marker = folder.filePath(QStringLiteral("ran"));
    EXPECT_THROW(sh(QStringLiteral("touch '%1'").arg(marker), 10s, {}, cancel), Cancelled);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Subprocess, CancelWhileRunningEndsTheProgramSoon) {
    CancelToken cancel;
    auto start = std::chrono::steady_clock::now();
    std::thread canceller([cancel] {
        std::this_thread::sleep_for(200ms);
        cancel.cancel();
    });
    EXPECT_THROW(sh(QStringLiteral("sleep 10"), 30s, {}, cancel), Cancelled);
    canceller.join();
    EXPECT_LT(secondsSince(start), 3.0);
}

TEST(Subprocess, FailuresToStartAreTheSystemsAndLeaveTheRegistryEmpty) {
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        QString program;
        std::optional<QString> directory;
        int code;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing")), std::nullopt, ENOENT},
        {plain.fileName(), std::nullopt, EACCES},
        {shell, folder.filePath(QStringLiteral("no-such-folder")), ENOENT},
    };
    for (const Case& c : cases) {
        try {
            Subprocess::run(c.program, {}, std::nullopt, c.directory, {}, 5s);
            ADD_FAILURE() << c.program.toStdString();
        } catch (const Subprocess::StartFailure& failure) {
            EXPECT_EQ(failure.code, c.code) << c.program.toStdString();
            EXPECT_TRUE(QString::fromStdString(failure.what()).contains(c.program));
        }
    }
    EXPECT_EQ(RunningPrograms::count(), 0u);
}

TEST(Subprocess, StopAllEndsEveryRunningProgramWithItsOwnResult) {
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first")), second = folder.filePath(QStringLiteral("second"));
    auto started = [](const QString& marker) {
        return QStringLiteral("echo started; touch '%1'; sleep 20").arg(marker);
    };
    auto one = std::async(std::launch::async, [&] { return sh(started(first), 30s); });
    auto two = std::async(std::launch::async, [&] { return sh(started(second), 30s); });
    // Both have written their line before they are stopped.
    while (!QFile::exists(first) || !QFile::exists(second)) std::this_thread::sleep_for(10ms);
    RunningPrograms::stopAll();
    for (auto* run : {&one, &two}) {
        Subprocess::Output output = run->get();
        EXPECT_EQ(output.status, SIGTERM);
        EXPECT_EQ(output.standardOutput, "started\n");
    }
    EXPECT_EQ(RunningPrograms::count(), 0u);
}

TEST(Subprocess, AChildLeftRunningCannotHoldTheRunOpen) {
    auto start = std::chrono::steady_clock::now();
    auto output = sh(QStringLiteral("sleep 30 & echo done"), 30s);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.standardOutput, "done\n");
    EXPECT_LT(secondsSince(start), Subprocess::drainGrace.count() + 2.0);
}

TEST(Subprocess, EnvironmentAndFolderAreAsGiven) {
    QTemporaryDir folder;
    QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    auto empty = Subprocess::run(QStringLiteral("/usr/bin/env"), {}, Subprocess::Environment{},
                                 std::nullopt, {}, 5s);
    EXPECT_EQ(empty.standardOutput, "");
    auto given = Subprocess::run(QStringLiteral("/usr/bin/env"), {},
                                 Subprocess::Environment{{"ONLY", "this"}}, std::nullopt, {}, 5s);
    EXPECT_EQ(given.standardOutput, "ONLY=this\n");
    qputenv("LUMERA_SUBPROCESS_INHERITED", "yes");
    auto inherited = sh(QStringLiteral("echo $LUMERA_SUBPROCESS_INHERITED; pwd -P"));
    EXPECT_TRUE(inherited.standardOutput.startsWith("yes\n"));
    auto moved = Subprocess::run(shell, {QStringLiteral("-c"), QStringLiteral("pwd -P")},
                                 std::nullopt, folder.path(), {}, 5s);
    EXPECT_EQ(QString::fromUtf8(moved.standardOutput).trimmed(), canonical);
}

TEST(CancelToken, WakesRegisteredWaitersOnceAndNotAfterTheyLeave) {
    CancelToken token;
    int woken = 0, gone = 0;
    auto kept = token.onCancel([&] { ++woken; });
    {
        auto dropped = token.onCancel([&] { ++gone; });
    }
    token.cancel();
    token.cancel();
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(gone, 0);
    int late = 0;
    auto after = token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
}
