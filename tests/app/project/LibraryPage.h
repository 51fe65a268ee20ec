/*
 * Gives tests a project page whose state they can set and read directly. reload copies projects
 * and summaries out of the store, and listing builds rows from those copies, so a change made
 * straight in the store shows only after a reload. Setters that signal keep their value first,
 * then emit pageChanged for the choice and the question, or listingChanged for the filter and the
 * sort. Single moves go through attempt, which turns an exception into a notice and reloads.
 */
#pragma once

// A project page host over a real library in a scratch folder: the listing is built from
// the store's projects and summaries for the place shown, the page state lives here, and
// the chosen rows are moved and deleted through the store's own operations, whose refusals
// become `notices`. Other actions are written to `calls`.

#include "Library/LibraryStore.h"
#include "project/ProjectPageHost.h"

#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace lumera::test {

class LibraryPage : public ProjectPageHost {
public:
    // Declared before the store, which opens inside it and so is gone before the folder is
    // removed.
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.filePath("support"));
    std::vector<Project> projectList;
    std::vector<LibrarySummary> items;
    QUuid project;
    std::optional<QUuid> place; // the folder shown; none for the project's page
    PageChoice choice;
    bool confirming = false;
    QString filter;
    LibrarySort order = LibrarySort::title;
    std::optional<std::vector<QUuid>> shown;
    bool questionShown = false;
    QStringList calls;
    QStringList notices;
    std::vector<QUuid> deleted; // in the order deleted

    // Makes the project but does not load it: until the first reload the list is empty and listing
    // gives null.
    LibraryPage() { project = store->createProject("Essays", 1, Date::fromUnixSeconds(1e9)).id; }

    // Both copies are new before the signal goes out, so a listener that asks for the listing
    // finds projects and documents that belong together.
    void reload() {
        projectList = store->projects();
        items = store->summaries();
        emit listingChanged();
    }
    // Saves the document into the project first, then moves it into the folder if one is given.
    // The page does not show it until the next reload.
    QUuid addDocument(const QString& title, const std::optional<QUuid>& in = std::nullopt) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        entry.document.createdAt = Date::fromUnixSeconds(1'700'000'000);
        store->save(entry, project);
        if (in) store->moveDocument(entry.document.id, project, in);
        return entry.document.id;
    }
    QUuid addFolder(const QString& name, const std::optional<QUuid>& parent = std::nullopt) {
        return store->createFolder(name, project, parent, Date::fromUnixSeconds(1e9)).id;
    }

    // Builds a new listing on each call from the state at that time, and gives null when the
    // project is not among those loaded.
    std::shared_ptr<const ProjectListing> listing() const override {
        for (const Project& each : projectList)
            if (each.id == project) return std::make_shared<const ProjectListing>(each, place, items, order, filter);
        return nullptr;
    }
    const std::vector<Project>& projects() const override { return projectList; }
    const PageChoice& pageChoice() const override { return choice; }
    void setPageChoice(const PageChoice& next) override {
        // A question about deleting belongs to the rows chosen when it was asked, so a different
        // choice ends it; this comes before the signal, so listeners see both changes.
        if (next.chosen != choice.chosen) confirming = false;
        choice = next;
        emit pageChanged();
    }
    bool confirmingDelete() const override { return confirming; }
    void setConfirmingDelete(bool on) override {
        confirming = on;
        emit pageChanged();
    }
    QString pageFilter() const override { return filter; }
    void setPageFilter(const QString& text) override {
        filter = text;
        emit listingChanged();
    }
    LibrarySort sort() const override { return order; }
    void setSort(LibrarySort next) override {
        order = next;
        emit listingChanged();
    }
    std::optional<QUuid> folderRenamedOnPage() const override { return std::nullopt; }
    void setShownRows(const std::optional<std::vector<QUuid>>& rows) override { shown = rows; }
    void setQuestionShown(bool on) override { questionShown = on; }

    void open(const QUuid& row) override { calls << "open " + row.toString(); }
    void openSummary(const LibrarySummary& document) override { calls << "openSummary " + document.title; }
    void setRead(const QUuid& document, bool read) override {
        calls << QStringLiteral("setRead %1 %2").arg(document.toString()).arg(read);
    }
    void moveDocument(const QUuid& document, const QUuid& to, const std::optional<QUuid>& in) override {
        attempt([&] { store->moveDocument(document, to, in); });
    }
    void moveFolder(const QUuid& id, const QUuid& to, const std::optional<QUuid>& parent) override {
        attempt([&] { store->moveFolder(id, to, parent); });
    }
    void newFolder(const QUuid&, const std::optional<QUuid>&) override { calls << "newFolder"; }
    void chooseFilesToAdd(const QUuid&, const std::optional<QUuid>&) override { calls << "add"; }
    void renameOnPage(const Project&, const std::optional<ProjectFolder>&) override { calls << "rename"; }
    void askToForget(const LibrarySummary& document) override { calls << "forget " + document.title; }

    // Walks the listing, not the set of ids, so the rows come in page order, and a chosen id with
    // no row there is left out.
    std::vector<ProjectListing::Row> chosenRows() const {
        std::vector<ProjectListing::Row> rows;
        if (const auto shownListing = listing())
            for (const auto& row : shownListing->rows)
                if (choice.chosen.contains(row.id())) rows.push_back(row);
        return rows;
    }
    bool anyChosenUnread() const override { return true; }
    void toggleChosenRead() override { calls << "toggleChosenRead"; }
    // As the app does it: the choice empties first, then each row moves in page order.
    void moveChosen(const QUuid& to, const std::optional<QUuid>& in) override {
        // Taken before the choice empties, since chosenRows reads it and would find nothing
        // afterwards.
        const auto rows = chosenRows();
        setPageChoice(PageChoice());
        // A folder chosen as its own target is passed over: with A and B chosen and A the target,
        // B alone moves. A refused move becomes a notice and the rest go on.
        for (const auto& row : rows) {
            if (row.document())
                moveDocument(row.id(), to, in);
            else if (in != row.id())
                moveFolder(row.id(), to, in);
        }
        reload();
    }
    // As the app does it: the question ends, the choice empties, then the rows go from the
    // last to the first.
    void deleteChosen() override {
        const auto rows = chosenRows();
        // Set without a signal of its own; the one from setPageChoice tells of both.
        confirming = false;
        setPageChoice(PageChoice());
        // With A, B and C chosen in that page order, deleted ends as C, B, A.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            deleted.push_back(row->id());
            if (row->document())
                store->deleteDocument(row->id());
            else
                store->deleteFolder(row->id());
        }
        reload();
    }

    // Around the rows: written to `calls`.
    void goToProject(const QUuid&) override { calls << "goToProject"; }
    void goToFolder(const QUuid&, const QUuid&) override { calls << "goToFolder"; }
    void newFolderOnPage(const QUuid&, const std::optional<QUuid>&) override { calls << "newFolderOnPage"; }
    void chooseFolderToLink(const QUuid&) override { calls << "chooseFolderToLink"; }
    void locateFolder(const ProjectSource&) override { calls << "locateFolder"; }
    void unlinkFolder(const ProjectSource&) override { calls << "unlinkFolder"; }
    void moveRows(const QStringList& lines, const QUuid&, const std::optional<QUuid>&) override {
        calls << "moveRows " + lines.join('|');
    }
    void importFile(const QString& path, const QUuid&, const std::optional<QUuid>&) override {
        calls << "import " + path;
    }
    void dropOnProject(const QUrl& url, const QUuid&) override { calls << "dropOnProject " + url.toString(); }
    std::optional<Renaming> renaming() const override { return std::nullopt; }
    QString renameDraft() const override { return {}; }
    void setRenameDraft(const QString&) override {}
    void setRenameFrame(const QRectF&) override {}
    void endRenaming(bool commit) override { calls << QStringLiteral("endRenaming %1").arg(commit); }
    QString selectionShortcut() const override { return QStringLiteral("Ctrl+Alt+R"); }

    QMenu* emptyMenu(QWidget* parent) override { return new QMenu(parent); }
    void fillMoveMenu(QMenu& menu, const std::optional<Here>& here, const QSet<QUuid>& skip,
                      qint64 depth, Move move) override {
        // The place is folder, top or none: two ids to skip at depth 1 inside a folder give
        // "moveMenu skip 2 depth 1 here folder".
        calls << QStringLiteral("moveMenu skip %1 depth %2 here %3")
                     .arg(skip.size())
                     .arg(depth)
                     .arg(here ? (here->folder ? "folder" : "top") : "none");
        for (const Project& each : projectList) {
            QAction* item = menu.addAction(each.name);
            // The move and the id are held by value, as the click comes after the loop has moved
            // on; with the menu as context the connection ends with it.
            QObject::connect(item, &QAction::triggered, &menu,
                             [move, id = each.id] { move(id, std::nullopt); });
        }
    }

private:
    // Reloads whether the change went through or was refused, so the page shows what the store now
    // holds. A standard exception ends here as a notice, which lets a caller's loop carry on.
    template <class F> void attempt(F&& change) {
        try {
            change();
        } catch (const std::exception& error) {
            notices << QString::fromUtf8(error.what());
        }
        reload();
    }
};

} // namespace lumera::test
