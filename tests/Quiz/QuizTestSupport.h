#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumera::QuizTest {

// A small executable shell script at `path`.
inline QString writeProgram(const QString& path, const QString& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real outside programs that scripts/setup --tests installs.
inline QString peersFolder() {
    return QStringLiteral(LUMERA_FIXTURES_DIR "/../../third_party_assets/peers/node_modules");
}
inline QString realClaude() {
    return QDir::cleanPath(peersFolder() + QStringLiteral("/.bin/claude"));
}

// A socket connected to 127.0.0.1:port, or -1.
inline int connectToLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// One reply of the scripted server, or a connection dropped without one.
struct Step {
    int status = 200;
    QByteArray headers; // extra header lines, each ending "\r\n"
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool drop = false;
};

// An HTTP server on 127.0.0.1 that answers each connection with the next step and keeps
// what it was sent.
class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<Step> steps) : steps(steps.begin(), steps.end()) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
        for (std::thread& answering : answers)
            answering.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    std::vector<QByteArray> received() {
        std::lock_guard lock(mutex);
        return requests;
    }

private:
    // Each connection is answered on a thread of its own, so a slow step holds up no other.
    void serve() {
        while (!stopping) {
            int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            answers.emplace_back([this, connection] { answer(connection); });
        }
    }

    void answer(int connection) {
        QByteArray request = readRequest(connection);
        Step step;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (!steps.empty()) {
                step = steps.front();
                steps.pop_front();
            }
        }
        std::this_thread::sleep_for(step.delay);
        if (!step.drop) {
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(step.status) +
                               " X\r\nContent-Length: " + QByteArray::number(step.body.size()) +
                               "\r\nConnection: close\r\n" + step.headers + "\r\n" + step.body;
            ::send(connection, reply.constData(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(connection);
    }

    static QByteArray readRequest(int connection) {
        QByteArray data;
        char buffer[65536];
        while (true) {
            qsizetype end = data.indexOf("\r\n\r\n");
            if (end >= 0) {
                qsizetype length = 0;
                for (const QByteArray& line : data.left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                if (data.size() >= end + 4 + length) return data;
            }
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return data;
            data.append(buffer, n);
        }
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::deque<Step> steps;
    std::vector<QByteArray> requests;
    std::vector<std::thread> answers; // touched by the accepting thread only, then joined
    std::thread thread;
};

} // namespace lumera::QuizTest
