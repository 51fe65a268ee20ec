/*
 * Joins the hub, the reading panes and the document detail to one application model through a
 * single object that implements all three of their interfaces. Requests come in as ids, summaries
 * or entries, and answers go back as lists, optionals or, for the forget counts, an awaited task.
 * The object borrows the model, hub, capture card, commands and shortcuts. It keeps weak track of
 * reading tabs, so that a session handed in by a pane can be matched to its open tab.
 */
#pragma once

#include "detail/DocumentDetailHost.h"
#include "hub/HubHost.h"
#include "panes/ReadingPanesHost.h"
#include "shell/AppModelReaderHost.h"

#include <QCoroTask>
#include <memory>
#include <vector>

namespace lumera {

class AppModel;
class CaptureModel;
class GlobalShortcuts;
class HubController;
class ReadingTab;

// The app model as the hub, its reading panes and the document detail reach it. Every store
// call is the app model's own, awaited off the main thread.
class AppHubHost : public HubHost, public ReadingPanesHost, public DocumentDetailHost {
public:
    // All five arguments are kept as references and none is owned, so each must outlive this
    // object.
    AppHubHost(AppModel& model, HubController& hub, CaptureModel& capture,
                   const Commands& commands, const GlobalShortcuts& shortcuts);
    // Tabs are shared and can outlive this object, but `host` is a member and dies with it: a tab
    // still pointing at `host` must let go of it here.
    ~AppHubHost() override;

    // A reference to the list, not a copy: take a copy of any row needed after a co_await, since
    // the list may change meanwhile.
    const std::vector<LibrarySummary>& libraryItems() const override;
    const std::vector<Project>& projects() const override;
    // Hands out the store itself, so whoever calls it must keep that work off the main thread too.
    LibraryStore& store() override;
    void report(const QString& sentence) override;

    std::optional<LibraryEntry> entry(const QUuid& document) override;
    void open(const LibraryEntry& entry, bool activate) override;
    std::shared_ptr<ReadingTab> makeTab(LibraryEntry entry, int wpm) override;
    void openNext(const ReaderTab& after) override;
    void openSource(const SourceRef& source) override;

    std::optional<ProjectListing> listing(const HubPlace& place) override;
    void open(const QUuid& row) override;
    void openSummary(const LibrarySummary& row) override;
    // The chosen rows are not passed in: this acts on what is chosen at the moment of the call.
    void deleteChosen() override;
    void moveChosen(const QUuid& project, const std::optional<QUuid>& folder) override;
    bool anyChosenUnread() const override;
    void toggleChosenRead() override;
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override;
    void endRenaming(bool commit) override;

    const Commands& commands() const override { return commands_; }
    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override;
    void move(const QUuid& document, const QUuid& project,
              const std::optional<QUuid>& folder) override;
    void deleteProject(const Project& project, const std::optional<QUuid>& movingTo) override;
    void forget(const LibrarySummary& document) override;

    void setRead(const QUuid& document, bool read) override;
    void deleteDocument(const QUuid& document) override;
    void movePage(const QUuid& page, const std::optional<QUuid>& under) override;
    // The id is taken by value because a coroutine keeps its own copy of a value parameter; a
    // reference could dangle once the task suspends.
    QCoro::Task<ForgetCounts> forgetCounts(QUuid document) override;
    void reportNothingForgotten() override;
    void newFolder(const QUuid& project, const std::optional<QUuid>& parent) override;
    void moveFolder(const QUuid& folder, const QUuid& project,
                    const std::optional<QUuid>& parent) override;
    void deleteFolder(const QUuid& folder) override;
    QString resumeShortcutLabel() const override;

    int highlightCount() const override;
    void newProject() override;
    void moveDropped(const QStringList& lines, const QUuid& project,
                     const std::optional<QUuid>& folder) override;
    void add(const std::vector<QString>& paths, const QUuid& project,
             const std::optional<QUuid>& folder) override;
    void receiveDrop(const QList<QUrl>& urls, const QUuid& project) override;
    // Zero is a count and nullopt is the lack of one, so value_or(0) would blur the two.
    std::optional<int> setupTasksDone(bool setupShown) const override;
    void refreshAgents() override;
    std::optional<QString> claudeCodeLabel() const override;
    std::optional<QString> updateVersion() const override;
    void checkForUpdates() override;

    void newFolderOnPage(const QUuid& project, const std::optional<QUuid>& parent) override;
    void chooseFolderToLink(const QUuid& project) override;
    void locateFolder(const ProjectSource& source) override;
    void unlinkFolder(const ProjectSource& source) override;
    QString selectionShortcutLabel() const override;

    bool closeCaptureCardInWindow() override;

    // What the reading panes ask of the window around them.
    std::optional<LibrarySummary> nextDocument(const QUuid& after) const override;
    void openDocument(const QUuid& document) override;
    void leaveReader() override;
    std::optional<QString> homeProject(const QUuid& document) const override;
    bool foldsPanes() const override;
    bool showsCompanionColumn() const override;
    std::vector<MarginThread> noteThreads(const ReaderSession& session) const override;
    void goToNote(const ReaderSession& session, const MarginThread& thread) override;
    // `changed` carries no data: the listener asks noteThreads again for the new state.
    void onNotesChange(const ReaderSession& session, QObject* context,
                       std::function<void()> changed) override;
    ReadingDesk readingDesk() const override;
    ReadWithClaudeState readWithClaudeState() const override;
    void onReadWithClaudeChange(QObject* context, std::function<void()> changed) override;

    // What a document's detail and the highlights page ask of it.
    std::optional<LibrarySummary> listed(const QUuid& document) const override;
    const std::vector<Highlight>& highlights() const override;
    bool showsHeadDetails() const override;
    void toggleHeadDetails() override;
    std::optional<double> pageMeasure() const override;
    void openHighlight(const Highlight& highlight) override;
    void forgetHighlight(const QUuid& highlight) override;
    void onDetailChange(QObject* context, std::function<void()> changed) override;

private:
    // The open tab reading `session`; none once it closed.
    std::shared_ptr<ReadingTab> tabOf(const ReaderSession& session) const;

    AppModel& model;
    HubController& hub;
    CaptureModel& capture;
    // The underscore is needed: a field cannot share its name with the commands() method.
    const Commands& commands_;
    const GlobalShortcuts& shortcuts_;
    // Declared after `model`, so it is initialised after it, and before `sessions`, so it is
    // destroyed after that list.
    AppModelReaderHost host;
    // Weak, so this list never keeps a closed tab alive; lock each entry and skip those that have
    // expired.
    std::vector<std::weak_ptr<ReadingTab>> sessions;
};

} // namespace lumera
