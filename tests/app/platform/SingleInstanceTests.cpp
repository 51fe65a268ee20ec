/*
 * Starts several SingleInstance objects in one process to check which counts as the first for a
 * folder and how later starts pass their request to it. The lock file and the socket decide
 * together: a held lock or an answering socket means that an instance runs. A hand-over goes from
 * a worker thread to the listener, whose answer travels back while the test thread turns the event
 * loop.
 */
#include "platform/SingleInstance.h"

#include "Platform/FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtConcurrentRun>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

using lumera::HandOverRequest;
using lumera::SingleInstance;

namespace {

// Runs the event loop until the future is ready.
template <typename T> T await(QFuture<T> future) {
    // Blocking here instead would stall the listener, which lives on this thread and needs the
    // loop to take the request.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.result();
}

} // namespace

TEST(SingleInstance, OneHolderPerSupportFolder) {
    QTemporaryDir folder, other;
    SingleInstance first(folder.path());
    SingleInstance second(folder.path());
    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(first.isFirst());
    EXPECT_FALSE(second.isFirst());
    EXPECT_TRUE(elsewhere.isFirst());
    // One that does not hold the place is refused as a listener too.
    EXPECT_FALSE(second.listen([](const auto&, const auto&) {}));
}

TEST(SingleInstance, TheLockGoesWithItsHolder) {
    QTemporaryDir folder;
    { SingleInstance first(folder.path()); }
    // The block above has ended, and with it the first holder, before this one starts.
    EXPECT_TRUE(SingleInstance(folder.path()).isFirst());
}

// What a crash of another program, a tool or a hand left where the lock goes: nobody holds
// it, so the first start runs, the next hands over, and the thing stays as it was.
TEST(SingleInstance, WhatNobodyHoldsInTheLocksPlaceIsNoRunningInstance) {
    struct Case {
        const char* name;
        std::function<void(const QString& lock)> leave;
        std::function<bool(const QString& lock)> unchanged;
    };
    const Case cases[] = {
        {"a folder",
         [](const QString& lock) {
             QDir().mkpath(lock);
             // The unnamed file object closes at the end of the statement and leaves an empty file
             // behind, whose presence is checked afterwards.
             QFile(lock + "/inside").open(QIODevice::WriteOnly);
         },
         [](const QString& lock) { return QFileInfo::exists(lock + "/inside"); }},
        {"a file its owner may only read",
         [](const QString& lock) {
             QFile(lock).open(QIODevice::WriteOnly);
             ::chmod(QFile::encodeName(lock).constData(), 0400);
         },
         [](const QString& lock) {
             const auto mode = QFileInfo(lock).permissions();
             return QFileInfo(lock).isFile() && mode.testFlag(QFile::ReadOwner) && !mode.testFlag(QFile::WriteOwner);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString lock = folder.filePath(SingleInstance::lockFileName);
        c.leave(lock);
        {
            // Both live at once, so the second must find the first despite what lies in the lock's
            // place; the block then ends both before the third start.
            SingleInstance first(folder.path());
            SingleInstance second(folder.path());
            EXPECT_TRUE(first.isFirst());
            EXPECT_FALSE(second.isFirst());
        }
        EXPECT_TRUE(SingleInstance(folder.path()).isFirst());
        EXPECT_TRUE(c.unchanged(lock));
    }
}

// A free lock while the socket answers: the running instance's lock file was replaced under
// it, and it still takes the hand-overs.
TEST(SingleInstance, AnAnsweringSocketKeepsTheRunningInstance) {
    QTemporaryDir folder;
    QLocalServer running;
    // A bare server holds the socket but no lock; nothing here reads from it, so its being
    // reachable is enough.
    ASSERT_TRUE(running.listen(SingleInstance::socketPath(folder.path())));
    EXPECT_FALSE(SingleInstance(folder.path()).isFirst());
    running.close();
    EXPECT_TRUE(SingleInstance(folder.path()).isFirst());
}

TEST(SingleInstance, HandsArgumentsAndTextOverAndCarriesTheAnswer) {
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QList<SingleInstance::Request> received;
    ASSERT_TRUE(running.listen([&](const SingleInstance::Request& request, const SingleInstance::Answer& answer) {
        received << request;
        // Both kinds of answer are sent: none for the files, a message for the text.
        answer(request.text ? std::optional<QString>("No readable text") : std::nullopt);
    }));
    QFileInfo socket(SingleInstance::socketPath(folder.path()));
    // Neither the group nor others may read or write the socket.
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);

    const QString path = folder.path();
    // A name that is not UTF-8 comes over with its bytes.
    const SingleInstance::Request files{{"a.md", "lumera://library", lumera::FileName::decoded("name-\xe9.md")},
                                        lumera::FileName::decoded("/home/r\xe9" "ader"), std::nullopt};
    // The answer has two layers: the outer optional tells whether an instance answered, the inner
    // one holds its message, if any.
    auto answer = await(QtConcurrent::run([path, files] { return SingleInstance::handOver(path, files); }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);

    // A single space still counts as a text, unlike the request before, which has none.
    const SingleInstance::Request text{{"--read-text"}, "/", QString(" ")};
    answer = await(QtConcurrent::run([path, text] { return SingleInstance::handOver(path, text); }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QString("No readable text"));
    EXPECT_EQ(received, (QList<SingleInstance::Request>{files, text}));
}

TEST(SingleInstance, NobodyListeningMeansNoAnswer) {
    QTemporaryDir folder;
    auto answer = SingleInstance::handOver(folder.path(), {{}, "/", std::nullopt}, std::chrono::milliseconds(300));
    EXPECT_EQ(answer, std::nullopt);
}

TEST(SingleInstance, MalformedRequestsAreRefused) {
    // In turn: nothing, a list, arguments that are no list, an argument that is a number, a text
    // that is a number, and no folder.
    for (const char* line : {"", "[]", "{\"arguments\":\"a\",\"folder\":\"/\"}", "{\"arguments\":[1],\"folder\":\"/\"}",
                             "{\"arguments\":[],\"folder\":\"/\",\"text\":3}", "{\"arguments\":[]}"})
        EXPECT_EQ(HandOverRequest::decode(line), std::nullopt) << line;
    // A hand-over needs two levels; anything deeper is refused before it is parsed.
    EXPECT_EQ(HandOverRequest::decode(R"({"arguments":[],"folder":"/","x":[[]]})"), std::nullopt);
    EXPECT_EQ(HandOverRequest::decode(R"({"arguments":[],"folder":"/","x":)" + QByteArray(100'000, '[') +
                                      QByteArray(100'000, ']') + "}"),
              std::nullopt);
    // A line break and quotes must survive the way out and back.
    const SingleInstance::Request request{{"x", "lumera://resume"}, "/w", QString("t\n\"q\"")};
    EXPECT_EQ(HandOverRequest::decode(request.encode()), request);
}
