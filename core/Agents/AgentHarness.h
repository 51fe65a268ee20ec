#pragma once

#include "Platform/CancelToken.h"
#include "Quiz/CLIInstall.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace lumera {

// The coding agents whose command-line programs can register lumera-mcp: their names, where
// their programs usually live, and the argument lists of "mcp add/get/remove".
class AgentHarness {
public:
    enum Value { claudeCode, codex };
    static constexpr std::array<Value, 2> allCases{claudeCode, codex};

    constexpr AgentHarness(Value value) : value_(value) {}
    // Exactly "claudeCode" or "codex".
    static std::optional<AgentHarness> fromRawValue(const QString& text);

    Value value() const { return value_; }
    QString id() const { return rawValue(); }
    QString rawValue() const;
    QString name() const;    // "Claude Code", "Codex"
    QString program() const; // "claude", "codex"
    QStringList knownPaths(const QString& home) const;

    // Installed copies of the program, newest first. Blocking.
    std::vector<CLIInstall> installs(const CancelToken& cancel = CancelToken()) const;

    QStringList add(const QString& helper, const std::optional<QString>& support,
                    const QString& server) const;
    QStringList get(const QString& server) const;
    QStringList remove(const QString& server) const;
    // The add command as one line for the reader to paste into a shell; every word that the
    // shell would read differently is single-quoted.
    QString commandLine(const QString& helper, const QString& server) const;

    friend bool operator==(AgentHarness, AgentHarness) = default;

private:
    Value value_;
};

// A word as a POSIX shell reads it back unchanged.
QString shellQuoted(const QString& word);

} // namespace lumera
