#pragma once

#include "Agents/AgentHarness.h"
#include "Platform/Error.h"

#include <QString>
#include <optional>

namespace lumera {

// Asks an agent's program whether lumera-mcp is registered, registers it and removes it,
// always through the program's own "mcp" command. Blocking: callers run these off the main
// thread. Each run gets the program's clean environment, its private working folder, no
// input and 30 seconds.
namespace AgentInstall {

enum class State { connected, elsewhere, off };

// The agent's name and its first line of complaint, or "status N".
class Failure : public Error {
public:
    explicit Failure(const QString& message) : Error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline constexpr Subprocess::Seconds timeout{30.0};

// Never fails: a program that is missing, broken, slow or refuses gives `off`.
State state(AgentHarness harness, const QString& cli, const QString& helper, const QString& server,
            const CancelToken& cancel = CancelToken());
// Replaces any registration of the server name; throws Failure or the run's error.
void connect(AgentHarness harness, const QString& cli, const QString& helper,
             const std::optional<QString>& support, const QString& server,
             const CancelToken& cancel = CancelToken());
void disconnect(AgentHarness harness, const QString& cli, const QString& server,
                const CancelToken& cancel = CancelToken());

// The failure a finished run stands for, or none for status 0.
std::optional<Failure> check(AgentHarness harness, const Subprocess::Output& output);

} // namespace AgentInstall

} // namespace lumera
