/*
 * Stands in for the application behind the hub, so a test can set what the hub reads and then
 * check what it asked for. Queries answer from public fields, while most actions only add a line
 * of text to one list, in the order they came, and change nothing else. Sentences reported to the
 * user and the speeds of new tabs go to lists of their own. The fixture at the end joins a
 * controller to this fake before a test body runs.
 */
#pragma once

// The app model as the hub sees it, for tests: lists set by the test, every action written
// to `calls`, tabs made as real reading tabs, and a real store when a test gives one.

#include "HubTestSupport.h"
#include "commands/Commands.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"

#include "Library/LibraryStore.h"

#include <QStringList>
#include <stdexcept>

namespace lumera::test {

class FakeApp : public HubHost {
public:
    std::vector<LibrarySummary> items;
    std::vector<Project> projectList;
    // Empty until a test fills it; store() throws while it is.
    std::unique_ptr<LibraryStore> library;
    std::optional<ProjectListing> pageListing;
    bool captureCardShown = false;
    QStringList calls;
    QStringList reports;
    TabMaker tabs;
    // The wpm each tab was made at.
    std::vector<int> madeAt;

    // A missing id becomes "-", so a recorded line keeps its number of parts: a move to a
    // project's top level ends in "-" where a folder's id would stand.
    static QString name(const std::optional<QUuid>& id) {
        return id ? id->toString() : QStringLiteral("-");
    }

    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    const std::vector<Project>& projects() const override { return projectList; }
    LibraryStore& store() override {
        // Throwing makes a test that reaches the store unprepared fail with a clear message, where
        // following the null pointer would be undefined behaviour.
        if (!library)
            throw std::logic_error("this test gave the app no store");
        return *library;
    }
    void report(const QString& sentence) override { reports << sentence; }

    // Finds an entry for whatever id is asked, with only that id filled in, so a test can't get a
    // missing document from here.
    std::optional<LibraryEntry> entry(const QUuid& document) override {
        calls << QStringLiteral("entry %1").arg(document.toString());
        LibraryEntry found;
        found.document.id = document;
        return found;
    }
    // The flag is written as 1 or 0, as it is in setRead and endRenaming.
    void open(const LibraryEntry& entry, bool activate) override {
        calls << QStringLiteral("open %1 %2").arg(entry.document.id.toString()).arg(activate);
    }
    // Leaves no line in `calls`; a test sees that a tab was made from `madeAt`.
    std::shared_ptr<ReadingTab> makeTab(LibraryEntry entry, int wpm) override {
        madeAt.push_back(wpm);
        return tabs.make(std::move(entry), wpm);
    }
    void openNext(const ReaderTab& after) override {
        calls << QStringLiteral("openNext %1").arg(after.title());
    }
    void openSource(const SourceRef&) override { calls << "openSource"; }

    // One listing serves every project and folder, as the ids in the place are not compared. Other
    // places get none even when a test has set it.
    std::optional<ProjectListing> listing(const HubPlace& place) override {
        return place.isProject() || place.isFolder() ? pageListing : std::nullopt;
    }
    // The words "open row" keep this apart in `calls` from the overload that opens an entry.
    void open(const QUuid& row) override { calls << QStringLiteral("open row %1").arg(row.toString()); }
    void openSummary(const LibrarySummary& row) override {
        calls << QStringLiteral("openSummary %1").arg(row.title);
    }
    void deleteChosen() override { calls << "deleteChosen"; }
    void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) override {
        calls << "moveChosen " + name(project) + " " + name(folder);
    }
    bool anyChosenUnread() const override { return true; }
    void toggleChosenRead() override { calls << "toggleChosenRead"; }
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override {
        // The folder is cut down to its id, so renaming the project itself ends in "-".
        calls << "renameOnPage " + name(project.id) +
                     " " + name(folder ? std::optional(folder->id) : std::nullopt);
    }
    void endRenaming(bool commit) override { calls << QStringLiteral("endRenaming %1").arg(commit); }
    // The project is left out of the line, so a test can check only the parent here; newFolder
    // records both.
    void newFolderOnPage(const QUuid&, const std::optional<QUuid>& parent) override {
        calls << QStringLiteral("newFolderOnPage %1").arg(name(parent));
    }
    void chooseFolderToLink(const QUuid&) override { calls << "chooseFolderToLink"; }
    void locateFolder(const ProjectSource& source) override { calls << "locateFolder " + source.title; }
    void unlinkFolder(const ProjectSource& source) override { calls << "unlinkFolder " + source.title; }
    QString selectionShortcutLabel() const override { return QStringLiteral("Ctrl+Alt+R"); }

    // The application's commands that the palette lists, each written to `calls`.
    Commands commandList = [this] {
        Commands made;
        // Each action keeps its own copy of the call's name and a pointer to this fake. A fake
        // that was copied or moved would have commands still writing to the first one's `calls`.
        // New Project has an empty key sequence, so it carries no shortcut.
        for (const auto& [id, text, keys, symbol, call] :
             {std::tuple{"file", "Import File…", QKeySequence(Qt::CTRL | Qt::Key_O), "doc", "importFiles"},
              std::tuple{"project", "New Project", QKeySequence(), "plus", "newProject"},
              std::tuple{"folder", "Import Folder…", QKeySequence(), "folder.badge.plus", "importFolders"}})
            made.add({id, QString::fromUtf8(text), keys, symbol, {},
                      [this, call = QString::fromLatin1(call)] { calls << call; }});
        return made;
    }();
    const Commands& commands() const override { return commandList; }
    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override {
        calls << QStringLiteral("chooseFilesToAdd %1 %2").arg(project.toString(), name(folder));
    }
    void move(const QUuid& document, const QUuid& project,
              const std::optional<QUuid>& folder) override {
        calls << QStringLiteral("move %1 %2 %3")
                     .arg(document.toString(), project.toString(), name(folder));
    }
    void deleteProject(const Project& project, const std::optional<QUuid>& movingTo) override {
        // Both values go into a single arg call, which fills the places in one pass: a project
        // named "50%2" stays as it is, where chained calls would replace its "%2" with the second
        // value.
        calls << QStringLiteral("deleteProject %1 %2")
                     .arg(project.name, movingTo ? movingTo->toString() : QStringLiteral("-"));
    }
    // Recorded by title, while deleteDocument records the id, so a test must expect the right one.
    void forget(const LibrarySummary& document) override {
        calls << QStringLiteral("forget %1").arg(document.title);
    }
    void setRead(const QUuid& document, bool read) override {
        calls << QStringLiteral("setRead %1 %2").arg(document.toString()).arg(read);
    }
    void deleteDocument(const QUuid& document) override {
        calls << QStringLiteral("deleteDocument %1").arg(document.toString());
    }
    void movePage(const QUuid& page, const std::optional<QUuid>& under) override {
        calls << QStringLiteral("movePage %1 %2").arg(page.toString(), name(under));
    }
    // The counts a test sets; none makes the count fail.
    std::optional<ForgetCounts> counts = ForgetCounts{};
    // The id is taken by value because a coroutine may outlive its caller's variable. The call is
    // recorded before the counts are looked at, so a failing count leaves its line too, and the
    // exception reaches the caller where it awaits the task.
    QCoro::Task<ForgetCounts> forgetCounts(QUuid document) override {
        calls << QStringLiteral("forgetCounts %1").arg(document.toString());
        if (!counts)
            throw std::runtime_error("the counts could not be read");
        co_return *counts;
    }
    void reportNothingForgotten() override { calls << "reportNothingForgotten"; }
    void newFolder(const QUuid& project, const std::optional<QUuid>& parent) override {
        calls << QStringLiteral("newFolder %1 %2").arg(project.toString(), name(parent));
    }
    void moveFolder(const QUuid& folder, const QUuid& project,
                    const std::optional<QUuid>& parent) override {
        calls << QStringLiteral("moveFolder %1 %2 %3")
                     .arg(folder.toString(), project.toString(), name(parent));
    }
    void deleteFolder(const QUuid& folder) override {
        calls << QStringLiteral("deleteFolder %1").arg(folder.toString());
    }
    QString resumeShortcutLabel() const override { return QStringLiteral("Ctrl+Alt+L"); }
    int highlights = 0;
    int highlightCount() const override { return highlights; }
    void newProject() override { calls << "newProject"; }
    // The dropped lines are joined with "|" into one part: "a" and "b" are recorded as "a|b". The
    // paths in add and the URLs in receiveDrop are joined the same way.
    void moveDropped(const QStringList& lines, const QUuid& project,
                     const std::optional<QUuid>& folder) override {
        calls << QStringLiteral("moveDropped %1 %2 %3")
                     .arg(lines.join(QLatin1Char('|')), project.toString(), name(folder));
    }
    void add(const std::vector<QString>& paths, const QUuid& project,
             const std::optional<QUuid>& folder) override {
        QStringList list(paths.begin(), paths.end());
        calls << QStringLiteral("add %1 %2 %3").arg(list.join(QLatin1Char('|')), project.toString(), name(folder));
    }
    void receiveDrop(const QList<QUrl>& urls, const QUuid& project) override {
        QStringList list;
        for (const QUrl& url : urls) list << url.toString();
        calls << QStringLiteral("receiveDrop %1 %2").arg(list.join(QLatin1Char('|')), project.toString());
    }
    std::optional<int> setupDone;
    // Gives the same answer whatever the flag; with nothing set, there is no count.
    std::optional<int> setupTasksDone(bool) const override { return setupDone; }
    void refreshAgents() override { calls << "refreshAgents"; }
    std::optional<QString> claudeCode;
    std::optional<QString> claudeCodeLabel() const override { return claudeCode; }
    std::optional<QString> update;
    std::optional<QString> updateVersion() const override { return update; }
    void checkForUpdates() override { calls << "checkForUpdates"; }
    // Closing uses up the flag: with the card shown, the first call returns true and records a
    // line, and a second returns false and records nothing.
    bool closeCaptureCardInWindow() override {
        const bool shown = captureCardShown;
        captureCardShown = false;
        if (shown)
            calls << "closeCaptureCard";
        return shown;
    }
};

// A hub controller acting on a FakeApp, its settings in a scratch file of the test's own.
struct HubOnFakeApp : ::testing::Test {
    // The order of these three matters. The controller is built from the scratch settings, so they
    // must exist first, and members are destroyed in reverse, so the controller goes before the
    // app it was pointed at.
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};

    HubOnFakeApp() { hub.setApp(&app); }
};

// Each call makes a new id, so two projects of the same name are still different projects.
inline Project makeProject(const QString& name, qint64 dot = 0) {
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.dot = dot;
    return project;
}

} // namespace lumera::test
