/*
 * Checks how AgentConnections looks for agent programs, registers the helper with them and removes
 * it again, with lambdas answering from tables in the fixture. A test sets the tables and flags,
 * awaits a coroutine through wait(), which keeps the Qt event loop turning, and then reads the
 * row, its detail text or the log in `done`. CLIStatus shares the table of Claude Code installs
 * and holds the chosen program, so some tests check its path as well.
 */
#include "agents/AgentConnections.h"
#include "agents/CLIStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace lumera {
namespace {

using State = AgentInstall::State;

// The condition is evaluated once more after the loop, so one that became true during the last
// round of events still counts.
bool settle(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Drops the task's result and just waits for its end. It returns void because ASSERT_TRUE needs
// that; a timeout therefore leaves this function but not the test that called it.
template <class T> void wait(QCoro::Task<T> task) {
    bool done = false;
    // The task comes in as a parameter so that it lives in the coroutine frame. A capture would
    // belong to the temporary lambda, which is gone after this statement.
    [](QCoro::Task<T> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(std::move(task), done);
    ASSERT_TRUE(settle([&] { return done; }));
}

// Agent programs that answer from the case's tables and keep what they were asked to do.
class AgentConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The chosen program's path is kept in QSettings under CLIStatus::pathKey, so one left by
        // an earlier test would otherwise show up in the next.
        QSettings().clear();
        claude = program("claude");
        codex = program("codex");
        installed = {{AgentHarness::claudeCode, {{claude, "2.1.3"}}},
                     {AgentHarness::codex, {{codex, "0.40.0"}}}};
        // A harness without an entry gets an empty list, which means not installed.
        programs.installs = [this](AgentHarness harness) {
            std::lock_guard lock(mutex);
            return installed[harness.value()];
        };
        programs.state = [this](AgentHarness harness, const QString&, const QString& helper,
                                const QString& server) {
            std::lock_guard lock(mutex);
            // Counted so that a test can prove that no program was asked at all.
            ++asked;
            EXPECT_EQ(server, "lumera-test");
            EXPECT_EQ(helper, helperPath);
            // A harness that was never registered reads as off, the same as one that was removed.
            const auto found = registered.find(harness.value());
            return found == registered.end() ? State::off : found->second;
        };
        programs.connect = [this](AgentHarness harness, const QString& cli, const QString&,
                                  const std::optional<QString>& support, const QString&) {
            std::lock_guard lock(mutex);
            // Logged before the refusal below, so a refused request appears in `done` too. "-"
            // stands for no support folder.
            done.push_back("add " + harness.rawValue() + " " + cli + " " + support.value_or("-"));
            // Thrown before the table is written, so a refused registration leaves the earlier
            // state in place.
            if (refuse) throw AgentInstall::Failure(harness.name() + ": no room");
            registered[harness.value()] = State::connected;
        };
        programs.disconnect = [this](AgentHarness harness, const QString& cli, const QString&) {
            std::lock_guard lock(mutex);
            done.push_back("remove " + harness.rawValue() + " " + cli);
            registered[harness.value()] = State::off;
        };
        programs.copy = [this](const QString& text) { copied = text; };
        programs.overridden = [this] { return overridden; };
        programs.support = [] { return QStringLiteral("/scratch/support"); };
        programs.server = "lumera-test";

        CLIStatus::Programs found;
        found.installs = [this](const CancelToken&) {
            std::lock_guard lock(mutex);
            return installed[AgentHarness::claudeCode];
        };
        found.account = [](const QString&, const CancelToken&) -> ClaudeCode::Account {
            throw std::runtime_error("not asked here");
        };
        status = std::make_unique<CLIStatus>(found);
    }

    QString program(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The lambdas read the fixture through `this`, so tables and flags changed after this call
    // still take effect.
    std::unique_ptr<AgentConnections> make(std::optional<QString> helper) {
        return std::make_unique<AgentConnections>(*status, std::move(helper), programs);
    }

    void checked(AgentConnections& agents) {
        for (AgentHarness::Value harness : AgentHarness::allCases)
            wait(agents.check(harness));
    }

    QTemporaryDir folder;
    QString claude, codex;
    const QString helperPath = "/opt/lumera/lumera-mcp";
    std::mutex mutex;
    std::map<AgentHarness::Value, std::vector<CLIInstall>> installed;
    std::map<AgentHarness::Value, State> registered;
    std::vector<QString> done;
    int asked = 0;
    bool refuse = false;
    bool overridden = false;
    std::optional<QString> copied;
    AgentConnections::Programs programs;
    // Declared last and so destroyed first, while the mutex and tables that its lambda uses still
    // exist.
    std::unique_ptr<CLIStatus> status;
};

TEST_F(AgentConnectionsTest, RowsSayWhatWasFound) {
    registered[AgentHarness::codex] = State::elsewhere;
    auto agents = make(helperPath);
    // Before the first check has ended, a row says that it is looking rather than that nothing was
    // found.
    EXPECT_EQ(agents->detail(AgentHarness::claudeCode), "Looking on this computer");
    EXPECT_TRUE(agents->row(AgentHarness::codex).checking);
    checked(*agents);
    EXPECT_EQ(agents->detail(AgentHarness::claudeCode), shortPath({claude, ""}) + " · 2.1.3");
    EXPECT_EQ(agents->detail(AgentHarness::codex), "Has another copy of Lumera");

    // The tables change under a living object, and its rows follow at the next check.
    installed[AgentHarness::codex] = {{codex, ""}};
    installed[AgentHarness::claudeCode] = {};
    registered[AgentHarness::codex] = State::connected;
    checked(*agents);
    EXPECT_EQ(agents->detail(AgentHarness::codex), shortPath({codex, ""}));
    EXPECT_EQ(agents->detail(AgentHarness::claudeCode), "Not found on this computer");
    EXPECT_EQ(agents->row(AgentHarness::codex).state, State::connected);

    // The support folder override stands for a test run: no program is looked for.
    overridden = true;
    checked(*agents);
    EXPECT_EQ(agents->detail(AgentHarness::codex), "Not found on this computer");
}

TEST_F(AgentConnectionsTest, ABuildWithoutTheHelperAsksNothingAndDoesNothing) {
    auto agents = make(std::nullopt);
    checked(*agents);
    for (AgentHarness::Value harness : AgentHarness::allCases) {
        EXPECT_EQ(agents->detail(harness), "No helper in this build");
        EXPECT_EQ(agents->row(harness).state, State::off);
    }
    EXPECT_EQ(asked, 0);
    // connect() and copyHelperPath() are called directly, so the missing helper has to stop them
    // as well as check().
    wait(agents->connect(AgentHarness::codex));
    agents->copyHelperPath();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(copied, std::nullopt);
}

TEST_F(AgentConnectionsTest, AFailedRegistrationStaysUntilTheNextOneEnds) {
    auto agents = make(helperPath);
    checked(*agents);
    refuse = true;
    std::vector<bool> busy;
    // Records the busy flag at each change of the rows: the first signal must come with it set and
    // the last with it cleared, even though the registration fails.
    QObject::connect(agents.get(), &AgentConnections::rowsChanged,
                     [&] { busy.push_back(agents->row(AgentHarness::codex).busy); });
    wait(agents->connect(AgentHarness::codex));
    EXPECT_EQ(busy.front(), true);
    EXPECT_EQ(busy.back(), false);
    EXPECT_EQ(agents->row(AgentHarness::codex).problem, "Codex: no room");
    EXPECT_EQ(agents->row(AgentHarness::codex).state, State::off);

    // A check in between must not wipe the message; a later registration that succeeds does.
    checked(*agents);
    EXPECT_EQ(agents->row(AgentHarness::codex).problem, "Codex: no room");

    refuse = false;
    overridden = true;
    // Overridden, the program is not looked for, so only the row's known program is used.
    wait(agents->connect(AgentHarness::codex));
    // Overridden, the support folder is handed to the registration. Without the override the entry
    // ends in "-", as in the Claude Code test below.
    EXPECT_EQ(done.back(), "add codex " + codex + " /scratch/support");
    EXPECT_EQ(agents->row(AgentHarness::codex).problem, std::nullopt);
}

TEST_F(AgentConnectionsTest, ConnectingClaudeCodeRegistersOnlyWhenNeeded) {
    auto agents = make(helperPath);
    registered[AgentHarness::claudeCode] = State::connected;
    // The program is already registered, so this stores the choice and sends no request.
    wait(agents->connectClaudeCode({claude, "2.1.3"}));
    EXPECT_EQ(status->path(), claude);
    EXPECT_TRUE(done.empty());

    const QString other = program("claude-other");
    // A registration that belongs to another copy is replaced, through the newly chosen program.
    registered[AgentHarness::claudeCode] = State::elsewhere;
    wait(agents->connectClaudeCode({other, "2.2.0"}));
    EXPECT_EQ(done, std::vector<QString>{"add claudeCode " + other + " -"});
    EXPECT_EQ(agents->row(AgentHarness::claudeCode).state, State::connected);
    EXPECT_EQ(agents->row(AgentHarness::claudeCode).cli->url, other);

    // Removal goes through the chosen program, and then both the choice and its stored setting are
    // forgotten.
    wait(agents->disconnectClaudeCode());
    EXPECT_EQ(done.back(), "remove claudeCode " + other);
    EXPECT_EQ(status->path(), std::nullopt);
    EXPECT_FALSE(QSettings().contains(CLIStatus::pathKey));

    // Not registered: disconnecting only forgets the chosen program.
    status->use(claude);
    checked(*agents);
    registered[AgentHarness::claudeCode] = State::off;
    checked(*agents);
    // Counted after the checks, so an equal size later shows that this disconnect sent no removal.
    const std::size_t before = done.size();
    wait(agents->disconnectClaudeCode());
    EXPECT_EQ(done.size(), before);
    EXPECT_EQ(status->path(), std::nullopt);
}

TEST_F(AgentConnectionsTest, TheHelperPathIsCopiedQuoted) {
    auto agents = make(helperPath);
    agents->copyHelperPath();
    // The quotes keep a path with spaces together when it is pasted into a shell.
    EXPECT_EQ(copied, "\"/opt/lumera/lumera-mcp\"");
    // Emptied so that the earlier copy cannot be taken for a new one.
    copied.reset();
    overridden = true;
    agents->copyHelperPath();
    EXPECT_EQ(copied, std::nullopt);
}

} // namespace
} // namespace lumera
