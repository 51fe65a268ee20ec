#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumera {

namespace {

// A hand-over is a few arguments and at most one selection of text.
constexpr qint64 largestRequest = 16 * 1024 * 1024;
constexpr int answerWaitMs = 120000;

bool samePeerUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

QByteArray answerLine(const std::optional<QString>& refusal) {
    QJsonObject answer{{"ok", !refusal.has_value()}};
    if (refusal)
        answer["message"] = *refusal;
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

// Whether something listens on the socket; a socket file that nobody holds refuses at once.
// Plain sockets: this runs before the application, and with it Qt's notifiers, is made.
bool answers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof(address.sun_path))) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return connected;
}

} // namespace

SingleInstance::SingleInstance(const QString& supportFolder, QObject* parent)
    : QObject(parent), supportFolder(supportFolder) {
    QDir().mkpath(supportFolder);
    const QByteArray path = QFile::encodeName(QDir(supportFolder).filePath(QString::fromLatin1(lockFileName)));
    int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // What another program left in the lock's place (a folder, a file we may not write) is
    // locked as it is: flock needs neither writing nor a regular file, and leaves it as it was.
    if (descriptor < 0)
        descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // flock ends with the process, however it ends, so a crash leaves no stale lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return;
    }
    // A lock free while the socket answers: the running instance's lock file was replaced
    // under it. It stays the running one.
    if (answers(socketPath(supportFolder))) {
        ::close(descriptor);
        return;
    }
    lockDescriptor = descriptor;
}

SingleInstance::~SingleInstance() {
    if (server) {
        server->close();
        QLocalServer::removeServer(socketPath(supportFolder));
    }
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
}

QString SingleInstance::socketPath(const QString& supportFolder) {
    // Socket paths are short (108 bytes): a digest of the folder in the runtime folder.
    const QByteArray digest =
        QCryptographicHash::hash(QDir(supportFolder).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = QDir::isAbsolutePath(runtime) && QDir(runtime).exists() ? runtime : supportFolder;
    return QDir(folder).filePath(QStringLiteral("lumera-") + QString::fromLatin1(digest) + QStringLiteral(".sock"));
}

bool SingleInstance::listen(Handler onRequest) {
    if (!isFirst())
        return false;
    handler = std::move(onRequest);
    const QString path = socketPath(supportFolder);
    QLocalServer::removeServer(path); // we hold the lock: any socket left there is stale
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        return false;
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            if (!samePeerUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            serve(socket);
        }
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > largestRequest) {
            socket->abort();
            return;
        }
        if (!socket->canReadLine())
            return;
        const auto request = HandOverRequest::decode(socket->readLine(largestRequest));
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        QPointer<QLocalSocket> guarded(socket);
        auto answer = [guarded](const std::optional<QString>& refusal) {
            if (!guarded)
                return;
            guarded->write(answerLine(refusal));
            guarded->flush();
            guarded->disconnectFromServer();
        };
        if (!request || !handler) {
            answer(QStringLiteral("Lumera could not read that"));
            return;
        }
        handler(*request, answer);
    });
}

std::optional<std::optional<QString>> SingleInstance::handOver(const QString& supportFolder, const Request& request,
                                                               std::chrono::milliseconds wait) {
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath(supportFolder));
        if (socket.waitForConnected(1000))
            break;
        socket.abort();
        if (clock.elapsed() >= wait.count())
            return std::nullopt;
        QThread::msleep(100); // the running instance may still be starting
    }
    socket.write(request.encode());
    if (!socket.waitForBytesWritten(5000))
        return std::nullopt;
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!socket.waitForReadyRead(answerWaitMs))
            return std::nullopt;
        line += socket.readAll();
    }
    const QJsonObject answer = QJsonDocument::fromJson(line.trimmed()).object();
    if (answer.value("ok").toBool())
        return std::optional<QString>();
    return std::optional<QString>(answer.value("message").toString());
}

} // namespace lumera
