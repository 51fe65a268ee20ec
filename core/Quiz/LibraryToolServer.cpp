/*
 * Serves library tool sessions over HTTP on the loopback interface, one request per connection.
 * One thread polls the sockets and alone touches the connections, which therefore need no lock; a
 * small pool runs the sessions and hands replies back through a list and an eventfd. The lock
 * guards what threads share: sessions, finished replies, the port and the stop flag. A request
 * goes from receive through admit and respond to the pool, then back through takeFinished and
 * answer to write, which closes the connection.
 */
#include "Quiz/LibraryToolServer.h"

#include "Platform/Error.h"
#include "Quiz/HTTPRequest.h"
#include "Quiz/LibraryToolSession.h"

#include <QThreadPool>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>

namespace lumera {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int listenBacklog = 64;
constexpr int answeringThreads = 4;

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void cannotListen() {
    char buffer[256];
    throw Error(QStringLiteral("The library tools could not start: %1")
                    .arg(QString::fromLocal8Bit(strerror_r(errno, buffer, sizeof buffer)))
                    .toStdString());
}

// Wakes the poll in serve. Signals add up in the eventfd's counter, so several before the next
// read make one wake; a counter too full to write to is readable anyway.
void signalEvent(int fd) {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

// Compares every byte whatever the first difference, so the time taken tells nothing of the
// token.
bool sameToken(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

struct LibraryToolServer::Connection {
    FileDescriptor socket;
    std::uint64_t serial = 0; // a closed descriptor's number comes back; this never does
    QByteArray received;
    QByteArray outgoing;
    qsizetype sent = 0;
    bool answering = false; // the session has it; no time limit while it works
    bool vouched = false;   // its head named a registered session
    SteadyClock::time_point accepted = SteadyClock::now();
    // Members are initialised in the order declared, so accepted must stay above this one.
    SteadyClock::time_point deadline = accepted + headLimit;
};

LibraryToolServer& LibraryToolServer::shared() {
    static auto* server = new LibraryToolServer; // lives as long as the process
    return *server;
}

LibraryToolServer::LibraryToolServer() : answering(std::make_unique<QThreadPool>()) {
    answering->setMaxThreadCount(answeringThreads);
}

// serve takes the lock to see the flag, so the join must wait until the lock is released here.
// Pool tasks use the lock, the finished list and wake, so they are waited for before those members
// go.
LibraryToolServer::~LibraryToolServer() {
    {
        std::lock_guard guard(lock);
        stopping = true;
        if (wake.isOpen()) signalEvent(wake.get());
    }
    if (thread.joinable()) thread.join();
    answering->waitForDone();
}

// Gives 16 random bytes as 32 hex digits. getrandom may be interrupted or return fewer bytes than
// asked, so it is called until the array is full. Padding each number to eight digits, 255 to
// 000000ff, keeps the length fixed.
QString LibraryToolServer::makeToken() {
    std::uint32_t numbers[4];
    std::size_t filled = 0;
    while (filled < sizeof numbers) {
        ssize_t got =
            ::getrandom(reinterpret_cast<char*>(numbers) + filled, sizeof numbers - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Error("The system gave no random numbers for a tool token.");
        filled += std::size_t(got);
    }
    QString token;
    for (std::uint32_t number : numbers)
        token += QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0'));
    return token;
}

std::optional<int> LibraryToolServer::port() const {
    std::lock_guard guard(lock);
    return port_;
}

// Runs with the lock already held by registerSession, so it takes none itself. Later calls return
// the port of the first.
int LibraryToolServer::start() {
    if (port_) return *port_;
    FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen()) cannotListen();
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never another interface
    socklen_t length = sizeof address;
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), listenBacklog) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        cannotListen();
    FileDescriptor event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!event.isOpen()) cannotListen();
    // Members change only once both descriptors exist, so a failure above leaves the server
    // unstarted and the next registration tries again. The thread comes last, as serve polls
    // listener and wake.
    listener = std::move(socket);
    wake = std::move(event);
    port_ = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
    return *port_;
}

ToolEndpoint LibraryToolServer::registerSession(std::shared_ptr<LibraryToolSession> session,
                                                int maxTurns) {
    const QString token = makeToken();
    std::lock_guard guard(lock);
    const int listening = start();
    sessions[token] = std::move(session);
    return {QStringLiteral("http://127.0.0.1:%1/mcp/").arg(listening) + token, maxTurns};
}

// A request already with the pool holds its own shared pointer and finishes; later ones get 404.
void LibraryToolServer::unregister(const ToolEndpoint& endpoint) {
    std::lock_guard guard(lock);
    sessions.erase(endpoint.token());
}

std::shared_ptr<LibraryToolSession> LibraryToolServer::sessionFor(const QString& token) const {
    const QByteArray wanted = token.toUtf8();
    std::shared_ptr<LibraryToolSession> found;
    std::lock_guard guard(lock);
    for (const auto& [key, session] : sessions)
        if (sameToken(key.toUtf8(), wanted)) found = session;
    return found;
}

void LibraryToolServer::serve() {
    while (true) {
        {
            std::lock_guard guard(lock);
            if (stopping) return;
        }
        // Built anew each pass: entry 0 is the listener, 1 the wake, and clients follow from 2.
        std::vector<pollfd> fds{{listener.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
        // One being answered is left out until its reply is due: a peer that hung up would
        // otherwise wake every poll at once for as long as the answer takes.
        for (const auto& [fd, connection] : connections)
            if (!connection->answering)
                fds.push_back({fd, short(connection->outgoing.isEmpty() ? POLLIN : POLLOUT), 0});
        // The limit of one second keeps deadlines checked when nothing else happens.
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) continue;
        // Emptied before takeFinished: a reply added after the read signals again, while the other
        // order could swallow that signal and leave the reply until the poll next returns.
        if (fds[1].revents) {
            std::uint64_t value;
            [[maybe_unused]] auto got = ::read(wake.get(), &value, sizeof value);
        }
        takeFinished();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            auto found = connections.find(fds[i].fd);
            if (found == connections.end() || !fds[i].revents) continue;
            Connection& connection = *found->second;
            if (connection.answering) continue; // taken by a session since the poll
            if (!connection.outgoing.isEmpty())
                write(connection);
            else
                receive(connection);
        }
        // Accepting comes after the clients, because a new socket can get the number of one just
        // closed and would then be taken for the old entry in fds.
        if (fds[0].revents) accept();
        // A connection past its deadline is dropped without a reply.
        const auto now = SteadyClock::now();
        std::erase_if(connections, [now](const auto& entry) {
            return !entry.second->answering && now > entry.second->deadline;
        });
    }
}

void LibraryToolServer::accept() {
    while (true) {
        FileDescriptor socket(
            ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.isOpen()) return;
        if (connections.size() >= connectionLimit && !makeRoom()) continue; // closed at once
        const int fd = socket.get();
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        connection->serial = ++lastSerial;
        connections.emplace(fd, std::move(connection));
    }
}

// Does one read a pass; poll reports again while more is waiting. answer, a failed admit and erase
// can destroy connection, so nothing may use it after them.
void LibraryToolServer::receive(Connection& connection) {
    const int fd = connection.socket.get();
    char buffer[readSize];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        connections.erase(fd); // the peer finished or failed before a whole request
        return;
    }
    connection.received.append(buffer, got);
    HTTPRequest::Parsed parsed = HTTPRequest::parse(connection.received);
    if (parsed.refusal) return answer(connection, parsed.refusal, std::nullopt);
    if (parsed.head && !connection.vouched && !admit(connection, *parsed.head)) return;
    if (parsed.request) return respond(connection, *parsed.request);
    // Reached only with an unfinished request; a head that never ends is stopped here, without a
    // reply.
    if (connection.received.size() > HTTPRequest::sizeLimit) connections.erase(fd);
}

// Checks the head as soon as it is whole: a path that names no session, or a method other
// than POST, is answered before any body is waited for. True when the body may come.
bool LibraryToolServer::admit(Connection& connection, const HTTPRequest& head) {
    const QStringList pieces = head.path.split('/', Qt::SkipEmptyParts);
    std::shared_ptr<LibraryToolSession> session;
    if (pieces.size() == 2 && pieces[0] == QLatin1String("mcp")) session = sessionFor(pieces[1]);
    if (!session) {
        answer(connection, 404, std::nullopt);
        return false;
    }
    if (head.method != QLatin1String("POST")) {
        answer(connection, 405, std::nullopt);
        return false;
    }
    connection.vouched = true;
    // Counted from accepted, so time spent on the head is not given back.
    connection.deadline = connection.accepted + requestLimit;
    return true;
}

// With every slot held, the oldest connection that has not shown a token gives way; the
// reader's program shows its token with its first bytes, so only strangers are dropped.
bool LibraryToolServer::makeRoom() {
    // The lowest serial is the oldest. With none to drop this returns false, and accept closes the
    // newcomer instead.
    auto oldest = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it)
        if (!it->second->vouched && !it->second->answering && it->second->outgoing.isEmpty() &&
            (oldest == connections.end() || it->second->serial < oldest->second->serial))
            oldest = it;
    if (oldest == connections.end()) return false;
    connections.erase(oldest);
    return true;
}

void LibraryToolServer::respond(Connection& connection, const HTTPRequest& request) {
    const QStringList pieces = request.path.split('/', Qt::SkipEmptyParts);
    const std::shared_ptr<LibraryToolSession> session = sessionFor(pieces.value(1));
    if (!session) return answer(connection, 404, std::nullopt); // unregistered meanwhile

    connection.answering = true;
    const int fd = connection.socket.get();
    // The task copies what it needs and leaves connection to the serving thread; fd and serial
    // find it again later. handle runs without the server's lock, so a slow tool holds up neither
    // polling nor registration.
    answering->start([this, fd, serial = connection.serial, session, body = request.body] {
        std::optional<QByteArray> reply = session->handle(body);
        std::lock_guard guard(lock);
        finished.push_back({fd, serial, std::move(reply)});
        signalEvent(wake.get());
    });
}

void LibraryToolServer::takeFinished() {
    std::vector<Finished> done;
    {
        // Swapped out under the lock, so the replies are sent without holding it.
        std::lock_guard guard(lock);
        done.swap(finished);
    }
    for (Finished& item : done) {
        auto found = connections.find(item.connection);
        // If descriptor 9 was serial 5 and is now serial 8, the reply for 5 is dropped.
        if (found == connections.end() || found->second->serial != item.serial) continue;
        found->second->answering = false;
        // No reply from handle, as for a notification, becomes 202 without a body.
        answer(*found->second, item.reply ? 200 : 202, item.reply);
    }
}

// Gives the sending its own deadline and writes at once, so connection may be gone on return.
void LibraryToolServer::answer(Connection& connection, int status,
                               const std::optional<QByteArray>& body) {
    connection.outgoing = httpResponse(status, body);
    connection.deadline = SteadyClock::now() + requestLimit;
    write(connection);
}

void LibraryToolServer::write(Connection& connection) {
    const int fd = connection.socket.get();
    // Of 5000 bytes the socket may take 3000: sent stays at 3000, EAGAIN returns to the poll, and
    // a later pass goes on from there. MSG_NOSIGNAL makes a closed peer an error rather than a
    // signal that ends the process.
    while (connection.sent < connection.outgoing.size()) {
        ssize_t n = ::send(fd, connection.outgoing.constData() + connection.sent,
                           std::size_t(connection.outgoing.size() - connection.sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) break; // a failed send is not reported; the connection goes all the same
        connection.sent += n;
    }
    connections.erase(fd);
}

} // namespace lumera
