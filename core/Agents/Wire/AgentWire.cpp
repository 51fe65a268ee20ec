/*
 * Works out the socket path that both programs must reach separately, and the agent name shown to
 * the reader. The path depends only on the support folder, the environment and the user id, so
 * both sides need the same ones to meet.
 */
#include "Agents/Wire/AgentWire.h"

#include "Platform/FolderPath.h"

#include <QDir>
#include <unistd.h>

namespace lumera::AgentWire {

QString privateFolder(const QProcessEnvironment& environment) {
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // A relative XDG_RUNTIME_DIR is passed over like an empty one, as it would depend on each
    // program's working directory.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) return QDir::cleanPath(runtime);
    return QStringLiteral("/tmp/lumera-%1").arg(::getuid());
}

std::uint64_t fnv1a(QByteArrayView bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char byte : bytes) {
        // The cast stops a signed char from extending: byte 0xE9 must change only the low eight
        // bits.
        hash ^= std::uint8_t(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

QString socketPath(const QString& support, const QProcessEnvironment& environment) {
    QString folder = support;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QString candidate = folder + QStringLiteral("/agent.sock");
    // Counted in UTF-8 bytes, not characters: "/agent.sock" takes 11, so a folder of 89 bytes
    // stays and one of 90 moves.
    if (candidate.toUtf8().size() <= longestSupportSocket) return candidate;
    const std::uint64_t hash = fnv1a(FolderPath::standardized(support).toUtf8());
    return privateFolder(environment) + QStringLiteral("/lumera-") + QString::number(hash, 16) +
           QStringLiteral(".sock");
}

QString socketPath(const QString& support) {
    return socketPath(support, QProcessEnvironment::systemEnvironment());
}

QString displayName(const std::optional<QString>& client) {
    const QString name = client.value_or(QString()).trimmed();
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("claude"))) return QStringLiteral("Claude Code");
    if (lower.contains(QLatin1String("codex"))) return QStringLiteral("Codex");
    if (lower.contains(QLatin1String("cursor"))) return QStringLiteral("Cursor");
    if (!name.isEmpty()) return name;
    return QStringLiteral("An agent");
}

} // namespace lumera::AgentWire
