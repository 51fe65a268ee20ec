// The app model as the hub's menus and alerts reach it, on a real library: what a forget
// would take along, and the forget itself.

#include "AppTestSupport.h"
#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "capture/CaptureCard.h"
#include "hub/HubPalette.h"
#include "hub/HubView.h"
#include "hub/ReadingTab.h"
#include "detail/HoldLine.h"
#include "shell/LumeraApp.h"
#include "shell/MemoryGate.h"
#include "agents/CLIStatus.h"
#include "Library/LibraryStoreThreads.h"
#include "margin/MarginThreads.h"

#include <QTest>
#include <csignal>

namespace lumera::testing {
namespace {

class AppHubHostTest : public AppTest {
protected:
    HubHost& host() { return *app->hub().app(); }
    LibrarySummary listed(const QUuid& id) {
        for (const auto& row : app->model().library().items())
            if (row.id == id) return row;
        ADD_FAILURE() << "not listed";
        return {};
    }
};

TEST_F(AppHubHostTest, TheForgetCountNamesTheDocumentsHighlights) {
    const Document kept = pasted("Kept", "One two three four five six.");
    const Document other = pasted("Other", "Seven eight nine ten eleven twelve.");
    const auto first = wait(app->model().library().add(kept)).entry;
    const auto second = wait(app->model().library().add(other)).entry;
    wait(app->model().highlights().toggleHighlights(
        {wordsOf(first.document, "one two", 0, 1), wordsOf(first.document, "five", 4, 4)}));
    wait(app->model().highlights().toggleHighlights({wordsOf(second.document, "eight", 1, 1)}));

    const ForgetCounts counts = wait(host().forgetCounts(kept.id));
    EXPECT_EQ(counts.ideas, 2);
    EXPECT_EQ(counts.line(), QStringLiteral("2 highlights"));
    EXPECT_EQ(wait(host().forgetCounts(QUuid::createUuid())).line(), std::nullopt);
}

// Forgetting reaches past the library list: the stored document goes, where deleting it
// would leave its dated copies; its open tab closes first.
TEST_F(AppHubHostTest, ForgetClosesTheTabAndTakesTheDocumentFromTheStore) {
    const Document doomed = pasted("Doomed", "One two three four five six.");
    const Document kept = pasted("Kept", "Seven eight nine ten eleven twelve.");
    const auto added = wait(app->model().library().add(doomed));
    wait(app->model().library().add(kept));
    wait(app->model().opening().open(added.entry, false));
    ASSERT_EQ(app->hub().model().tabs().size(), 1u);

    host().forget(listed(doomed.id));
    // The row leaves the list as the forget starts; the store's work ends it.
    ASSERT_TRUE(settle([&] {
        return app->model().library().items().size() == 1 &&
               !app->model().forgetting().forgetting();
    }));
    EXPECT_TRUE(app->hub().model().tabs().empty());
    EXPECT_FALSE(app->model().store().loadEntry(doomed.id));
    EXPECT_TRUE(app->model().store().loadEntry(kept.id));
    QStringList titles;
    for (const auto& row : app->model().library().items()) titles << row.title;
    EXPECT_EQ(titles, QStringList{"Kept"});
    EXPECT_EQ(app->model().notices().notice(), std::nullopt);
}

// The menu's key opens the palette for the whole library even after a project's menu opened
// it for that project, and the same key closes it.
TEST_F(AppHubHostTest, TheMenuPaletteSearchesTheWholeLibraryAndTheSameKeyClosesIt) {
    const auto project = wait(app->model().projects().addProject(QStringLiteral("Field notes")));
    ASSERT_TRUE(project);
    HubModel& hub = app->hub().model();
    hub.setPaletteProject(project->id);
    app->hub().openPalette();
    app->desktop().togglePalette();
    EXPECT_FALSE(hub.paletteOpen());
    app->desktop().togglePalette();
    EXPECT_TRUE(hub.paletteOpen());
    EXPECT_EQ(hub.paletteProject(), std::nullopt);
    ASSERT_TRUE(app->hub().window());
    EXPECT_TRUE(app->hub().window()->isVisible());
    app->desktop().togglePalette();
    EXPECT_FALSE(hub.paletteOpen());
}

TEST_F(AppHubHostTest, EveryDocumentThePaletteListsOpens) {
    const auto stored = wait(app->model().library().add(pasted("Tide tables", "Low water at nine.")));
    ASSERT_TRUE(stored.stored);
    const QUuid id = stored.entry.document.id;
    ASSERT_TRUE(app->model().opening().tabs(id).empty());
    HubPalette palette(app->hub());
    palette.setQuery(QStringLiteral("tide"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !palette.searching(); }, 30000));
    const auto rows = palette.items();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const HubPalette::Item& item) {
        return item.id == id.toString(QUuid::WithoutBraces);
    });
    ASSERT_NE(row, rows.end());
    row->run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->model().opening().tabs(id).empty(); }, 30000));
    EXPECT_EQ(app->model().notices().notice(), std::nullopt);
}

TEST_F(AppHubHostTest, TheCaptureCardShowsInTheWindowsCornerWhileItHasSomethingToSay) {
    app->desktop().showHub();
    QWidget* window = app->hub().window();
    ASSERT_TRUE(window);
    auto* view = window->findChild<HubView*>();
    auto* card = window->findChild<CaptureCard*>();
    ASSERT_TRUE(view && card);
    EXPECT_FALSE(card->isVisible());

    app->captureCard().show({CaptureFeedback::Nothing{QStringLiteral("No sentence for this takeaway")}}, true);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->geometry().right(), view->width() - HubView::cardInset - 1);
    EXPECT_EQ(card->geometry().bottom(), view->height() - HubView::cardInset - 1);

    // Outside the window the floating panel shows it instead.
    app->captureCard().show({CaptureFeedback::Nothing{QStringLiteral("Notes is on your exclude list")}}, false);
    EXPECT_FALSE(card->isVisible());
    app->captureCard().show({CaptureFeedback::Failed{QStringLiteral("highlight"), QStringLiteral("The disk is full.")}}, true);
    EXPECT_TRUE(card->isVisible());
    app->captureCard().hide();
    EXPECT_FALSE(card->isVisible());
}

// The hub's views read the lists where they are, so they must hear of every change.
TEST_F(AppHubHostTest, TheHubHearsWhenTheLibraryOrTheProjectsChange) {
    int library = 0, projects = 0;
    QObject::connect(&app->hub(), &HubController::libraryChanged, [&] { ++library; });
    QObject::connect(&app->hub(), &HubController::projectsChanged, [&] { ++projects; });
    wait(app->model().library().add(pasted("Joined", "One two three four five six.")));
    EXPECT_GE(library, 1);

    library = projects = 0;
    wait(app->model().projects().addProject(QStringLiteral("Field notes")));
    EXPECT_GE(projects, 1);
    EXPECT_EQ(library, 0);
}

// The hold line follows the real reading tab: it leaves when the reader turns to the page
// (where the margin tells of the hold), the panes fold for the page, and "Send anyway"
// stores the document's credentials as confirmed through its open tab.
TEST_F(AppHubHostTest, TheHoldLineFollowsTheTabsScreenAndSendsAnyway) {
    QSettings().setValue("readWithClaude", true);
    QSettings().setValue("foldPanes", true);
    const auto added = wait(app->model().library().add(threeSections()));
    const QUuid id = added.entry.document.id;
    wait(app->model().opening().open(added.entry, true));
    HubModel& hub = app->hub().model();
    auto tab = hub.tab(id);
    ASSERT_TRUE(tab);
    tab->session().openOverview();
    ASSERT_TRUE(app->hub().window());
    app->hub().window()->resize(1440, 900);
    auto* column = app->hub().window()->findChild<HubColumn*>();
    ASSERT_TRUE(column);

    app->model().plans().holdSecrets({"AWS key"}, id);
    EXPECT_TRUE(column->showsHold());
    EXPECT_EQ(column->placeView()->waiting(), std::nullopt)
        << "the column's quiet words stay hidden under the reader";
    EXPECT_FALSE(hub.foldsPanes());
    const QWidget* sidebar = app->hub().window()->findChild<QWidget*>("HubSidebar");
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->isVisible() && sidebar->width() > 0; }, 10000))
        << "the panes open for the overview";

    tab->session().go(0);
    ASSERT_EQ(tab->session().screen(), ReaderSession::Screen::page);
    EXPECT_FALSE(column->showsHold());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->width() == 0 || !sidebar->isVisible(); }, 10000))
        << "the panes fold for the page";

    tab->session().openOverview();
    ASSERT_TRUE(column->showsHold());
    QTest::mouseClick(column->holdLine()->answers().send, Qt::LeftButton);
    EXPECT_TRUE(settle([&] { return app->model().plans().secretHolds().isEmpty(); }));
    EXPECT_TRUE(settle([&] {
        const auto stored = app->model().store().loadEntry(id);
        return stored && stored->document.secretsConfirmed == true;
    }));
    EXPECT_FALSE(column->showsHold());
}

// A claude program that, asked a margin question, keeps the pid of the run in FOLDER/pids and
// answers only after a minute, so the request is still out whenever the test needs it; any
// other request (a section plan, a gist) fails at once.
QString slowClaude(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("claude"));
    QFile program(path);
    program.open(QIODevice::WriteOnly);
    program.write(QStringLiteral("#!/bin/sh\ninput=$(cat)\ncase \"$input\" in\n"
                                 "*'What happens next?'*) echo $$ >> '%1'; exec sleep 60;;\nesac\n"
                                 "echo '{\"type\":\"result\",\"is_error\":true,\"result\":\"no\"}'\n")
                      .arg(folder.filePath(QStringLiteral("pids")))
                      .toUtf8());
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::vector<pid_t> startedRuns(const QTemporaryDir& folder) {
    QFile file(folder.filePath(QStringLiteral("pids")));
    std::vector<pid_t> pids;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) pids.push_back(pid_t(line.trimmed().toInt()));
    return pids;
}

// Forgetting a document while margins are asking: the request of the tab that closes and
// that of a tab that stays are stopped, their programs killed, and the forget waits for
// both before the store forgets; the open margin then reads its threads again, and of the
// forgotten document nothing is left in it, the stopped question held as not answered.
TEST_F(AppHubHostTest, AForgetStopsTheMarginsRequestsWaitsAndReloadsWhatStays) {
    QSettings().setValue("readWithClaude", true);
    QSettings().setValue(QString::fromLatin1(CLIStatus::pathKey), slowClaude(programs));
    app->model().memoryGate().setAccountCheck([](ModelConnection) -> QCoro::Task<bool> { co_return true; });

    const Document doomed = pasted("Doomed", "Salt marshes flood twice a day and drain at low tide.");
    const Document kept = pasted("Kept", "Herons wait in the shallows for the water to go.");
    wait(app->model().library().add(doomed));
    const auto keptEntry = wait(app->model().library().add(kept)).entry;
    // A note of the kept document that cites the doomed one goes with it.
    MarginThread citing;
    citing.id = QUuid::createUuid();
    citing.documentID = kept.id;
    citing.kind = MarginThread::Kind::ask;
    citing.createdAt = Date{2000};
    MarginThread::Message said;
    said.id = QUuid::createUuid();
    said.who = MarginThread::Message::Who::claude;
    MarginThread::Citation cited;
    cited.document = doomed.id;
    cited.title = doomed.title;
    cited.quote = QStringLiteral("flood twice a day");
    said.sentences = {MarginThread::Sentence{QStringLiteral("They flood."), {cited}}};
    citing.messages = {MarginThread::Message::you(QStringLiteral("Why wait?")), said};
    saveMarginThread(app->model().store(), citing);

    HubModel& hub = app->hub().model();
    std::vector<MarginTask> asking;
    std::map<QUuid, QUuid> questions;
    for (const QUuid& id : {doomed.id, kept.id}) {
        MarginTask task;
        askInMargin(id, &questions[id], &task);
        if (HasFatalFailure()) return;
        asking.push_back(task);
    }
    ASSERT_TRUE(settle([&] { return startedRuns(programs).size() == 2; })) << "both requests are out";
    auto keptTab = hub.tab(kept.id);
    ASSERT_TRUE(settle([&] { return keptTab->margin().ledger().thread(citing.id) != nullptr; }));

    wait(app->model().forgetting().forget(doomed.id));
    for (const MarginTask& task : asking) {
        EXPECT_TRUE(task.isCancelled());
        EXPECT_TRUE(task.hasEnded()) << "the forget waits for every request it stopped";
    }
    for (const pid_t pid : startedRuns(programs))
        EXPECT_TRUE(settle([pid] { return ::kill(pid, 0) != 0; })) << "the program of a stopped request is killed";

    ASSERT_EQ(hub.tabs().size(), 1u);
    MarginThreads& ledger = keptTab->margin().ledger();
    ASSERT_TRUE(settle([&] { return ledger.thread(questions[kept.id]) && !ledger.thread(citing.id); }))
        << "the open margin reads its threads again";
    const auto* held = ledger.activityOf(questions[kept.id]);
    ASSERT_TRUE(held && std::holds_alternative<MarginHold>(*held));
    EXPECT_EQ(std::get<MarginHold>(*held), MarginHold::unanswered());
    for (const MarginThread& thread : ledger.threads())
        EXPECT_EQ(JsonCodec<MarginThread>::encode(thread).dump().find(
                      doomed.id.toString(QUuid::WithoutBraces).toUpper().toStdString()),
                  std::string::npos);
    std::vector<QUuid> storedIDs;
    for (const MarginThread& thread : marginThreads(app->model().store(), kept.id)) storedIDs.push_back(thread.id);
    EXPECT_EQ(storedIDs, std::vector<QUuid>{questions[kept.id]});
    EXPECT_TRUE(marginThreads(app->model().store(), doomed.id).empty());
}

// The overview words the gist's waiting line from the switch and the program check.
TEST_F(AppHubHostTest, ReadingWithClaudeIsOffOrWaitsForAProgram) {
    auto* panes = dynamic_cast<ReadingPanesHost*>(app->hub().app());
    ASSERT_TRUE(panes);
    QSettings().remove("claudeCodePath");
    QSettings().setValue("readWithClaude", true);
    EXPECT_EQ(panes->readWithClaudeState(), ReadWithClaudeState::nothingConnected);
    QSettings().setValue("readWithClaude", false);
    EXPECT_EQ(panes->readWithClaudeState(), ReadWithClaudeState::off);
}

} // namespace
} // namespace lumera::testing
