/*
 * Runs a real server on a Unix socket in a temporary folder and talks to it both through
 * AgentSocket::send and through raw descriptors. The raw clients do what a proper one wouldn't:
 * send broken lines, stay silent, trickle bytes or leave early. Most tests check two things, how
 * the odd connection ends and whether an ordinary call is still answered. Handlers run on the
 * server's side, so tests that count or hold calls share atomics or a guarded flag with them.
 */
#include "Agents/Wire/AgentSocket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace lumera {
namespace {

using Failure = AgentSocket::Failure;

// The reply equals the call's own line, so a caller can tell that it got the answer to its own
// call.
QByteArray echo(const AgentCall& call) {
    return call.line();
}

struct SocketTest : ::testing::Test {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/mcp-sock-XXXXXX")};
    // The "support" folder doesn't exist yet; start() has to make it.
    QString path = folder.filePath(QStringLiteral("support/agent.sock"));

    Failure failureOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const Failure& failure) {
            return failure;
        }
        // Reached only if nothing was thrown. The failure is recorded here because the value
        // returned below could equal the expected one.
        ADD_FAILURE() << "no failure";
        return Failure(Failure::Case::closed);
    }

    // A raw client, for what the bridge never sends.
    int connectRaw() {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, so the name copied in below is followed by a NUL without adding one. The
        // caller owns the returned descriptor and has to close it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }
    // Returns only at the end of the stream or on an error, so a test using it also shows that the
    // server closed the connection.
    QByteArray readAll(int fd) {
        QByteArray got;
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
            got.append(buffer, count);
        return got;
    }
};

TEST_F(SocketTest, OneLineInOneLineOut) {
    AgentSocket server(path, echo);
    server.start();
    const AgentCall call(QStringLiteral("/w"), QStringLiteral("Cursor"), R"({"id":1,"method":"tools/call"})");
    // The newline that ends the reply on the wire is not part of what send() returns.
    EXPECT_EQ(AgentSocket::send(call, path, 5), call.line());
    server.stop();
}

TEST_F(SocketTest, FileIsOwnerOnlyInAPrivateFolderAndGoesAtStop) {
    QDir().mkpath(folder.filePath(QStringLiteral("support")));
    // The folder is made beforehand with mode 0705, open to others, so the 0700 checked below
    // shows that start() tightens an existing folder.
    QFile::setPermissions(folder.filePath(QStringLiteral("support")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    AgentSocket server(path, echo);
    server.start();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the permission bits and drops the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("support"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    server.stop();
    EXPECT_FALSE(QFile::exists(path));
    server.stop(); // harmless
    EXPECT_FALSE(server.isListening());
}

TEST_F(SocketTest, NobodyListeningIsNotRunning) {
    EXPECT_EQ(failureOf([&] { AgentSocket::send({}, path, 1); }), Failure(Failure::Case::notRunning));
    // A file left by a server that died.
    QDir().mkpath(folder.filePath(QStringLiteral("support")));
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, QFile::encodeName(path).constData(), std::size_t(path.size()));
    // Binding creates the file, and closing the descriptor doesn't remove it. What stays is a
    // socket file with no listener, which must read as not running, just like a missing file.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    EXPECT_EQ(failureOf([&] { AgentSocket::send({}, path, 1); }), Failure(Failure::Case::notRunning));
    // A new server replaces the stale file.
    AgentSocket server(path, echo);
    // Binding to a path that already exists fails, so the old file has to be gone before the
    // server can take its place.
    server.start();
    EXPECT_NO_THROW(AgentSocket::send({}, path, 5));
}

TEST_F(SocketTest, PathsPastTheAddressAreRefusedBeforeAnythingIsMade) {
    const QString base = folder.filePath(QStringLiteral("d"));
    // Pads the name so that the whole path has the wanted length: with a base of 40 bytes, 104
    // leaves 63 for the x's after the slash.
    const auto pathOf = [&](int bytes) {
        return base + u'/' + QString(bytes - base.size() - 1, u'x');
    };
    AgentSocket tooLong(pathOf(104), echo);
    EXPECT_EQ(failureOf([&] { tooLong.start(); }), Failure(Failure::Case::pathTooLong));
    // The folder is still missing, so the length is checked before any directory is made.
    EXPECT_FALSE(QFile::exists(base));
    EXPECT_EQ(failureOf([&] { AgentSocket::send({}, pathOf(104), 1); }),
              Failure(Failure::Case::pathTooLong));
    // 103 bytes is the longest path accepted, one less than the refused path above.
    AgentSocket fits(pathOf(103), echo);
    EXPECT_NO_THROW(fits.start());
}

TEST_F(SocketTest, BadRequestsCloseWithoutAReply) {
    AgentSocket server(path, echo);
    server.start();
    struct Case {
        const char* name;
        QByteArray sent;
        QByteArray expected;
    };
    // An empty expectation means that the connection closes without a single byte. With extra
    // bytes after the newline, the first line is still answered and the rest ignored. The NUL row
    // passes its length, 26, because the plain constructor would stop at the NUL.
    const Case cases[] = {
        {"no message object", "{\"cwd\":\"/\"}\n", ""},
        {"not json", "hello\n", ""},
        {"nothing at all", "", ""},
        {"extra bytes after the line", "{\"message\":{\"id\":1}}\ntrailing junk",
         "{\"message\":{\"id\":1}}\n"},
        // A NUL is malformed here as in the bridge, not the end of the text.
        {"a NUL inside the line", QByteArray("{\"message\":{\"id\":1}}\0junk\n", 26), ""},
        {"nested past any call",
         "{\"message\":{\"id\":1,\"x\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}}\n",
         ""},
    };
    for (const Case& each : cases) {
        // Shutting down the sending side tells the server that no more input comes, which is all
        // it learns in the row that sends nothing, and leaves the other direction open for a
        // reply.
        const int fd = connectRaw();
        ::send(fd, each.sent.constData(), std::size_t(each.sent.size()), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        EXPECT_EQ(readAll(fd), each.expected) << each.name;
        ::close(fd);
    }
}

TEST_F(SocketTest, OversizedLinesAreDropped) {
    AgentSocket server(path, echo);
    server.start();
    const int fd = connectRaw();
    const QByteArray block(1 << 20, 'x');
    qsizetype sent = 0;
    // The blocks hold no newline, so the line never ends. Nine full blocks of 1,048,576 bytes make
    // 9,437,184 and end the loop if the server hasn't closed before.
    while (sent < 9'000'000) {
        // MSG_NOSIGNAL turns a closed peer into an error result; otherwise SIGPIPE would end the
        // test program.
        const ssize_t count = ::send(fd, block.constData(), std::size_t(block.size()), MSG_NOSIGNAL);
        if (count <= 0) break; // the server closed once the limit passed
        sent += count;
    }
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(readAll(fd), QByteArray());
    ::close(fd);
    // The server still serves others afterwards.
    EXPECT_NO_THROW(AgentSocket::send({}, path, 5));
}

TEST_F(SocketTest, SilentClientsDoNotBlockOthers) {
    AgentSocket server(path, echo);
    server.start();
    std::vector<int> silent;
    for (int i = 0; i < AgentSocket::maxConnections + 4; ++i)
        silent.push_back(connectRaw());
    // Past the cap, the oldest silent connections give way to the new ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int fd : silent)
        ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NO_THROW(AgentSocket::send({}, path, 5));
}

// Forty connections that send a byte now and then, more than the server serves at once,
// once made ten of eleven real calls fail while they were held.
TEST_F(SocketTest, TricklingConnectionsGiveWayToRealCalls) {
    AgentSocket server(path, echo);
    server.start();
    // More than the server holds at once, so real calls can only get in if some of these are
    // dropped.
    const int trickling = AgentSocket::maxConnections + 8;
    std::vector<int> held;
    for (int i = 0; i < trickling; ++i)
        held.push_back(connectRaw());
    std::atomic<bool> done{false};
    // The thread reads `held` by reference, so the vector mustn't change until the thread is
    // joined.
    std::thread trickle([&] {
        // Goes round the connections with a single space each time, never a newline, so none of
        // them completes a call. Results are ignored because the server may already have dropped a
        // connection.
        for (std::size_t next = 0; !done; next = (next + 1) % held.size()) {
            ::send(held[next], " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (int i = 0; i < 11; ++i) {
        const AgentCall call(QStringLiteral("/w"), QStringLiteral("Agent"),
                             QByteArray(R"({"id":)") + QByteArray::number(i) + '}');
        // Caught here because an exception leaving the test would destroy a thread that is still
        // joinable, which terminates the program.
        try {
            EXPECT_EQ(AgentSocket::send(call, path, 5), call.line()) << i;
        } catch (const Failure& failure) {
            ADD_FAILURE() << "call " << i << ": " << failure.what();
        }
    }
    done = true;
    // Joined before the descriptors are closed; otherwise the thread could write to a closed
    // number, or to one already reused.
    trickle.join();
    for (int fd : held)
        ::close(fd);
}

// A connection inside the handler is never dropped for a newer one: with every slot
// answering, the next call waits in the backlog and is answered once a slot is free.
TEST_F(SocketTest, WithEverySlotAnsweringTheNextCallWaits) {
    // Declared before the server so that the objects its handler refers to are destroyed after it.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> inside{0};
    AgentSocket server(path, [&](const AgentCall& call) {
        // Counted before waiting, so `inside` tells how many calls are being held at the gate.
        ++inside;
        std::unique_lock lock(gate);
        opened.wait(lock, [&] { return open; });
        return call.line();
    });
    server.start();
    std::atomic<int> answered{0};
    std::vector<std::thread> calls;
    for (int i = 0; i < AgentSocket::maxConnections; ++i)
        calls.emplace_back([&] {
            // These calls block until the gate opens, so they need a thread each and a longer
            // timeout than elsewhere.
            if (AgentSocket::send({}, path, 20) == AgentCall().line()) ++answered;
        });
    // Waits at most 10 seconds, 400 times 25 ms, and goes on as soon as each slot is taken.
    for (int wait = 0; wait < 400 && inside.load() < AgentSocket::maxConnections; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // Only recorded, not asserted: returning here would destroy joinable threads and leave the
    // handlers waiting.
    EXPECT_EQ(inside.load(), AgentSocket::maxConnections);
    // The system completes a connection from the backlog, so connecting and sending succeed before
    // the server accepts.
    const int next = connectRaw();
    const QByteArray line = AgentCall().line() + '\n';
    EXPECT_EQ(::send(next, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL), line.size());
    // Refused, it would read its end within a moment; waiting, it reads nothing yet.
    pollfd watched{next, POLLIN, 0};
    // Zero means that the half second passed with neither data nor an end of stream; either would
    // have made the descriptor readable.
    EXPECT_EQ(::poll(&watched, 1, 500), 0);
    {
        // Set under the lock so that a handler between testing the flag and going to sleep can't
        // miss the wake-up.
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    EXPECT_EQ(readAll(next), line);
    ::close(next);
    for (std::thread& call : calls)
        call.join();
    EXPECT_EQ(answered.load(), AgentSocket::maxConnections);
}

TEST_F(SocketTest, ACallMustArriveWholeWithinItsDeadline) {
    AgentSocket server(path, echo);
    server.start();
    // A byte every half second would once have held the connection for ever.
    const int fd = connectRaw();
    const auto start = std::chrono::steady_clock::now();
    // There is no newline at the end, so the call stays incomplete however many bytes arrive. At
    // two bytes a second the spaces would last for minutes, far past the limit.
    const QByteArray line = AgentCall({}, {}, "{}").line() + QByteArray(1000, ' ');
    const auto limit = std::chrono::seconds(AgentSocket::callTimeoutSeconds + 5);
    bool closed = false;
    for (char byte : line) {
        char got;
        // Closed means that sending fails or that reading returns 0, the end of the stream. With
        // nothing to read, the non-blocking read gives -1, which doesn't count.
        closed = ::send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || ::recv(fd, &got, 1, MSG_DONTWAIT) == 0;
        if (closed || std::chrono::steady_clock::now() - start > limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const auto taken = std::chrono::steady_clock::now() - start;
    ::close(fd);
    EXPECT_TRUE(closed);
    // The deadline covers the whole call and isn't renewed by each byte. The margins leave room
    // for the half-second steps between looks.
    EXPECT_LT(taken, std::chrono::seconds(AgentSocket::callTimeoutSeconds + 2));
    EXPECT_GE(taken, std::chrono::seconds(AgentSocket::callTimeoutSeconds - 1));
}

TEST_F(SocketTest, AClientThatLeavesMidCallCostsOnlyItsConnection) {
    std::atomic<int> answered{0};
    AgentSocket server(path, [&](const AgentCall& call) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++answered;
        // Waiting 300 ms first lets the client close before this reply is written.
        return QByteArray(100'000, 'r') + call.line(); // more than the gone client's buffer takes
    });
    server.start();
    const int fd = connectRaw();
    const QByteArray line = AgentCall({}, {}, "{}").line() + '\n';
    ::send(fd, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL);
    ::close(fd); // gone before the reply
    // Up to 5 seconds for the handler to finish; the call was complete, so it runs although its
    // sender has left.
    for (int wait = 0; wait < 100 && answered.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(answered.load(), 1);
    // The reply to nobody raised no SIGPIPE, and the next caller is served.
    EXPECT_TRUE(AgentSocket::send({}, path, 5).endsWith(AgentCall().line()));
}

TEST_F(SocketTest, ClientTimesOutOnASilentServer) {
    AgentSocket server(path, [](const AgentCall& call) {
        // Longer than the client's 1 second, so the client gives up while the handler is still
        // asleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return call.line();
    });
    server.start();
    // A read that exceeds its socket's receive timeout reports EAGAIN, and the client passes that
    // on as a system failure instead of a case of its own.
    EXPECT_EQ(failureOf([&] { AgentSocket::send({}, path, 1); }), Failure::system("read", EAGAIN));
}

TEST(SocketFailure, TextualForms) {
    // A system failure names the call and its error number; the other cases are written as their
    // bare names.
    EXPECT_EQ(Failure::system("read", 11).text(), QStringLiteral("system(\"read\", 11)"));
    EXPECT_EQ(Failure(Failure::Case::pathTooLong).text(), QStringLiteral("pathTooLong"));
    EXPECT_EQ(Failure(Failure::Case::notRunning).text(), QStringLiteral("notRunning"));
    EXPECT_EQ(Failure(Failure::Case::closed).text(), QStringLiteral("closed"));
    EXPECT_EQ(Failure(Failure::Case::tooLarge).text(), QStringLiteral("tooLarge"));
}

} // namespace
} // namespace lumera
