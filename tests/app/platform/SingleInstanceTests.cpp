#include "platform/SingleInstance.h"

#include "Platform/FileName.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrentRun>
#include <gtest/gtest.h>
#include <sys/stat.h>

using lumera::HandOverRequest;
using lumera::SingleInstance;

namespace {

// Runs the event loop until the future is ready.
template <typename T> T await(QFuture<T> future) {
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
    EXPECT_FALSE(second.listen([](const auto&, const auto&) {}));
}

TEST(SingleInstance, TheLockGoesWithItsHolder) {
    QTemporaryDir folder;
    { SingleInstance first(folder.path()); }
    EXPECT_TRUE(SingleInstance(folder.path()).isFirst());
}

TEST(SingleInstance, HandsArgumentsAndTextOverAndCarriesTheAnswer) {
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QList<SingleInstance::Request> received;
    ASSERT_TRUE(running.listen([&](const SingleInstance::Request& request, const SingleInstance::Answer& answer) {
        received << request;
        answer(request.text ? std::optional<QString>("No readable text") : std::nullopt);
    }));
    QFileInfo socket(SingleInstance::socketPath(folder.path()));
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);

    const QString path = folder.path();
    // A name that is not UTF-8 comes over with its bytes.
    const SingleInstance::Request files{{"a.md", "lumera://library", lumera::FileName::decoded("name-\xe9.md")},
                                        lumera::FileName::decoded("/home/r\xe9" "ader"), std::nullopt};
    auto answer = await(QtConcurrent::run([path, files] { return SingleInstance::handOver(path, files); }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);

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
    for (const char* line : {"", "[]", "{\"arguments\":\"a\",\"folder\":\"/\"}", "{\"arguments\":[1],\"folder\":\"/\"}",
                             "{\"arguments\":[],\"folder\":\"/\",\"text\":3}", "{\"arguments\":[]}"})
        EXPECT_EQ(HandOverRequest::decode(line), std::nullopt) << line;
    // A hand-over needs two levels; anything deeper is refused before it is parsed.
    EXPECT_EQ(HandOverRequest::decode(R"({"arguments":[],"folder":"/","x":[[]]})"), std::nullopt);
    EXPECT_EQ(HandOverRequest::decode(R"({"arguments":[],"folder":"/","x":)" + QByteArray(100'000, '[') +
                                      QByteArray(100'000, ']') + "}"),
              std::nullopt);
    const SingleInstance::Request request{{"x", "lumera://resume"}, "/w", QString("t\n\"q\"")};
    EXPECT_EQ(HandOverRequest::decode(request.encode()), request);
}
