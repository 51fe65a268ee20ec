#pragma once

#include "Platform/FileDescriptor.h"
#include "Quiz/ModelRequest.h"

#include <QByteArray>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QThreadPool;

namespace lumera {

class LibraryToolSession;
struct HTTPRequest;

// The one HTTP listener on 127.0.0.1 through which the Claude Code program calls the library
// tools of a registered session, at "/mcp/" and the session's random token. One request per
// connection; the session answers off the server's thread.
class LibraryToolServer {
public:
    static constexpr qsizetype readSize = 65'536;
    // Any local process can connect, so connections are capped and each has deadlines that
    // no trickle of bytes extends: the head must be whole within `headLimit` of the accept,
    // the whole request within `requestLimit`, and the reply taken within `requestLimit` of
    // being ready. A head that names no session is answered at once, and while every slot is
    // held a new connection takes the place of the oldest one that has not shown a token, so
    // strangers cannot crowd out the reader's own program.
    static constexpr std::size_t connectionLimit = 64;
    static constexpr std::chrono::seconds headLimit{5};
    static constexpr std::chrono::seconds requestLimit{30};
    static constexpr int tokenLength = 32;

    static LibraryToolServer& shared();

    LibraryToolServer();
    ~LibraryToolServer();
    LibraryToolServer(const LibraryToolServer&) = delete;
    LibraryToolServer& operator=(const LibraryToolServer&) = delete;

    // Starts the listener on first use (its failure is thrown; the next call tries again) and
    // keeps the session under a fresh token until it is unregistered.
    ToolEndpoint registerSession(std::shared_ptr<LibraryToolSession> session, int maxTurns);
    void unregister(const ToolEndpoint& endpoint);

    std::optional<int> port() const;

    // Four random 32-bit numbers from the system's secure source, as lowercase hexadecimal.
    static QString makeToken();

private:
    struct Connection;
    struct Finished {
        int connection;
        std::uint64_t serial;
        std::optional<QByteArray> reply;
    };

    int start();
    void serve();
    void accept();
    void receive(Connection& connection);
    bool admit(Connection& connection, const HTTPRequest& head);
    bool makeRoom();
    void respond(Connection& connection, const HTTPRequest& request);
    void answer(Connection& connection, int status, const std::optional<QByteArray>& body);
    void write(Connection& connection);
    void takeFinished();
    std::shared_ptr<LibraryToolSession> sessionFor(const QString& token) const;

    mutable std::mutex lock; // guards sessions, the listener's start and finished
    std::map<QString, std::shared_ptr<LibraryToolSession>> sessions;
    std::optional<int> port_;
    FileDescriptor listener;
    FileDescriptor wake;
    std::vector<Finished> finished;
    bool stopping = false;

    std::map<int, std::unique_ptr<Connection>> connections; // the server's thread only
    std::uint64_t lastSerial = 0;                           // the server's thread only
    std::unique_ptr<QThreadPool> answering;
    std::thread thread;
};

} // namespace lumera
