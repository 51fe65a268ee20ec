#pragma once

#include "Agents/Wire/AgentCall.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lumera {

// The local channel between lumera-mcp and the application: a Unix-domain stream socket,
// one request line in and one reply line out per connection. The application serves it;
// the bridge sends with the class-level `send`. Only the user who runs the application
// may talk to it: the file is 0600 in a 0700 folder, and both ends check the peer's uid.
class AgentSocket {
public:
    struct Failure : std::exception {
        enum class Case { system, pathTooLong, notRunning, closed, tooLarge };

        Case which;
        std::string call; // the failed call, for `system`
        int number;       // errno, for `system`

        explicit Failure(Case which, std::string call = {}, int number = 0);
        static Failure system(std::string call, int number) {
            return Failure(Case::system, std::move(call), number);
        }

        // system("read", 11), pathTooLong, notRunning, closed, tooLarge.
        QString text() const { return QString::fromStdString(described); }
        const char* what() const noexcept override { return described.c_str(); }

        friend bool operator==(const Failure& a, const Failure& b) {
            return a.which == b.which && a.call == b.call && a.number == b.number;
        }

    private:
        std::string described;
    };

    // Answers one call with one JSON-RPC response without a line end; never throws. Runs
    // on the connection's own thread.
    using Handler = std::function<QByteArray(const AgentCall&)>;

    static constexpr int backlog = 8;
    static constexpr qsizetype chunk = 65'536;
    // The longest path a Unix-domain address holds here, its final zero byte aside.
    static constexpr qsizetype longestPath = 103;
    // The whole call must arrive within `callTimeoutSeconds` of the accept, and the reply be
    // taken within `connectionTimeoutSeconds` of being ready: deadlines, not idle timers, so a
    // client that sends or reads a byte at a time cannot hold a connection.
    static constexpr int callTimeoutSeconds = 10;
    static constexpr int connectionTimeoutSeconds = 30;
    // Connections served at once. With every one held, a new connection takes the place of
    // the oldest that is not inside the handler (still sending its line, or slow to take its
    // reply), so peers that trickle bytes cannot crowd out real calls; while every one is
    // being answered, new connections wait in the backlog until one is done.
    static constexpr int maxConnections = 32;

    AgentSocket(QString path, Handler handler);
    // Stops, so that the accept thread never outlives the object.
    ~AgentSocket();
    AgentSocket(const AgentSocket&) = delete;
    AgentSocket& operator=(const AgentSocket&) = delete;

    const QString& path() const { return path_; }
    bool isListening() const;

    // Makes the socket file and starts accepting; throws Failure.
    void start();
    // Stops accepting and removes the file; harmless when not listening, and twice.
    void stop();

    // Sends one call to the socket at `path` and gives the reply line without its line end;
    // `timeout` (whole seconds) bounds the whole exchange. Throws Failure.
    static QByteArray send(const AgentCall& call, const QString& path, int timeout);

private:
    struct Shared;

    void accepting(int listening, int wake);
    static void spawn(const std::shared_ptr<Shared>& shared, int connection, std::uint64_t serial);
    static void serve(const std::shared_ptr<Shared>& shared, int connection, std::uint64_t serial);

    QString path_;
    std::shared_ptr<Shared> shared_;
    mutable std::mutex lock_;
    int listening_ = -1; // guarded by lock_
    int wake_ = -1;      // an eventfd that ends the accept loop
    std::thread acceptor_;
};

} // namespace lumera
