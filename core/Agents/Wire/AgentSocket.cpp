#include "Agents/Wire/AgentSocket.h"

#include "Agents/Wire/AgentWire.h"
#include "Platform/FileDescriptor.h"
#include "Platform/LargeStackThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace lumera {

namespace {

using Failure = AgentSocket::Failure;

struct Address {
    sockaddr_un value{};
};

std::optional<Address> address(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() > AgentSocket::longestPath) return std::nullopt;
    Address made;
    made.value.sun_family = AF_UNIX;
    std::memcpy(made.value.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return made;
}

// Linux keeps thread names to 15 bytes and refuses longer ones outright.
void nameThread(const char* name) {
    char cut[16] = {};
    std::string_view(name).copy(cut, sizeof cut - 1);
    ::pthread_setname_np(::pthread_self(), cut);
}

bool peerIsUs(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

using Deadline = std::chrono::steady_clock::time_point;

Deadline after(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Waits until `fd` is ready for `events`; past the deadline the call fails as a timed-out
// socket call does (EAGAIN). The deadline is the whole exchange's, so a peer that sends or
// takes a byte at a time cannot stretch it.
void awaitReady(int fd, short events, Deadline deadline, const char* call) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw Failure::system(call, EAGAIN);
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, int(std::min<std::int64_t>(left.count(), INT32_MAX)));
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) throw Failure::system("poll", errno);
    }
}

QByteArray readLine(int fd, Deadline deadline) {
    QByteArray gathered;
    QByteArray buffer(AgentSocket::chunk, Qt::Uninitialized);
    for (;;) {
        awaitReady(fd, POLLIN, deadline, "read");
        const ssize_t count = ::read(fd, buffer.data(), std::size_t(buffer.size()));
        if (count < 0) {
            if (errno == EINTR) continue;
            throw Failure::system("read", errno);
        }
        if (count == 0) throw Failure(Failure::Case::closed);
        const QByteArrayView got(buffer.constData(), count);
        const qsizetype end = got.indexOf('\n');
        if (end >= 0) return gathered.append(got.first(end));
        gathered.append(got);
        if (gathered.size() > AgentWire::maxLine) throw Failure(Failure::Case::tooLarge);
    }
}

// send with MSG_NOSIGNAL: a peer that went away gives EPIPE, never a signal that ends us.
void writeLine(const QByteArray& bytes, int fd, Deadline deadline) {
    const QByteArray line = bytes + '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        awaitReady(fd, POLLOUT, deadline, "write");
        const ssize_t count = ::send(fd, line.constData() + written,
                                     std::size_t(line.size() - written),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw Failure::system("write", errno);
        }
        written += count;
    }
}

// The socket's folder must be the user's own and closed to everyone else; a folder of
// another user is refused rather than trusted.
void prepareFolder(const QString& folder) {
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        throw Failure::system("mkdir", errno);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) throw Failure::system("stat", errno);
    if (!S_ISDIR(info.st_mode)) throw Failure::system("mkdir", ENOTDIR);
    if (info.st_uid != ::geteuid()) throw Failure::system("folder", EPERM);
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        throw Failure::system("chmod", errno);
}

} // namespace

AgentSocket::Failure::Failure(Case which, std::string call, int number)
    : which(which), call(std::move(call)), number(number) {
    switch (which) {
    case Case::system:
        described = "system(\"" + this->call + "\", " + std::to_string(number) + ")";
        break;
    case Case::pathTooLong: described = "pathTooLong"; break;
    case Case::notRunning: described = "notRunning"; break;
    case Case::closed: described = "closed"; break;
    case Case::tooLarge: described = "tooLarge"; break;
    }
}

// The connections being served, oldest first, shared by the accept thread and each
// connection's own thread. A connection's descriptor is shut down here only under the lock,
// and its thread lets go of its slot under the lock before closing it, so a number the
// system has handed out again is never touched.
struct AgentSocket::Shared {
    struct Slot {
        std::uint64_t serial;
        int fd;
        bool answering = false; // inside the handler: never dropped
    };

    Handler handler;
    std::mutex lock;
    std::list<Slot> held; // guarded by lock
    std::uint64_t lastSerial = 0;
    FileDescriptor freed{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)}; // a slot came free

    // A slot for `fd`, dropping the oldest connection outside the handler when all are held.
    std::optional<std::uint64_t> admit(int fd) {
        std::lock_guard guard(lock);
        if (held.size() >= std::size_t(maxConnections)) {
            const auto idle =
                std::find_if(held.begin(), held.end(), [](const Slot& s) { return !s.answering; });
            if (idle == held.end()) return std::nullopt;
            ::shutdown(idle->fd, SHUT_RDWR); // its thread wakes, fails and lets go
            held.erase(idle);
        }
        held.push_back({++lastSerial, fd});
        return lastSerial;
    }

    // Marks the connection as inside the handler, or not; false once it has been dropped.
    bool answering(std::uint64_t serial, bool inside) {
        std::lock_guard guard(lock);
        const auto found = std::find_if(held.begin(), held.end(),
                                        [serial](const Slot& s) { return s.serial == serial; });
        if (found == held.end()) return false;
        found->answering = inside;
        return true;
    }

    void release(std::uint64_t serial) {
        {
            std::lock_guard guard(lock);
            held.remove_if([serial](const Slot& s) { return s.serial == serial; });
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(freed.get(), &one, sizeof one);
    }
};

// One connection on its own thread: read the line, answer it, write the reply.
void AgentSocket::serve(const std::shared_ptr<Shared>& shared, int connection,
                        std::uint64_t serial) {
    nameThread("Lumera.AgentCall");
    FileDescriptor owned(connection); // closed only after the slot is let go
    try {
        const auto call = AgentCall::fromLine(readLine(connection, after(callTimeoutSeconds)));
        if (call && shared->answering(serial, true)) {
            const QByteArray reply = shared->handler(*call);
            if (shared->answering(serial, false))
                writeLine(reply, connection, after(connectionTimeoutSeconds));
        }
    } catch (const Failure&) {
        // A bad, dropped or vanished peer costs only its own connection.
    }
    shared->release(serial);
}

namespace {

void drain(int fd) {
    std::uint64_t count;
    [[maybe_unused]] auto got = ::read(fd, &count, sizeof count);
}

} // namespace

AgentSocket::AgentSocket(QString path, Handler handler)
    : path_(std::move(path)), shared_(std::make_shared<Shared>()) {
    shared_->handler = std::move(handler);
}

AgentSocket::~AgentSocket() {
    stop();
}

bool AgentSocket::isListening() const {
    std::lock_guard guard(lock_);
    return listening_ >= 0;
}

void AgentSocket::start() {
    const auto where = address(path_);
    if (!where) throw Failure(Failure::Case::pathTooLong);
    prepareFolder(QFileInfo(path_).path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw Failure::system("socket", errno);
    const QByteArray file = QFile::encodeName(path_);
    ::unlink(file.constData());
    // Owner-only from the moment the file exists, not from a chmod after it.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&where->value), sizeof where->value);
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0) {
        ::close(fd);
        throw Failure::system("bind", bindError);
    }
    ::chmod(file.constData(), 0600);
    if (::listen(fd, backlog) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(file.constData());
        throw Failure::system("listen", error);
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    std::lock_guard guard(lock_);
    listening_ = fd;
    wake_ = wake;
    acceptor_ = std::thread([this, fd, wake] { accepting(fd, wake); });
}

void AgentSocket::accepting(int listening, int wake) {
    nameThread("Lumera.AgentSocket");
    std::shared_ptr<Shared> shared = shared_;
    // A connection accepted while every slot was answering: it is served once one comes free,
    // and until then the listener is left alone, so later ones wait in the backlog.
    int waiting = -1;
    for (;;) {
        if (waiting >= 0)
            if (const std::optional<std::uint64_t> serial = shared->admit(waiting)) {
                spawn(shared, std::exchange(waiting, -1), *serial);
                continue;
            }
        const bool listens = waiting < 0;
        pollfd watched[3] = {
            {wake, POLLIN, 0}, {shared->freed.get(), POLLIN, 0}, {listening, POLLIN, 0}};
        const int timeout = listens || shared->freed.isOpen() ? -1 : 100;
        if (::poll(watched, listens ? 3 : 2, timeout) < 0 && errno != EINTR) break;
        if (watched[0].revents != 0) break;
        if (watched[1].revents != 0) drain(shared->freed.get());
        if (!listens || watched[2].revents == 0) continue;
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            break;
        }
        if (peerIsUs(connection))
            waiting = connection;
        else
            ::close(connection);
    }
    if (waiting >= 0) ::close(waiting);
}

void AgentSocket::spawn(const std::shared_ptr<Shared>& shared, int connection,
                        std::uint64_t serial) {
    // A thread the program waits for as it ends, so none is cut off mid-reply.
    if (!LargeStackThread::tryStart([shared, connection, serial] { serve(shared, connection, serial); })) {
        shared->release(serial);
        ::close(connection);
    }
}

void AgentSocket::stop() {
    int fd;
    int wake;
    std::thread acceptor;
    {
        std::lock_guard guard(lock_);
        fd = std::exchange(listening_, -1);
        wake = std::exchange(wake_, -1);
        acceptor = std::move(acceptor_);
    }
    if (fd < 0) return;
    if (wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }
    ::shutdown(fd, SHUT_RDWR);
    if (acceptor.joinable() && acceptor.get_id() != std::this_thread::get_id()) acceptor.join();
    else if (acceptor.joinable()) acceptor.detach();
    ::close(fd);
    if (wake >= 0) ::close(wake);
    ::unlink(QFile::encodeName(path_).constData());
}

QByteArray AgentSocket::send(const AgentCall& call, const QString& path, int timeout) {
    const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (raw < 0) throw Failure::system("socket", errno);
    FileDescriptor fd(raw);
    const auto where = address(path);
    if (!where) throw Failure(Failure::Case::pathTooLong);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&where->value),
                  sizeof where->value) != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) throw Failure(Failure::Case::notRunning);
        throw Failure::system("connect", errno);
    }
    // Whoever listens must be the user's own application, not someone who took the name.
    if (!peerIsUs(fd.get())) throw Failure::system("peer", EPERM);
    const Deadline deadline = after(timeout);
    writeLine(call.line(), fd.get(), deadline);
    return readLine(fd.get(), deadline);
}

} // namespace lumera
