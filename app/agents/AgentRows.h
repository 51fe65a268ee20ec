#pragma once

#include "Quiz/ClaudeCode.h"

#include <QElapsedTimer>
#include <array>
#include <QWidget>
#include <optional>

namespace lumera {

class AgentConnections;
class CLIStatus;
class Preferences;
class SettingsGroup;
class SettingsRow;
class StyledLabel;

// When the agent rows look for programs again. Each look runs a login shell and the
// programs themselves, so coming back to the window asks again only after a while.
class RefreshGate {
public:
    static constexpr qint64 appearGap = 2000;      // ms between looks when the rows show
    static constexpr qint64 activationGap = 30000; // ms between looks on coming back
    // Whether to look now, `sinceLast` ms after the last look (none before the first).
    static bool shouldRefresh(std::optional<qint64> sinceLast, bool activation);
};

// The Agents tab: the Claude Code block (header, model, Read with AI, Send pages here), the
// sentence on what is sent, and the other agents (Codex, any MCP client).
class AgentRows : public QWidget {
    Q_OBJECT
public:
    explicit AgentRows(QWidget* parent = nullptr);
    AgentRows(CLIStatus& status, AgentConnections& agents, Preferences& preferences, QWidget* parent = nullptr);

    static QString sentence(bool found, bool readWithClaude, std::optional<ModelTerms> terms);
    static QStringList headerLines(const QString& summary, bool found, const std::optional<QString>& account);
    // The line under the header: not signed in, or no browser for the install guide.
    static std::optional<QString> headerFailure(bool found, std::optional<bool> signedIn, bool installPageFailed = false);

    // Looks for the programs again unless it looked a moment ago.
    void refresh(bool activation);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    CLIStatus& status;
    AgentConnections& agents;
    Preferences& preferences;
    QWidget* header;
    std::array<StyledLabel*, 2> headerLineLabels{};
    StyledLabel* headerFailureLabel;
    bool installPageFailed = false;
    SettingsRow* model;
    SettingsRow* reading;
    SettingsRow* pages;
    StyledLabel* explanation;
    SettingsRow* codex;
    static QElapsedTimer lastRefresh;
};

} // namespace lumera
