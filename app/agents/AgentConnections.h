#pragma once

#include "Agents/AgentHarness.h"
#include "Agents/AgentInstall.h"
#include "Quiz/CLIInstall.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace lumera {

class CLIStatus;

// For each coding agent's program: whether it is installed here and whether lumera-mcp is
// registered with it; registers and removes the helper on the reader's word, one harness at
// a time. Main thread only; the programs run off it.
class AgentConnections : public QObject {
    Q_OBJECT

public:
    struct Row {
        std::optional<CLIInstall> cli;
        AgentInstall::State state = AgentInstall::State::off;
        bool checking = true;
        bool busy = false;
        std::optional<QString> problem;

        friend bool operator==(const Row&, const Row&) = default;
    };
    using Rows = std::map<AgentHarness::Value, Row>;

    // What the connections ask of the system; tests put their own in. All but `copy` run
    // off the main thread.
    struct Programs {
        std::function<std::vector<CLIInstall>(AgentHarness)> installs;
        std::function<AgentInstall::State(AgentHarness, const QString& cli, const QString& helper,
                                          const QString& server)>
            state;
        std::function<void(AgentHarness, const QString& cli, const QString& helper,
                           const std::optional<QString>& support, const QString& server)>
            connect;
        std::function<void(AgentHarness, const QString& cli, const QString& server)> disconnect;
        std::function<void(const QString&)> copy;
        // Whether the support folder is the override tests and debug runs use, and its path.
        std::function<bool()> overridden;
        std::function<QString()> support;
        QString server;

        static Programs system();
    };

    static AgentConnections& shared();
    AgentConnections(CLIStatus& status, std::optional<QString> helper,
                     Programs programs = Programs::system(), QObject* parent = nullptr);

    const Rows& rows() const { return rows_; }
    Row row(AgentHarness harness) const;
    const std::optional<QString>& helper() const { return helper_; }
    QString detail(AgentHarness harness) const;

    // The helper beside this program, when it is there and may be run.
    static std::optional<QString> locateHelper();

    // Checks every harness again; returns at once.
    void refresh();
    QCoro::Task<> check(AgentHarness harness);
    QCoro::Task<> connect(AgentHarness harness);
    QCoro::Task<> disconnect(AgentHarness harness);
    QCoro::Task<> connectClaudeCode(CLIInstall install);
    QCoro::Task<> disconnectClaudeCode();
    void copyHelperPath();

signals:
    void rowsChanged();

private:
    QCoro::Task<std::optional<CLIInstall>> program(AgentHarness harness);
    // Runs a registration or removal with the row busy meanwhile; its failure becomes the
    // row's problem once the harness was checked again.
    QCoro::Task<> run(AgentHarness harness, std::function<void()> operation);
    void setRows(Rows rows);
    void update(AgentHarness harness, const std::function<void(Row&)>& change);

    CLIStatus& status_;
    std::optional<QString> helper_;
    Programs programs_;
    Rows rows_;
};

} // namespace lumera
