#pragma once

#include "agents/AgentConnections.h"
#include "agents/CLIStatus.h"

#include <QUrl>
#include <QWidget>
#include <functional>

namespace lumera {

// The small controls at the end of the agent rows. Each shows one of a few states read from
// the shared models and starts the matching model operation when pressed; the models'
// changes redraw them.

// "Connected" after a small dot, in the colour of things that are done.
class ConnectedMark : public QWidget {
    Q_OBJECT
public:
    explicit ConnectedMark(QWidget* parent = nullptr);
};

// Find, choose, connect, switch and disconnect the claude program.
class ClaudeCodeControl : public QWidget {
    Q_OBJECT
public:
    enum class State { connected, busy, connect, install, searching };
    static State state(bool current, bool busy, bool anyInstall, bool checking);
    // The options menu's items: "Use …" for each other program, then the fixed ones.
    static QStringList menuItems(const std::vector<CLIInstall>& installs, const std::optional<CLIInstall>& current);

    ClaudeCodeControl(CLIStatus& status, AgentConnections& agents, QWidget* parent = nullptr);
    State shown() const { return showing; }
    // What opens the install guide in a browser, false when none opened; tests put their own in.
    static void setPageOpener(std::function<bool(const QUrl&)> open);

signals:
    // "How to install" found no browser to show the guide.
    void installPageFailed();

private:
    void follow();
    void openMenu(QWidget* anchor);

    CLIStatus& status;
    AgentConnections& agents;
    State showing = State::searching;
    QWidget* content = nullptr;
};

// Whether Claude Code may send pages here: the helper registered with it or not.
class PagesToggle : public QWidget {
    Q_OBJECT
public:
    explicit PagesToggle(AgentConnections& agents, QWidget* parent = nullptr);

private:
    void follow();
    AgentConnections& agents;
    QWidget* content = nullptr;
    bool showingBusy = false;
};

// Connect or disconnect the helper with another agent program.
class AgentControl : public QWidget {
    Q_OBJECT
public:
    enum class State { busy, none, connect, connected };
    static State state(const AgentConnections::Row& row, bool helper);

    AgentControl(AgentConnections& agents, AgentHarness harness, QWidget* parent = nullptr);
    State shown() const { return showing; }

private:
    void follow();
    AgentConnections& agents;
    AgentHarness harness;
    State showing = State::none;
    QWidget* content = nullptr;
};

} // namespace lumera
