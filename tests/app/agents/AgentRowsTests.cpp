/*
 * Checks the agent settings rows at three depths. Static functions that choose sentences, states
 * and menu items are called with plain values; the widgets are shown with no program to find; and
 * the real claude and codex programs register a helper in a temporary home folder. The widget and
 * program tests depend on a turning event loop, since searches and registrations end through it.
 * The last group changes HOME for the whole process and puts it back afterwards, and it is skipped
 * where the npm programs are not installed.
 */
#include "agents/AgentConnections.h"
#include "agents/AgentControls.h"
#include "agents/AgentRows.h"
#include "agents/CLIStatus.h"
#include "settings/Preferences.h"
#include "style/Labels.h"
#include "style/ReaderButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using State = AgentInstall::State;

TEST(AgentRows, TheSentenceSaysWhatIsSent) {
    // The flags are whether Claude Code is connected and whether Read with AI is on. Unconnected,
    // the sentence tells what connecting would send.
    EXPECT_TRUE(AgentRows::sentence(false, true, std::nullopt).startsWith("Connecting Claude Code sends"));
    // With the feature off, the terms no longer matter.
    EXPECT_EQ(AgentRows::sentence(true, false, ModelTerms::consumer), "Read with AI is off: nothing is sent.");
    // Consumer terms add the sentence about the employer; commercial terms leave it out.
    EXPECT_EQ(AgentRows::sentence(true, true, ModelTerms::consumer),
              "What you read and ask about is sent to Claude, under your plan's terms. Check your employer "
              "allows this.");
    EXPECT_EQ(AgentRows::sentence(true, true, ModelTerms::commercial),
              "What you read and ask about is sent to Claude, under your plan's terms.");
    // Unknown terms read like commercial ones, so the employer sentence appears just when consumer
    // terms are known.
    EXPECT_EQ(AgentRows::sentence(true, true, std::nullopt), AgentRows::sentence(true, true, ModelTerms::commercial));
}

TEST(AgentRows, TheHeaderNamesTheProgramAccountAndSignIn) {
    EXPECT_EQ(AgentRows::headerLines("~/.local/bin/claude · 2.1.0", true, QString("a@b.c, Pro plan")),
              (QStringList{"~/.local/bin/claude · 2.1.0", "a@b.c, Pro plan"}));
    // An account is passed in but dropped, because no program was found to go with it.
    EXPECT_EQ(AgentRows::headerLines("Not found on this computer", false, QString("a@b.c")),
              QStringList{"Not found on this computer"});
    // The arguments are whether the program was found, whether it is signed in, and whether the
    // install guide failed to open. An unknown sign-in is no failure; a definite false is.
    EXPECT_TRUE(AgentRows::headerFailure(true, false).has_value());
    EXPECT_FALSE(AgentRows::headerFailure(true, std::nullopt));
    EXPECT_FALSE(AgentRows::headerFailure(true, true));
    EXPECT_FALSE(AgentRows::headerFailure(false, false));
    // The message holds the guide's address, so the user can still reach it by hand.
    EXPECT_TRUE(AgentRows::headerFailure(false, std::nullopt, true)->contains(ClaudeCode::installPage));
    EXPECT_TRUE(AgentRows::headerFailure(true, false, true)->startsWith("Not signed in"))
        << "once found, the guide's failure is past";
    EXPECT_FALSE(AgentRows::headerFailure(true, true, true));
}

// The Agents rows on a computer where no claude program is found.
struct RowsWithoutClaude {
    // The account lookup throws, but with an empty list of installs there is no program to ask
    // about.
    static CLIStatus::Programs none() {
        CLIStatus::Programs found;
        found.installs = [](const CancelToken&) { return std::vector<CLIInstall>{}; };
        found.account = [](const QString&, const CancelToken&) -> ClaudeCode::Account {
            throw std::runtime_error("none");
        };
        return found;
    }
    // Overridden, the connections look for no programs either, so the rows depend on nothing
    // installed on the machine.
    static AgentConnections::Programs noAgents() {
        AgentConnections::Programs programs;
        programs.installs = [](AgentHarness) { return std::vector<CLIInstall>{}; };
        programs.overridden = [] { return true; };
        programs.support = [] { return QStringLiteral("/scratch/support"); };
        return programs;
    }

    // The connections refer to the status, and the rows to both and to the preferences. Declared
    // in this order, the rows are destroyed first.
    CLIStatus status{none()};
    AgentConnections agents{status, std::nullopt, noAgents()};
    QTemporaryDir folder;
    // Preferences go to a file in the scratch folder, which keeps the user's own settings out of
    // the test.
    Preferences preferences{std::make_shared<QSettings>(folder.filePath("p.ini"), QSettings::IniFormat)};
    std::unique_ptr<AgentRows> rows;

    // The rows at `width`, once the search has ended and "How to install" shows.
    ReaderButton* show(int width) {
        rows = std::make_unique<AgentRows>(status, agents, preferences);
        rows->resize(width, 600);
        rows->show();
        // The rows look for the programs on showing only once in a while: here, every time.
        status.refresh();
        QDeadlineTimer deadline(30000);
        // The search ends through the event loop, so the button may show only after some rounds.
        // After 30 seconds the result is nullptr, which the callers assert on.
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The title alone is not enough: a button may exist while it is still hidden.
            for (ReaderButton* button : rows->findChildren<ReaderButton*>())
                if (button->title() == "How to install" && button->isVisible()) return button;
        }
        return nullptr;
    }
    // Finds visible labels only, so a message that exists but is hidden counts as absent.
    StyledLabel* label(const QString& words) const {
        for (StyledLabel* each : rows->findChildren<StyledLabel*>())
            if (each->isVisible() && each->text().contains(words)) return each;
        return nullptr;
    }
};

TEST(AgentRows, HowToInstallSaysWhenNoBrowserOpened) {
    RowsWithoutClaude shown;
    std::vector<QUrl> asked;
    // The opener is set on the class and not on one control, so it would outlast this test's rows.
    // Returning false reports that no browser opened.
    ClaudeCodeControl::setPageOpener([&](const QUrl& url) {
        asked.push_back(url);
        return false;
    });
    ReaderButton* how = shown.show(700);
    ASSERT_TRUE(how) << "nothing found: the install buttons show";
    // Looked for before the click as well, so the message found later must come from the failed
    // opening.
    EXPECT_FALSE(shown.label("browser"));
    // Emits the signal directly, which needs no mouse event or window focus.
    emit how->clicked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QUrl(QString::fromLatin1(ClaudeCode::installPage)));
    ASSERT_TRUE(shown.label("browser"));
    EXPECT_EQ(shown.label("browser")->text(),
              QString("No web browser opened. The install guide is at ") + ClaudeCode::installPage);
    // The lambda refers to a local vector, so it must not stay in place for later tests.
    ClaudeCodeControl::setPageOpener(nullptr);
}

TEST(AgentRows, TheRoleLineWrapsBesideTheInstallButtons) {
    RowsWithoutClaude shown;
    ASSERT_TRUE(shown.show(700));
    // One wide and one narrow layout; at 420 the buttons leave the text much less room.
    for (const int width : {700, 420}) {
        shown.rows->resize(width, 600);
        // Lets the layout apply the new size before heights are read.
        QApplication::processEvents();
        StyledLabel* role = shown.label("Claude reads beside you");
        ASSERT_TRUE(role);
        const TextStyle style = role->style();
        // Counts the lines the words need at the label's actual width, so the test does not depend
        // on how the row divides its space.
        const int needs = wrappedLineCount(style, role->text(), role->width(), 5);
        // The one pixel allows for rounding of fractional line heights.
        EXPECT_GE(role->height() + 1, int(needs * style.line)) << width << " wide: " << needs << " lines in "
                                                               << role->height() << " px";
    }
}

TEST(AgentRows, LooksAgainOnlyAfterAWhile) {
    // With no earlier search the answer is yes, even on activation.
    EXPECT_TRUE(RefreshGate::shouldRefresh(std::nullopt, true));
    EXPECT_FALSE(RefreshGate::shouldRefresh(500, false));
    EXPECT_TRUE(RefreshGate::shouldRefresh(RefreshGate::appearGap, false));
    // The second argument says that the window was activated. The same gap that is enough on
    // appearing is too short here, so activationGap is the longer one.
    EXPECT_FALSE(RefreshGate::shouldRefresh(RefreshGate::appearGap, true)) << "not on every activation";
    EXPECT_TRUE(RefreshGate::shouldRefresh(RefreshGate::activationGap, true));
}

TEST(AgentControls, EachShowsTheFirstStateThatHolds) {
    using C = ClaudeCodeControl::State;
    // The arguments are connected, busy, found and searching, tested in that order. With all four
    // true the first one wins.
    EXPECT_EQ(ClaudeCodeControl::state(true, true, true, true), C::connected);
    EXPECT_EQ(ClaudeCodeControl::state(false, true, true, false), C::busy);
    // A program already found can be connected while the search still runs; "searching" shows just
    // when nothing was found so far.
    EXPECT_EQ(ClaudeCodeControl::state(false, false, true, true), C::connect);
    EXPECT_EQ(ClaudeCodeControl::state(false, false, false, false), C::install);
    EXPECT_EQ(ClaudeCodeControl::state(false, false, false, true), C::searching);

    using A = AgentControl::State;
    AgentConnections::Row row;
    // A new row starts out as checking, so this is cleared to stand for a finished search.
    row.checking = false;
    EXPECT_EQ(AgentControl::state(row, true), A::none) << "not installed";
    row.cli = CLIInstall{"/usr/bin/codex", "1.0"};
    EXPECT_EQ(AgentControl::state(row, false), A::none) << "no helper in this build";
    EXPECT_EQ(AgentControl::state(row, true), A::connect);
    // A program registered to another copy offers to connect, just like an unregistered one.
    row.state = State::elsewhere;
    EXPECT_EQ(AgentControl::state(row, true), A::connect) << "another copy's registration is not ours";
    row.state = State::connected;
    EXPECT_EQ(AgentControl::state(row, true), A::connected);
    // Busy hides connected here, the reverse of ClaudeCodeControl above, where connected comes
    // first.
    row.busy = true;
    EXPECT_EQ(AgentControl::state(row, true), A::busy);
}

TEST(AgentControls, TheOptionsMenuOffersTheOtherPrograms) {
    const std::vector<CLIInstall> three{{"/a/claude", "1"}, {"/b/claude", "2"}, {"/c/claude", "3"}};
    // The program in use, /b/claude, is left out; the others keep their order, and the two fixed
    // actions follow.
    const QStringList items = ClaudeCodeControl::menuItems(three, CLIInstall{"/b/claude", "2"});
    EXPECT_EQ(items, (QStringList{"Use /a/claude  1", "Use /c/claude  3", QString::fromUtf8("Choose Another…"), "",
                                  "Disconnect"}));
    // The single program is the one in use, so no "Use" entry remains and the menu starts with the
    // chooser.
    EXPECT_EQ(ClaudeCodeControl::menuItems({{"/b/claude", "2"}}, CLIInstall{"/b/claude", "2"}).first(),
              QString::fromUtf8("Choose Another…"));
}

// The real claude and codex programs from npm, in a home folder of the test's own.
class RealAgentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can skip or fail, because TearDown() runs in those cases too and
        // restores this value.
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QDir().mkpath(home.filePath(".local/bin"));
        for (const char* name : {"claude", "codex"}) {
            const QString real = QString::fromLatin1(LUMERA_PEERS_DIR "/node_modules/.bin/") + name;
            if (!QFileInfo(real).isExecutable()) GTEST_SKIP() << "the npm test peers are not installed";
            // npm's entries in .bin can be links themselves. Resolving them first makes the link
            // in the home folder point straight at the program.
            QFile::link(QFileInfo(real).canonicalFilePath(), home.filePath(QString(".local/bin/") + name));
        }
        // The helper is a script that exits at once with success. The tests compare its path and
        // need nothing from it beyond that.
        helper = home.filePath("lumera-mcp");
        QFile script(helper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        CLIStatus::Programs found = CLIStatus::Programs::system();
        // Replaced so that the tests need no signed-in account; the rest of the status uses the
        // real lookups.
        found.account = [](const QString&, const CancelToken&) -> ClaudeCode::Account {
            throw std::runtime_error("no sign-in here");
        };
        status = std::make_unique<CLIStatus>(found);
        programs = AgentConnections::Programs::system();
        // Set to false so that the programs are looked for even when the environment overrides the
        // support folder.
        programs.overridden = [] { return false; };
        programs.support = [this] { return home.filePath("support"); };
        // The same name that reported() asks for; the two must stay in step.
        programs.server = "lumera-test";
        agents = std::make_unique<AgentConnections>(*status, helper, programs);
    }
    void TearDown() override { qputenv("HOME", oldHome); }

    // Waits longer than the other tests, since real programs have to start and finish.
    bool settle(const std::function<bool()>& done, int ms = 90000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Returns void because of ASSERT_TRUE, so callers go on after a timeout and judge by the rows.
    void run(QCoro::Task<> task) {
        bool done = false;
        // Passed as a parameter and not captured, so the task lives in the coroutine frame for as
        // long as it is awaited.
        [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
            co_await std::move(task);
            done = true;
        }(std::move(task), done);
        ASSERT_TRUE(settle([&] { return done; }));
    }
    // What the program itself reports of the registration.
    QString reported(const QString& program) {
        QProcess get;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the program at the same home folder that the registration was written to.
        environment.insert("HOME", home.path());
        get.setProcessEnvironment(environment);
        get.start(home.filePath(".local/bin/" + program), {"mcp", "get", "lumera-test"});
        get.waitForFinished(60000);
        // Joins both output streams, so it does not matter on which one the program prints its
        // answer.
        return QString::fromUtf8(get.readAllStandardOutput() + get.readAllStandardError());
    }

    QByteArray oldHome;
    // Declared before the status and the connections, so the folder outlives them.
    QTemporaryDir home;
    QString helper;
    std::unique_ptr<CLIStatus> status;
    AgentConnections::Programs programs;
    std::unique_ptr<AgentConnections> agents;
};

TEST_F(RealAgentsTest, CodexRegistersAndRemovesOurHelperWithItsOwnCommands) {
    // Looks for the program first, so that the starting state is known to be off before anything
    // is registered.
    run(agents->check(AgentHarness::codex));
    AgentConnections::Row row = agents->row(AgentHarness::codex);
    ASSERT_TRUE(row.cli.has_value()) << "codex found in ~/.local/bin";
    EXPECT_EQ(row.state, State::off);
    run(agents->connect(AgentHarness::codex));
    row = agents->row(AgentHarness::codex);
    EXPECT_FALSE(row.problem.has_value()) << row.problem.value_or("").toStdString();
    EXPECT_EQ(row.state, State::connected);
    // Asks codex itself, since the row alone would not prove that the registration reached the
    // program's own configuration.
    EXPECT_TRUE(reported("codex").contains(helper)) << reported("codex").toStdString();
    run(agents->disconnect(AgentHarness::codex));
    EXPECT_EQ(agents->row(AgentHarness::codex).state, State::off);
    EXPECT_FALSE(reported("codex").contains(helper));
}

TEST_F(RealAgentsTest, ClaudeCodeRegistersOurHelperAndSeesAnotherCopy) {
    run(agents->check(AgentHarness::claudeCode));
    ASSERT_TRUE(agents->row(AgentHarness::claudeCode).cli.has_value());
    run(agents->connect(AgentHarness::claudeCode));
    EXPECT_EQ(agents->row(AgentHarness::claudeCode).state, State::connected)
        << agents->row(AgentHarness::claudeCode).problem.value_or("").toStdString();
    EXPECT_TRUE(reported("claude").contains(helper));
    // Another copy of the program, elsewhere, sees the registration as someone else's.
    AgentConnections other(*status, home.filePath("elsewhere/lumera-mcp"), programs);
    QDir().mkpath(home.filePath("elsewhere"));
    // A copy that really exists, so the state comes from the differing path and not from a missing
    // helper.
    QFile::copy(helper, home.filePath("elsewhere/lumera-mcp"));
    run(other.check(AgentHarness::claudeCode));
    EXPECT_EQ(other.row(AgentHarness::claudeCode).state, State::elsewhere);
    EXPECT_EQ(other.detail(AgentHarness::claudeCode), "Has another copy of Lumera");
    // Removed by the connections whose helper is registered, after `other` was merely checked.
    run(agents->disconnect(AgentHarness::claudeCode));
    EXPECT_EQ(agents->row(AgentHarness::claudeCode).state, State::off);
}

} // namespace
} // namespace lumera
