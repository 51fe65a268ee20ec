/*
 * Checks how the helper program is registered with the two agent programs, from pure values up to
 * real processes. Argument lists and the pasteable command line come first, then how a finished
 * command's status and output become a message. After that, state, connect and disconnect run
 * against a shell script that keeps one registration in a file, and last against the installed
 * programs in a temporary home. The script's log lets a test assert which subcommands ran and in
 * what order, as well as the state they left behind.
 */
#include "Agents/AgentInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using AgentInstall::State;

// The lists go to a process without a shell, so a helper or folder with a space stays one element
// and carries no quotes. Both forms put "--" just before the helper, which keeps it from being
// read as an option. They differ in that Claude Code takes a user scope and "-e", Codex no scope
// and "--env".
TEST(AgentHarness, ArgumentListsKeepEachWordWhole) {
    const QString helper = QStringLiteral("/opt/My Apps/lumera-mcp");
    const AgentHarness claude(AgentHarness::claudeCode);
    const AgentHarness codex(AgentHarness::codex);
    EXPECT_EQ(claude.add(helper, std::nullopt, QStringLiteral("lumera")),
              (QStringList{"mcp", "add", "--scope", "user", "lumera", "--", helper}));
    EXPECT_EQ(claude.add(helper, QStringLiteral("/tmp/s d"), QStringLiteral("lumera-dev")),
              (QStringList{"mcp", "add", "--scope", "user", "lumera-dev", "-e",
                           "LUMERA_SUPPORT_DIR=/tmp/s d", "--", helper}));
    EXPECT_EQ(codex.add(helper, QStringLiteral("/s"), QStringLiteral("lumera")),
              (QStringList{"mcp", "add", "lumera", "--env", "LUMERA_SUPPORT_DIR=/s", "--", helper}));
    EXPECT_EQ(claude.remove(QStringLiteral("lumera")),
              (QStringList{"mcp", "remove", "--scope", "user", "lumera"}));
    EXPECT_EQ(codex.remove(QStringLiteral("lumera")), (QStringList{"mcp", "remove", "lumera"}));
    EXPECT_EQ(codex.get(QStringLiteral("lumera")), (QStringList{"mcp", "get", "lumera"}));
    // Raw values match by exact case, so "ClaudeCode" gives nothing.
    EXPECT_FALSE(AgentHarness::fromRawValue(QStringLiteral("ClaudeCode")));
    EXPECT_EQ(AgentHarness::fromRawValue(QStringLiteral("codex")), codex);
}

// Unlike the argument lists, this text passes through a shell. A plain path stays bare, while a
// space or shell character puts the word in single quotes, where $( ) and backticks are not
// expanded. A single quote inside closes the quoting, adds an escaped quote and opens it again, so
// /tmp/it's becomes '/tmp/it'\''s'.
TEST(AgentHarness, CommandLineIsSafeToPaste) {
    const AgentHarness claude(AgentHarness::claudeCode);
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/lumera/lumera-mcp", "claude mcp add --scope user lumera -- /usr/lib/lumera/lumera-mcp"},
        {"/opt/My Apps/lumera-mcp", "claude mcp add --scope user lumera -- '/opt/My Apps/lumera-mcp'"},
        {"/tmp/$(rm -rf ~)/`x`\"q\"", "claude mcp add --scope user lumera -- '/tmp/$(rm -rf ~)/`x`\"q\"'"},
        {"/tmp/it's", "claude mcp add --scope user lumera -- '/tmp/it'\\''s'"},
    };
    for (const auto& [helper, line] : cases)
        EXPECT_EQ(claude.commandLine(QString::fromUtf8(helper), QStringLiteral("lumera")), QString::fromUtf8(line));
    EXPECT_EQ(AgentHarness(AgentHarness::codex).commandLine(QStringLiteral("/a/lumera-mcp"), QStringLiteral("lumera-dev")),
              QStringLiteral("codex mcp add lumera-dev -- /a/lumera-mcp"));
}

TEST(AgentInstallCheck, FirstLineOfComplaintOrStatus) {
    // An empty string stands for "no failure found", so success and complaint can be compared the
    // same way.
    const auto failure = [](AgentHarness harness, int status, const char* out, const char* err) {
        const auto found = AgentInstall::check(harness, {status, out, err});
        return found ? found->message() : QString();
    };
    // Status 0 is success even when something was written to standard error.
    EXPECT_EQ(failure(AgentHarness::claudeCode, 0, "", "warning"), QString());
    // With standard error empty the complaint comes from standard output, and the blank lines
    // before it are skipped.
    EXPECT_EQ(failure(AgentHarness::claudeCode, 1, "\n\nfirst line\nsecond\n", ""),
              QStringLiteral("Claude Code: first line"));
    EXPECT_EQ(failure(AgentHarness::codex, 3, "", ""), QStringLiteral("Codex: status 3"));
    // Standard error wins over standard output. The carriage return is dropped but the two leading
    // spaces stay, which with the one after the colon makes three.
    EXPECT_EQ(failure(AgentHarness::codex, 2, "ignored", "  Error: nope\r\nmore"), QStringLiteral("Codex:   Error: nope"));
}

// A stand-in agent program that keeps one registration in a file and logs its arguments.
struct FakeAgent : ::testing::Test {
    // Declared first because the initialisers below call it, and members are initialised in the
    // order of their declaration.
    QTemporaryDir scratch;
    QString program = scratch.filePath(QStringLiteral("agent"));
    QString log = scratch.filePath(QStringLiteral("log"));
    QString entry = scratch.filePath(QStringLiteral("entry"));

    void SetUp() override {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // $2 is the subcommand because each argument list begins with "mcp". "add" stores its last
        // argument, which is the helper in both agents' forms. "get" without an entry exits with
        // 1, and FAKE_ADD_FAILS makes "add" exit with 4 before it writes anything.
        file.write(QStringLiteral(
                       "#!/bin/sh\n"
                       "echo \"$2\" >> '%1'\n"
                       "case \"$2\" in\n"
                       "  get) [ -f '%2' ] || { echo 'no such server' >&2; exit 1; }; cat '%2' ;;\n"
                       "  remove) rm -f '%2' ;;\n"
                       "  add) [ -n \"$FAKE_ADD_FAILS\" ] && { echo \"$FAKE_ADD_FAILS\" >&2; exit 4; }\n"
                       "       for last; do :; done; echo \"command: $last\" > '%2' ;;\n"
                       "esac\n")
                       .arg(log, entry)
                       .toUtf8());
        // Closed before it is run: the text has to be flushed, and Linux refuses to execute a file
        // that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The subcommands so far, one per line of the log; an empty list when the script has not run
    // yet.
    QStringList calls() {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(FakeAgent, ConnectReplacesAnotherCopysRegistration) {
    const AgentHarness codex(AgentHarness::codex);
    const QString helper = QStringLiteral("/opt/lumera/lumera-mcp");
    EXPECT_EQ(AgentInstall::state(codex, program, helper, QStringLiteral("lumera")), State::off);
    AgentInstall::connect(codex, program, helper, std::nullopt, QStringLiteral("lumera"));
    // The first "get" is the state check above. connect looks for itself, finds nothing to replace
    // and goes straight to "add".
    EXPECT_EQ(calls(), (QStringList{"get", "get", "add"}));
    EXPECT_EQ(AgentInstall::state(codex, program, helper, QStringLiteral("lumera")), State::connected);
    EXPECT_EQ(AgentInstall::state(codex, program, QStringLiteral("/elsewhere/lumera-mcp"), QStringLiteral("lumera")),
              State::elsewhere);
    AgentInstall::connect(codex, program, QStringLiteral("/elsewhere/lumera-mcp"), std::nullopt, QStringLiteral("lumera"));
    // The five calls skipped are get, get, add and the two state checks. An entry naming another
    // helper is removed before the new one is added.
    EXPECT_EQ(calls().mid(5), (QStringList{"get", "remove", "add"}));
    AgentInstall::disconnect(codex, program, QStringLiteral("lumera"));
    EXPECT_EQ(AgentInstall::state(codex, program, helper, QStringLiteral("lumera")), State::off);

    // The script inherits this variable, so its next "add" prints the text to standard error and
    // fails.
    qputenv("FAKE_ADD_FAILS", "Error: config is read-only");
    try {
        AgentInstall::connect(AgentHarness::claudeCode, program, helper, std::nullopt, QStringLiteral("lumera"));
        ADD_FAILURE() << "connect did not fail";
    } catch (const AgentInstall::Failure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Claude Code: Error: config is read-only"));
    }
    qunsetenv("FAKE_ADD_FAILS");
    // A program that does not exist reads as off and does not throw.
    EXPECT_EQ(AgentInstall::state(codex, scratch.filePath(QStringLiteral("missing")), helper,
                                  QStringLiteral("lumera")),
              State::off);
}

// The real programs from npm, each with a home of its own: add, read back, remove.
TEST(RealAgents, RegisterReadBackAndRemove) {
    const QString peers = QStringLiteral(LUMERA_PEERS_DIR "/node_modules/.bin/");
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The agent programs keep their settings under the home folder, so a temporary one keeps the
    // test out of the user's own registrations.
    qputenv("HOME", home.path().toUtf8());
    qputenv("CODEX_HOME", home.filePath(QStringLiteral("codex")).toUtf8());
    qputenv("CLAUDE_CODE_MAX_RETRIES", "0");
    QDir().mkpath(home.filePath(QStringLiteral("codex")));
    // The space checks that a path of two words survives being stored by the real program and read
    // back.
    const QString helper = home.filePath(QStringLiteral("Lumera App/lumera-mcp"));
    for (AgentHarness harness : AgentHarness::allCases) {
        const QString program = peers + harness.program();
        ASSERT_TRUE(QFileInfo(program).isExecutable())
            << program.toStdString() << ": run scripts/setup --tests";
        SCOPED_TRACE(harness.name().toStdString());
        EXPECT_EQ(AgentInstall::state(harness, program, helper, QStringLiteral("lumera-dev")), State::off);
        AgentInstall::connect(harness, program, helper, home.filePath(QStringLiteral("support")),
                              QStringLiteral("lumera-dev"));
        EXPECT_EQ(AgentInstall::state(harness, program, helper, QStringLiteral("lumera-dev")), State::connected);
        EXPECT_EQ(AgentInstall::state(harness, program, QStringLiteral("/other/lumera-mcp"), QStringLiteral("lumera-dev")),
                  State::elsewhere);
        // The release name is a registration of its own.
        EXPECT_EQ(AgentInstall::state(harness, program, helper, QStringLiteral("lumera")), State::off);
        // Connects over an existing entry, this time without a support folder; the state depends
        // on the helper path, so it is still connected.
        AgentInstall::connect(harness, program, helper, std::nullopt, QStringLiteral("lumera-dev"));
        EXPECT_EQ(AgentInstall::state(harness, program, helper, QStringLiteral("lumera-dev")), State::connected);
        AgentInstall::disconnect(harness, program, QStringLiteral("lumera-dev"));
        EXPECT_EQ(AgentInstall::state(harness, program, helper, QStringLiteral("lumera-dev")), State::off);
    }
    qputenv("HOME", oldHome);
    qunsetenv("CODEX_HOME");
}

} // namespace
} // namespace lumera
