/*
 * Finds each coding agent's program, asks whether the helper is registered with it, and adds or
 * removes that registration. check() looks up the program, then its state, and writes both into
 * the harness's row; run() wraps a change with the busy flag and checks again afterwards. Row
 * changes go through update() and setRows(), which emit rowsChanged only when something differs.
 * Slow work runs on the WaitingPool with copied values, and the coroutines test a QPointer after
 * waiting, since this object may be gone by then. connect() and disconnect() act on the program
 * stored in the row, so a check has to have found one first.
 */
#include "agents/AgentConnections.h"

#include "Agents/Wire/AgentTools.h"
#include "Platform/AppSupport.h"
#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"
#include "agents/CLIStatus.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrentRun>
#include <filesystem>
#include <unistd.h>

namespace lumera {

AgentConnections::Programs AgentConnections::Programs::system() {
    Programs programs;
    programs.installs = [](AgentHarness harness) { return harness.installs(); };
    programs.state = [](AgentHarness harness, const QString& cli, const QString& helper,
                        const QString& server) {
        return AgentInstall::state(harness, cli, helper, server);
    };
    programs.connect = [](AgentHarness harness, const QString& cli, const QString& helper,
                          const std::optional<QString>& support, const QString& server) {
        AgentInstall::connect(harness, cli, helper, support, server);
    };
    programs.disconnect = [](AgentHarness harness, const QString& cli, const QString& server) {
        AgentInstall::disconnect(harness, cli, server);
    };
    // Writes the clipboard proper; the separate mouse selection that X11 keeps is left alone.
    programs.copy = [](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear(QClipboard::Clipboard);
        clipboard->setText(text, QClipboard::Clipboard);
    };
    programs.overridden = [] { return AppSupport::isOverridden(); };
    programs.support = [] { return AppSupport::directory(); };
    programs.server = AgentTools::serverName();
    return programs;
}

// Built on first use and never deleted, so pointers to it stay good until the program ends. The
// helper is looked for once, here; helper_ does not change afterwards.
AgentConnections& AgentConnections::shared() {
    static AgentConnections* connections = new AgentConnections(CLIStatus::shared(), locateHelper());
    return *connections;
}

AgentConnections::AgentConnections(CLIStatus& status, std::optional<QString> helper,
                                   Programs programs, QObject* parent)
    : QObject(parent), status_(status), helper_(std::move(helper)), programs_(std::move(programs)) {}

// Installed programs sit side by side, so the helper is looked for beside this program.
std::optional<QString> AgentConnections::locateHelper() {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/lumera-mcp");
    // The error_code overload reports a missing or unreadable path through its result instead of
    // throwing, so a failed lookup ends as nullopt.
    std::error_code error;
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
    if (::access(file.c_str(), X_OK) != 0) return std::nullopt;
    return path;
}

// A harness without a row yet gets a default Row, whose checking is true, so it reads as still
// being looked for rather than as missing.
AgentConnections::Row AgentConnections::row(AgentHarness harness) const {
    const auto found = rows_.find(harness.value());
    return found == rows_.end() ? Row() : found->second;
}

// The order of the tests matters: a row still being checked has no cli yet, and would read "Not
// found on this computer" if cli were tested first.
QString AgentConnections::detail(AgentHarness harness) const {
    const Row shown = row(harness);
    if (!helper_) return QStringLiteral("No helper in this build");
    if (shown.checking) return QStringLiteral("Looking on this computer");
    if (!shown.cli) return QStringLiteral("Not found on this computer");
    if (shown.state == AgentInstall::State::elsewhere) return QStringLiteral("Has another copy of Lumera");
    if (shown.cli->version.isEmpty()) return shortPath(*shown.cli);
    return shortPath(*shown.cli) + QStringLiteral(" · ") + shown.cli->version;
}

void AgentConnections::setRows(Rows rows) {
    if (rows == rows_) return;
    rows_ = std::move(rows);
    emit rowsChanged();
}

// Edits a copy of the map and hands it to setRows(), which can then compare old with new. Several
// fields changed in one call give one signal at most.
void AgentConnections::update(AgentHarness harness, const std::function<void(Row&)>& change) {
    Rows next = rows_;
    Row& changed = next.try_emplace(harness.value()).first->second;
    change(changed);
    setRows(std::move(next));
}

// The tasks are dropped on purpose: a QCoro task starts when called and runs on without its Task
// object, so the harnesses are checked side by side.
void AgentConnections::refresh() {
    for (AgentHarness::Value harness : AgentHarness::allCases)
        check(harness);
}

QCoro::Task<std::optional<CLIInstall>> AgentConnections::program(AgentHarness harness) {
    if (programs_.overridden()) co_return std::nullopt;
    // For Claude Code the reader's own choice wins over the search. Otherwise the first program
    // found is taken, and nullopt means there is none.
    if (harness == AgentHarness::claudeCode)
        if (std::optional<CLIInstall> chosen = status_.current()) co_return chosen;
    auto find = programs_.installs;
    auto searching =
        QtConcurrent::run(&WaitingPool::instance(), [find, harness] { return find(harness); });
    const std::vector<CLIInstall> found = co_await owned(this, searching);
    if (found.empty()) co_return std::nullopt;
    co_return found.front();
}

// checking is cleared here but not set again, so a later check leaves the old row on view until
// its answer arrives. busy and problem are left as they are, because run() owns them.
QCoro::Task<> AgentConnections::check(AgentHarness harness) {
    QPointer<AgentConnections> self(this);
    auto finding = program(harness);
    const std::optional<CLIInstall> cli = co_await finding;
    if (!self) co_return;
    // Stays off when there is no program or no helper, as there is then nothing to ask about.
    AgentInstall::State state = AgentInstall::State::off;
    if (cli && helper_) {
        auto ask = programs_.state;
        auto asking = QtConcurrent::run(&WaitingPool::instance(),
            [ask, harness, url = cli->url, helper = *helper_, server = programs_.server] {
                return ask(harness, url, helper, server);
            });
        state = co_await owned(this, asking);
        if (!self) co_return;
    }
    update(harness, [&](Row& row) {
        row.cli = cli;
        row.state = state;
        row.checking = false;
    });
}

QCoro::Task<> AgentConnections::run(AgentHarness harness, std::function<void()> operation) {
    QPointer<AgentConnections> self(this);
    // Set before the work is queued, so the views show the row as busy from the moment of the
    // call.
    update(harness, [](Row& row) { row.busy = true; });
    auto running = QtConcurrent::run(
        &WaitingPool::instance(), [operation = std::move(operation)]() -> std::optional<QString> {
            // Failures leave the worker as text, and an empty optional means success.
            try {
                operation();
                return std::nullopt;
            } catch (const AgentInstall::Failure& failure) {
                return failure.message();
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        });
    const std::optional<QString> failure = co_await owned(this, running);
    if (!self) co_return;
    auto checking = check(harness);
    co_await checking;
    if (!self) co_return;
    // Both fields change together after the new check, so no view sees the row idle with the old
    // state. A success writes nullopt and so clears an earlier problem.
    update(harness, [&failure](Row& row) {
        row.busy = false;
        row.problem = failure;
    });
}

QCoro::Task<> AgentConnections::connect(AgentHarness harness) {
    const std::optional<CLIInstall> cli = row(harness).cli;
    if (!cli || !helper_) co_return;
    const std::optional<QString> support =
        programs_.overridden() ? std::optional<QString>(programs_.support()) : std::nullopt;
    auto add = programs_.connect;
    // Everything the worker needs is copied into the lambda, so it reads no member of this object
    // from the other thread.
    auto running = run(harness, [add, harness, url = cli->url, helper = *helper_, support,
                                 server = programs_.server] { add(harness, url, helper, support, server); });
    co_await running;
}

QCoro::Task<> AgentConnections::disconnect(AgentHarness harness) {
    const std::optional<CLIInstall> cli = row(harness).cli;
    if (!cli) co_return;
    auto remove = programs_.disconnect;
    auto running = run(harness, [remove, harness, url = cli->url, server = programs_.server] {
        remove(harness, url, server);
    });
    co_await running;
}

QCoro::Task<> AgentConnections::connectClaudeCode(CLIInstall install) {
    QPointer<AgentConnections> self(this);
    // Comes before the check, because program() asks status_ for the current choice first.
    status_.use(install.url);
    auto checking = check(AgentHarness::claudeCode);
    co_await checking;
    if (!self) co_return;
    const Row now = row(AgentHarness::claudeCode);
    // A registration that belongs to another copy (elsewhere) also counts as not connected, so it
    // goes through connect() too.
    if (helper_ && now.cli && now.state != AgentInstall::State::connected) {
        auto connecting = connect(AgentHarness::claudeCode);
        co_await connecting;
    }
}

QCoro::Task<> AgentConnections::disconnectClaudeCode() {
    QPointer<AgentConnections> self(this);
    // The registration is removed while the row still holds the program. run() keeps a failure in
    // the row instead of throwing, so the choice is forgotten either way.
    if (row(AgentHarness::claudeCode).state == AgentInstall::State::connected) {
        auto removing = disconnect(AgentHarness::claudeCode);
        co_await removing;
        if (!self) co_return;
    }
    status_.forget();
}

void AgentConnections::copyHelperPath() {
    if (!helper_ || programs_.overridden()) return;
    // The quotes keep a path with spaces in one piece when pasted into a shell: /opt/My
    // Apps/lumera-mcp is copied as "/opt/My Apps/lumera-mcp".
    programs_.copy(u'"' + *helper_ + u'"');
}

} // namespace lumera
