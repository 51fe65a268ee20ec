/*
 * Holds in plain public fields the state that a sidebar asks its host for, so a test can set it up
 * and read it back directly. The project and document lists are copies of the store's, refreshed
 * only by `reload`, so a write to the store stays unseen until that runs. Setters that signal
 * change their field first, so a listener reads the new value. `moveRows` joins these paths: it
 * logs the drop, changes the store, reloads and opens the target. `shownSidebar` puts a real
 * widget on top of a host the caller owns.
 */
#pragma once

// A sidebar host on a real library in a scratch folder: the lists are the store's, a drop
// of rows moves them through the store's own operations (whose refusals become the notice),
// and every other action is written to `calls`.

#include "Library/LibraryStore.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace lumera::test {

class LibraryHost : public SidebarHost {
public:
    // Declared before the store because the store's path comes from it. Members are destroyed in
    // reverse order, so the store goes before its folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.filePath("support"));
    std::vector<Project> projectList;
    std::vector<LibrarySummary> items;
    QSet<QUuid> open;
    QSet<QUuid> folded;
    Place shown;
    std::optional<Renaming> renamed;
    QString draft;
    QRectF frame;
    QStringList calls;
    QStringList notices;

    LibraryHost() { reload(); }

    // Both lists are replaced before the signal, so a listener does not see new projects beside
    // old summaries. `projects()` and `libraryItems()` return references to these lists, so
    // pointers to their elements do not survive a reload.
    void reload() {
        projectList = store->projects();
        items = store->summaries();
        emit treeChanged();
    }

    // A document with the title, stored and filed at the project's top level.
    QUuid addDocument(const QString& title, const QUuid& project) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        // A fixed time keeps runs alike; documents made here all share it.
        entry.document.createdAt = Date::fromUnixSeconds(1'700'000'000);
        // Goes to the store only. The new document is missing from `items` until the next
        // `reload`, which `shownSidebar` does on its own.
        store->save(entry, project);
        return entry.document.id;
    }

    const std::vector<Project>& projects() const override { return projectList; }
    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    const QSet<QUuid>& openProjects() const override { return open; }
    const QSet<QUuid>& foldedFolders() const override { return folded; }
    // Replaces the whole set; it does not add to it.
    void setOpenProjects(const QSet<QUuid>& projects) override {
        open = projects;
        emit treeChanged();
    }
    void setFoldedFolders(const QSet<QUuid>& folders) override {
        folded = folders;
        emit treeChanged();
    }
    Place place() const override { return shown; }
    void setPlace(const Place& place) {
        shown = place;
        emit placeChanged();
    }
    int highlightCount() const override { return 0; }

    void goToProject(const QUuid& project) override { calls << "project " + project.toString(); }
    void goToFolder(const QUuid& folder, const QUuid&) override { calls << "folder " + folder.toString(); }
    void goToHighlights() override { calls << "highlights"; }
    void goToSettings() override { calls << "settings"; }
    void goToSetup() override { calls << "setup"; }
    void openDocument(const QUuid& document) override { calls << "open " + document.toString(); }
    void togglePalette() override { calls << "palette"; }
    void newProject() override { calls << "newProject"; }
    void newFolder(const QUuid&, const std::optional<QUuid>& parent) override {
        // A dash stands for no parent folder. The project is not logged.
        calls << "newFolder " + (parent ? parent->toString() : QStringLiteral("-"));
    }
    void chooseFilesToAdd(const QUuid&, const std::optional<QUuid>& folder) override {
        calls << "chooseFiles " + (folder ? folder->toString() : QStringLiteral("-"));
    }
    // The single action carries the title, so a test can tell which row's menu it was given. The
    // menu belongs to `parent`; with a null parent the caller has to delete it.
    QMenu* documentMenu(const LibrarySummary& summary, QWidget* parent) override {
        auto* menu = new QMenu(parent);
        menu->addAction("document " + summary.title);
        return menu;
    }
    QMenu* projectMenu(const Project& project, QWidget* parent) override {
        auto* menu = new QMenu(parent);
        menu->addAction("project " + project.name);
        return menu;
    }
    QMenu* folderMenu(const ProjectFolder& folder, const Project&, QWidget* parent) override {
        auto* menu = new QMenu(parent);
        menu->addAction("folder " + folder.name);
        return menu;
    }
    QMenu* emptyMenu(QWidget* parent) override { return new QMenu(parent); }

    // Folders first, then held documents; a folder dropped on itself is left alone; what was
    // named opens the target.
    void moveRows(const QStringList& lines, const QUuid& project,
                  const std::optional<QUuid>& target) override {
        // Logged before any filtering, so even a drop that moves nothing leaves a trace, with its
        // lines joined by a bar.
        calls << "moveRows " + lines.join('|');
        bool named = false;
        for (const QString& line : lines) {
            const QUuid id = QUuid::fromString(line);
            // Text that is not an id parses to the null id and is passed over.
            if (id.isNull()) continue;
            bool isFolder = false;
            // Searches every project, not just the target one, since a folder may be dragged in
            // from another.
            for (const Project& each : projectList)
                for (const ProjectFolder& f : each.folders) isFolder = isFolder || f.id == id;
            try {
                if (isFolder) {
                    // An empty target never equals an id, so a folder dropped at the top level
                    // does get moved. Skipping here leaves `named` unset: a folder dropped only on
                    // itself opens nothing.
                    if (target == id) continue;
                    // Set before the store is asked, so a refused move still opens the target.
                    named = true;
                    store->moveFolder(id, project, target);
                } else if (Project::home(id, projectList)) {
                    named = true;
                    store->moveDocument(id, project, target);
                }
            } catch (const std::exception& error) {
                // Caught for each row, so one refusal becomes a notice and the rows after it are
                // still tried.
                notices << QString::fromUtf8(error.what());
            }
            // Runs after each attempted row so that the next one is judged by the lists as this
            // move left them.
            reload();
        }
        if (!named) return;
        // Changes the sets directly instead of through their setters, so opening the project and
        // unfolding the target are announced by one signal.
        open.insert(project);
        if (target) folded.remove(*target);
        emit treeChanged();
    }
    void importFile(const QString& path, const QUuid&, const std::optional<QUuid>& folder) override {
        calls << "import " + QFileInfo(path).fileName() + " " + (folder ? folder->toString() : "-");
    }
    void dropOnProject(const QUrl& url, const QUuid&) override {
        calls << "project drop " + QFileInfo(url.toLocalFile()).fileName();
    }

    std::optional<Renaming> renaming() const override { return renamed; }
    QString renameDraft() const override { return draft; }
    void setRenameDraft(const QString& text) override {
        draft = text;
        emit renamingChanged();
    }
    // Only remembered for a test to read; no signal goes out.
    void setRenameFrame(const QRectF& global) override { frame = global; }
    void startRenaming(const Renaming& target, const QString& text) {
        // Draft and target are both in place before the signal, so a listener does not meet a
        // rename with an old draft.
        draft = text;
        renamed = target;
        emit renamingChanged();
    }
    void endRenaming(bool commit) override {
        // The new name is not written to the store: commit is logged as 1 or 0 together with the
        // draft, and the draft itself stays after the rename ends.
        calls << QStringLiteral("endRenaming %1 %2").arg(commit).arg(draft);
        renamed.reset();
        emit renamingChanged();
    }
    std::optional<int> setupDone; // none: the setup row is hidden
    std::optional<int> setupTasksDone() const override { return setupDone; }
    void refreshAgents() override { calls << "refreshAgents"; }
    std::optional<QString> claudeCodeLabel() const override { return std::nullopt; }
    std::optional<QString> update;
    std::optional<QString> updateVersion() const override { return update; }
    void checkForUpdates() override { calls << "checkForUpdates"; }
};

// A sidebar over `host`, read afresh and shown at a sidebar's size, its layout settled.
inline std::unique_ptr<Sidebar> shownSidebar(LibraryHost& host) {
    // Picks up what a test wrote to the store since the last reload, before the sidebar first
    // reads the lists.
    host.reload();
    auto sidebar = std::make_unique<Sidebar>(host);
    sidebar->resize(260, 700);
    sidebar->show();
    // Showing a widget leaves events queued; handling them here lets a test measure or click rows
    // straight away.
    QApplication::processEvents();
    return sidebar;
}

} // namespace lumera::test
