/*
 * Gives the page under test a working host whose effects can be read back from the store, from
 * `calls` or from the public fields. Store changes made by the host's own methods are followed by
 * `reload()`, which copies projects and summaries out again and then emits `listingChanged`;
 * `listing()` builds its answer from those copies and from the current place, order and filter. A
 * test that writes to the store itself, or through `addDocument`, has to call `reload()` before
 * `listing()` can show it.
 */
#pragma once

// A project page host on a real library in a scratch folder: the lists are the store's, a
// drop of rows moves them through the store's own operations, unlinking removes the source
// from the store, and every other action is written to `calls`.

#include "Library/LibraryStore.h"
#include "Platform/FileName.h"
#include "project/ProjectPageHost.h"

#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace lumera::test {

// The day every fixture of these tests is made on.
inline const Date someDay = Date::fromUnixSeconds(1'700'000'000);

class LibraryPageHost : public ProjectPageHost {
public:
    // Members are built in this order and destroyed in reverse: the store needs the folder's path
    // when it is created, and it is gone before the folder is deleted. Swapping the two would
    // break both.
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.filePath("support"));
    // Copies as of the last `reload()`, like `items`; a later write to the store does not show
    // here.
    std::vector<Project> projectList;
    std::vector<LibrarySummary> items;
    // The place whose page is shown: a project, and one of its folders or none.
    QUuid shownProject;
    std::optional<QUuid> shownFolder;
    PageChoice choice;
    bool confirming = false;
    QString filterText;
    LibrarySort order;
    // Set by `renameOnPage` and cleared by `endRenaming`; empty while no name is being edited.
    std::optional<Renaming> renamed;
    QString draft;
    QRectF frame;
    QStringList calls;
    QStringList notices;

    LibraryPageHost() { reload(); }

    // Both lists are replaced before the signal, so a listener that asks for `listing()` gets
    // projects and summaries of the same moment.
    void reload() {
        projectList = store->projects();
        items = store->summaries();
        emit listingChanged();
    }
    // Emits nothing: call it before the page is built, or follow it with `reload()`.
    void show(const QUuid& project, const std::optional<QUuid>& folder) {
        shownProject = project;
        shownFolder = folder;
    }

    // Returns a copy, which later reloads leave as it was. An unknown name gives a default
    // `Project`, not a failure.
    Project project(const QString& name) const {
        for (const Project& each : projectList)
            if (each.name == name) return each;
        return {};
    }

    // A document with the title and words, stored and filed at the project's top level.
    QUuid addDocument(const QString& title, const QUuid& project, int words = 300) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        entry.document.createdAt = Date::fromUnixSeconds(1'700'000'000);
        // The trailing space is trimmed below, so 3 words give "word word word".
        QString text;
        for (int i = 0; i < words; ++i) text += QStringLiteral("word ");
        entry.document.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(),
                                              {Run{text.trimmed()}}, {}, {}, {}});
        // Only the store changes here; `items` lacks the document until the next `reload()`.
        store->save(entry, project);
        return entry.document.id;
    }

    // Looks the project up by id on each call; null when `shownProject` is not among the loaded
    // projects.
    std::shared_ptr<const ProjectListing> listing() const override {
        for (const Project& each : projectList)
            if (each.id == shownProject)
                return std::make_shared<const ProjectListing>(each, shownFolder, items, order, filterText);
        return nullptr;
    }
    const std::vector<Project>& projects() const override { return projectList; }
    const PageChoice& pageChoice() const override { return choice; }
    void setPageChoice(const PageChoice& next) override {
        // Logs by the incoming choice alone: an empty one is "clearChoice" even if nothing was
        // chosen before.
        calls << (next.chosen.isEmpty() ? "clearChoice" : "choose");
        choice = next;
        emit pageChanged();
    }
    // Switches between some choice and none without a line in `calls`. The id is made on the spot,
    // so it matches no row of the listing.
    void choose(bool on) {
        choice = on ? PageChoice::only(QUuid::createUuid()) : PageChoice();
        emit pageChanged();
    }
    bool confirmingDelete() const override { return confirming; }
    // Neither logged nor announced by a signal; read it back through `confirming`.
    void setConfirmingDelete(bool on) override { confirming = on; }
    QString pageFilter() const override { return filterText; }
    void setPageFilter(const QString& text) override {
        calls << "filter [" + text + "]";
        filterText = text;
        emit listingChanged();
    }
    LibrarySort sort() const override { return order; }
    void setSort(LibrarySort next) override {
        calls << "sort " + next.name();
        order = next;
        emit listingChanged();
    }
    std::optional<QUuid> folderRenamedOnPage() const override {
        // A project being renamed gives none here, since only a folder's rename counts.
        if (!renamed || renamed->kind != Renaming::Kind::folder) return std::nullopt;
        return renamed->id;
    }
    void setShownRows(const std::optional<std::vector<QUuid>>&) override {}
    void setQuestionShown(bool) override {}
    void open(const QUuid& row) override { calls << "open row " + nameOf(row); }
    void setRead(const QUuid&, bool read) override { calls << QStringLiteral("setRead %1").arg(read); }
    // An exception from the store goes straight to the caller and skips the reload, unlike in
    // `unlinkFolder`.
    void moveDocument(const QUuid& document, const QUuid& project, const std::optional<QUuid>& folder) override {
        store->moveDocument(document, project, folder);
        reload();
    }
    void moveFolder(const QUuid& id, const QUuid& project, const std::optional<QUuid>& parent) override {
        store->moveFolder(id, project, parent);
        reload();
    }
    void newFolder(const QUuid&, const std::optional<QUuid>&) override { calls << "newFolder (menu)"; }
    void askToForget(const LibrarySummary& document) override { calls << "forget " + document.title; }
    bool anyChosenUnread() const override { return false; }
    void toggleChosenRead() override { calls << "toggleChosenRead"; }
    void moveChosen(const QUuid&, const std::optional<QUuid>&) override { calls << "moveChosen"; }
    void deleteChosen() override { calls << "deleteChosen"; }
    void fillMoveMenu(QMenu&, const std::optional<Here>&, const QSet<QUuid>&, qint64, Move) override {}

    void goToProject(const QUuid& project) override { calls << "project " + nameOf(project); }
    void goToFolder(const QUuid& folder, const QUuid&) override { calls << "folder " + nameOf(folder); }
    void openSummary(const LibrarySummary& summary) override { calls << "open " + summary.title; }

    void chooseFilesToAdd(const QUuid&, const std::optional<QUuid>& folder) override {
        // A dash stands for the project's top level, where no folder is given.
        calls << "chooseFiles " + (folder ? nameOf(*folder) : QStringLiteral("-"));
    }
    void newFolderOnPage(const QUuid&, const std::optional<QUuid>& parent) override {
        calls << "newFolder " + (parent ? nameOf(*parent) : QStringLiteral("-"));
    }
    void chooseFolderToLink(const QUuid&) override { calls << "chooseFolderToLink"; }
    void locateFolder(const ProjectSource& source) override { calls << "locate " + source.title; }
    void unlinkFolder(const ProjectSource& source) override {
        // Logged before the store is asked, so an unlink that fails is still in `calls`. The
        // error's text goes to `notices`, and the lists are reloaded either way.
        calls << "unlink " + source.title;
        try {
            store->removeSource(source.id);
        } catch (const std::exception& error) {
            notices << QString::fromUtf8(error.what());
        }
        reload();
    }

    void moveRows(const QStringList& lines, const QUuid& project,
                  const std::optional<QUuid>& target) override {
        // Counts the lines as dropped, skipped ones included: one good id and one unreadable line
        // still log "moveRows 2".
        calls << "moveRows " + QString::number(lines.size());
        for (const QString& line : lines) {
            const QUuid id = QUuid::fromString(line);
            // Text that is no id parses to a null one. That, or an id with no home in the loaded
            // projects, is passed over and the rest still move.
            if (id.isNull() || !Project::home(id, projectList)) continue;
            store->moveDocument(id, project, target);
        }
        // Once after the loop, so a drop of many rows announces one change.
        reload();
    }
    void importFile(const QString& path, const QUuid&, const std::optional<QUuid>& folder) override {
        calls << "import " + QFileInfo(path).fileName() + " " + (folder ? nameOf(*folder) : "-");
    }
    void dropOnProject(const QUrl& url, const QUuid&) override {
        calls << "link " + QFileInfo(FileName::path(url)).fileName();
    }

    std::optional<Renaming> renaming() const override { return renamed; }
    QString renameDraft() const override { return draft; }
    void setRenameDraft(const QString& text) override { draft = text; }
    void setRenameFrame(const QRectF& global) override { frame = global; }
    void endRenaming(bool commit) override {
        // `commit` is written as 1 or 0. The draft is filled in last, so a percent sign in it is
        // left alone. Nothing is renamed in the store.
        calls << QStringLiteral("endRenaming %1 %2").arg(commit).arg(draft);
        renamed.reset();
        emit pageChanged();
    }
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override {
        calls << "renameOnPage " + (folder ? folder->name : project.name);
        // Draft and target are both in place before `pageChanged`, so the page can open its editor
        // with the current name. A folder, when given, wins over its project.
        draft = folder ? folder->name : project.name;
        renamed = folder ? Renaming{Renaming::Kind::folder, folder->id}
                         : Renaming{Renaming::Kind::project, project.id};
        emit pageChanged();
    }

    QString selectionShortcut() const override { return QStringLiteral("Ctrl+Alt+R"); }
    QMenu* emptyMenu(QWidget* parent) override { return new QMenu(parent); }

    // Finds projects and their folders only. A document's id falls through to its own text, which
    // is what `open` logs for a document row.
    QString nameOf(const QUuid& id) const {
        for (const Project& each : projectList) {
            if (each.id == id) return each.name;
            for (const ProjectFolder& f : each.folders)
                if (f.id == id) return f.name;
        }
        return id.toString();
    }
};

} // namespace lumera::test
