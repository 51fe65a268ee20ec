#pragma once

// A project page host on a real library in a scratch folder: the lists are the store's, a
// drop of rows moves them through the store's own operations, unlinking removes the source
// from the store, and every other action is written to `calls`.

#include "Library/LibraryStore.h"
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
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.filePath("support"));
    std::vector<Project> projectList;
    std::vector<LibrarySummary> items;
    bool chosen = false;
    QString filterText;
    int sort = 0;
    std::optional<Renaming> renamed;
    QString draft;
    QRectF frame;
    QStringList calls;
    QStringList notices;

    LibraryPageHost() { reload(); }

    void reload() {
        projectList = store->projects();
        items = store->summaries();
        emit listChanged();
    }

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
        QString text;
        for (int i = 0; i < words; ++i) text += QStringLiteral("word ");
        entry.document.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(),
                                              {Run{text.trimmed()}}, {}, {}, {}});
        store->save(entry, project);
        return entry.document.id;
    }

    const std::vector<Project>& projects() const override { return projectList; }
    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    bool hasChoice() const override { return chosen; }
    void clearChoice() override {
        calls << "clearChoice";
        chosen = false;
        emit choiceChanged();
    }
    void choose(bool on) {
        chosen = on;
        emit choiceChanged();
    }
    QString filter() const override { return filterText; }
    void setFilter(const QString& text) override {
        calls << "filter [" + text + "]";
        filterText = text;
        emit orderChanged();
    }
    QStringList sortTitles() const override { return {"Last opened", "Added", "Title", "Length"}; }
    int sortIndex() const override { return sort; }
    void setSortIndex(int index) override {
        calls << QStringLiteral("sort %1").arg(index);
        sort = index;
        emit orderChanged();
    }

    void goToProject(const QUuid& project) override { calls << "project " + nameOf(project); }
    void goToFolder(const QUuid& folder, const QUuid&) override { calls << "folder " + nameOf(folder); }
    void openDocument(const LibrarySummary& summary) override { calls << "open " + summary.title; }

    void chooseFilesToAdd(const QUuid&, const std::optional<QUuid>& folder) override {
        calls << "chooseFiles " + (folder ? nameOf(*folder) : QStringLiteral("-"));
    }
    void newFolderOnPage(const QUuid&, const std::optional<QUuid>& parent) override {
        calls << "newFolder " + (parent ? nameOf(*parent) : QStringLiteral("-"));
    }
    void chooseFolderToLink(const QUuid&) override { calls << "chooseFolderToLink"; }
    void locateFolder(const ProjectSource& source) override { calls << "locate " + source.title; }
    void unlinkFolder(const ProjectSource& source) override {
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
        calls << "moveRows " + QString::number(lines.size());
        for (const QString& line : lines) {
            const QUuid id = QUuid::fromString(line);
            if (id.isNull() || !Project::home(id, projectList)) continue;
            store->moveDocument(id, project, target);
        }
        reload();
    }
    void importFile(const QString& path, const QUuid&, const std::optional<QUuid>& folder) override {
        calls << "import " + QFileInfo(path).fileName() + " " + (folder ? nameOf(*folder) : "-");
    }
    void dropOnProject(const QUrl& url, const QUuid&) override {
        calls << "link " + QFileInfo(url.toLocalFile()).fileName();
    }

    std::optional<Renaming> renaming() const override { return renamed; }
    QString renameDraft() const override { return draft; }
    void setRenameDraft(const QString& text) override { draft = text; }
    void setRenameFrame(const QRectF& global) override { frame = global; }
    void endRenaming(bool commit) override {
        calls << QStringLiteral("endRenaming %1 %2").arg(commit).arg(draft);
        renamed.reset();
        emit renamingChanged();
    }
    void renameOnPage(const Project& project, const std::optional<ProjectFolder>& folder) override {
        calls << "renameOnPage " + (folder ? folder->name : project.name);
        draft = folder ? folder->name : project.name;
        renamed = folder ? Renaming{Renaming::Kind::folder, folder->id}
                         : Renaming{Renaming::Kind::project, project.id};
        emit renamingChanged();
    }

    QString minutesLabel(int minutes) const override {
        return QString::number(std::max(1, minutes)) + QStringLiteral(" min");
    }
    QString selectionShortcut() const override { return QStringLiteral("Ctrl+Alt+R"); }
    QMenu* emptyMenu(QWidget* parent) override { return new QMenu(parent); }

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
