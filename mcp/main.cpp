// lumera-mcp: the MCP server that coding agents start. It answers the protocol's
// housekeeping itself and relays every tool call over the agent socket to the running
// application, starting it when nothing listens. Standard output carries JSON-RPC replies
// only, one per line.

#include "Agents/Wire/AgentSocket.h"
#include "Agents/Wire/AgentTools.h"
#include "Agents/Wire/AgentWire.h"
#include "Platform/AppSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace lumera {
namespace {

using Clock = std::chrono::steady_clock;

// Relay timing: how long a stopped application gets to start listening, the pause between
// attempts, and how long one attempt waits for its answer.
constexpr auto notRunningDeadline = std::chrono::seconds(10);
constexpr auto retryPause = std::chrono::milliseconds(250);
constexpr int replyTimeoutSeconds = 120;
// Bytes read from standard input at a time.
constexpr qsizetype inputChunk = 65'536;

void say(const QByteArray& bytes) {
    const QByteArray line = bytes + '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, line.constData() + written,
                                      std::size_t(line.size() - written));
        if (count < 0) {
            if (errno == EINTR) continue;
            std::exit(EXIT_SUCCESS); // the agent has gone
        }
        written += count;
    }
}

// The program its desktop entry starts: the first word of the entry's Exec line, unquoted,
// found on PATH when it is a bare name; empty without an entry.
QString desktopEntryProgram() {
    QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QStringLiteral("lumera.desktop")));
    if (entry.fileName().isEmpty() || !entry.open(QIODevice::ReadOnly)) return {};
    bool inEntry = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(u'[')) inEntry = line == QLatin1String("[Desktop Entry]");
        if (!inEntry || !line.startsWith(QLatin1String("Exec="))) continue;
        const QString exec = line.mid(5).trimmed();
        const QString first = exec.startsWith(u'"') ? exec.mid(1).section(u'"', 0, 0) : exec.section(u' ', 0, 0);
        return first.contains(u'/') ? first : QStandardPaths::findExecutable(first);
    }
    return {};
}

// The application to start: the one installed beside this program (a build, or an install
// that keeps both together), else the one on PATH, else the one its desktop entry names.
QByteArray applicationProgram() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString beside = QFileInfo(self).path() + QStringLiteral("/lumera");
    if (QFileInfo(beside).isExecutable()) return QFile::encodeName(beside);
    if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("lumera")); !onPath.isEmpty())
        return QFile::encodeName(onPath);
    return QFile::encodeName(desktopEntryProgram());
}

// The application, started in a session of its own with nothing of ours (its output must
// never reach the agent's pipe) and in the background, so the agent's window keeps the
// focus. The launch is not waited for; SIGCHLD is ignored, so it leaves no zombie.
void launchApplication() {
    const QByteArray program = applicationProgram();
    if (program.isEmpty()) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    char background[] = "--background";
    char* arguments[] = {const_cast<char*>(program.constData()), background, nullptr};
    pid_t child = 0;
    ::posix_spawn(&child, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

struct Bridge {
    std::optional<QString> cwd;
    std::optional<QString> client;

    QByteArray forward(const QByteArray& line, const RpcID& id) {
        const QString path = AgentWire::socketPath(AppSupport::directory());
        const AgentCall call(cwd, client, line);
        const auto deadline = Clock::now() + notRunningDeadline;
        bool launched = false;
        for (;;) {
            try {
                return AgentSocket::send(call, path, replyTimeoutSeconds);
            } catch (const AgentSocket::Failure& failure) {
                if (failure.which != AgentSocket::Failure::Case::notRunning)
                    return MCPMessage::toolResult(
                        QStringLiteral("Lumera could not be reached: ") + failure.text(), true, id);
                if (Clock::now() >= deadline)
                    return MCPMessage::toolResult(
                        QStringLiteral("Lumera is not running. Open it, then ask again."), true, id);
                if (!launched) launchApplication();
                launched = true;
                std::this_thread::sleep_for(retryPause);
            }
        }
    }

    void handle(const QByteArray& line) {
        if (line.isEmpty()) return;
        if (auto name = AgentTools::clientName(line)) client = name;
        const AgentTools::Local local = AgentTools::local(line);
        if (const auto* reply = std::get_if<AgentTools::Reply>(&local)) say(reply->bytes);
        if (const auto* call = std::get_if<AgentTools::Call>(&local)) say(forward(line, call->id));
    }
};

// Lines from standard input, one at a time. A line past the socket's limit could never be
// relayed, so it is dropped whole and answered as unreadable.
class LineReader {
public:
    // False at the end of input.
    bool next(QByteArray& line, bool& oversized) {
        line.clear();
        oversized = false;
        for (;;) {
            const qsizetype end = pending_.indexOf('\n', scanned_);
            if (end >= 0) {
                if (!oversized) line = pending_.first(end);
                pending_.remove(0, end + 1);
                scanned_ = 0;
                if (line.endsWith('\r')) line.chop(1);
                return true;
            }
            if (pending_.size() > AgentWire::maxLine) {
                oversized = true;
                pending_.clear();
            }
            scanned_ = pending_.size();
            if (!fill()) {
                if (pending_.isEmpty() && !oversized) return false;
                line = oversized ? QByteArray() : pending_;
                pending_.clear();
                if (line.endsWith('\r')) line.chop(1);
                return true;
            }
        }
    }

private:
    bool fill() {
        char buffer[inputChunk];
        for (;;) {
            const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            pending_.append(buffer, count);
            return true;
        }
    }

    QByteArray pending_;
    qsizetype scanned_ = 0;
};

QString workingFolder() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return {};
    return QFile::decodeName(buffer);
}

} // namespace
} // namespace lumera

int main() {
    using namespace lumera;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGCHLD, SIG_IGN);
    Bridge bridge;
    if (const QString cwd = workingFolder(); !cwd.isEmpty()) bridge.cwd = cwd;
    LineReader reader;
    QByteArray raw;
    bool oversized = false;
    while (reader.next(raw, oversized)) {
        if (oversized) {
            say(MCPMessage::failure(-32700, QStringLiteral("Parse error"), std::nullopt));
            continue;
        }
        bridge.handle(JsonLine::repaired(raw));
    }
    return EXIT_SUCCESS;
}
