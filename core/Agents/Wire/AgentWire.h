#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace lumera {

// What both programs agree on before a byte crosses the agent socket.
namespace AgentWire {

// The most bytes a line reader gathers before it gives up on a line.
inline constexpr qsizetype maxLine = 8'388'608;
// Longer socket paths in the support folder leave too little room under the 107-byte limit
// of a Unix-domain address; they move to a short name in a private folder.
inline constexpr qsizetype longestSupportSocket = 100;

// "agent.sock" in the support folder; when that is too long, "lumera-<hash>.sock" in
// $XDG_RUNTIME_DIR, the user's own 0700 folder, or in "/tmp/lumera-<uid>" when there is
// none (the server makes that folder 0700 and checks that it is the user's). The hash is
// 64-bit FNV-1a of the standardized support path.
QString socketPath(const QString& support, const QProcessEnvironment& environment);
QString socketPath(const QString& support);

// The folder that holds the short socket names.
QString privateFolder(const QProcessEnvironment& environment);

std::uint64_t fnv1a(QByteArrayView bytes);

// The agent's name as the reader sees it.
QString displayName(const std::optional<QString>& client);

} // namespace AgentWire

} // namespace lumera
