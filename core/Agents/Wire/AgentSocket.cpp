#include "Agents/Wire/AgentSocket.h"

#include "Agents/Wire/AgentWire.h"
#include "Platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    std::strncpy(cut, name, 15);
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

struct AgentSocket::Shared {
    Handler handler;
    std::atomic<int> active{0};
};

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
    for (;;) {
        pollfd watched[2] = {{listening, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(watched, wake >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (wake >= 0 && watched[1].revents != 0) return;
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            return;
        }
        if (!peerIsUs(connection) || shared->active.load() >= maxConnections) {
            ::close(connection);
            continue;
        }
        ++shared->active;
        try {
            std::thread([shared, connection] {
                nameThread("Lumera.AgentCall");
                FileDescriptor owned(connection);
                try {
                    const auto call = AgentCall::fromLine(readLine(connection, after(callTimeoutSeconds)));
                    if (call) writeLine(shared->handler(*call), connection, after(connectionTimeoutSeconds));
                } catch (const Failure&) {
                    // A bad or vanished peer costs only its own connection.
                }
                --shared->active;
            }).detach();
        } catch (const std::system_error&) {
            ::close(connection);
            --shared->active;
        }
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
