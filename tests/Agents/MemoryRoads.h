/*
 * Implements the agents' interface to the library over two plain vectors that tests may read and
 * fill directly. The overrides that change something write to a call log first and then act on the
 * vectors, and their refusals are thrown as ProjectError. The helpers add(), folder() and
 * document() set up a starting state without touching the log or the folder counter. Lookups by
 * project id go through find(), which hands out a reference into the list.
 */
#pragma once

#include "Agents/AgentRoads.h"
#include "Library/Projects/ProjectError.h"

#include <algorithm>

namespace lumera {

// Projects and summaries kept in memory, with the store's refusals, so the agent tools can
// be driven without a library file. `failFolderAfter` makes the n-th later makeFolder fail.
class MemoryRoads : public AgentRoads {
public:
    std::vector<Project> list;
    std::vector<LibrarySummary> summaries;
    int foldersMade = 0;
    // Compared with `foldersMade` before it is raised: 0 fails the first call, 2 the third, and -1
    // matches none. Just that one call fails; the count moves on and later calls pass.
    int failFolderAt = -1;
    // Entries are added before any check, so a refused call is logged too, with the name as it was
    // given.
    std::vector<QString> calls;

    std::vector<Project> projects() override { return list; }
    std::vector<LibrarySummary> documents() override { return summaries; }

    QCoro::Task<Project> makeProject(QString name) override {
        calls.push_back(QStringLiteral("makeProject ") + name);
        Project project;
        project.id = QUuid::createUuid();
        // "  Tides " is stored as "Tides", and a blank name becomes the untitled one.
        project.name = name.trimmed().isEmpty() ? Project::untitled : name.trimmed();
        list.push_back(project);
        co_return project;
    }
    QCoro::Task<ProjectFolder> makeFolder(QString name, QUuid projectID,
                                          std::optional<QUuid> parent) override {
        calls.push_back(QStringLiteral("makeFolder ") + name);
        // Thrown inside a coroutine, the error is kept in the task and surfaces where the caller
        // awaits it.
        if (foldersMade++ == failFolderAt) throw ProjectError::noFolder();
        Project& project = find(projectID);
        // A parent already at the deepest level can't take a child. Were the limit 3, a parent at
        // depth 2 would pass and one at depth 3 be refused. Without a parent there is no depth to
        // check.
        if (parent && project.depth(*parent) >= ProjectFolder::deepest)
            throw ProjectError::foldersTooDeep();
        ProjectFolder folder{QUuid::createUuid(), name, parent, {}};
        project.folders.push_back(folder);
        co_return folder;
    }
    QCoro::Task<> renameFolder(QUuid id, QString name) override {
        calls.push_back(QStringLiteral("renameFolder ") + name);
        // An id that matches no folder changes nothing and raises no error.
        for (Project& project : list)
            for (ProjectFolder& folder : project.folders)
                if (folder.id == id) folder.name = name;
        co_return;
    }
    QCoro::Task<> moveDocument(QUuid document, QUuid projectID,
                               std::optional<QUuid> folder) override {
        calls.push_back(QStringLiteral("moveDocument"));
        // Old entries go first, from every project, so the document ends up in one place even when
        // moved within its own project. Erasing after the push would remove the new entry as well.
        for (Project& project : list)
            std::erase_if(project.pages, [&](const ProjectPage& page) { return page.documentID == document; });
        find(projectID).pages.push_back({QUuid::createUuid(), document, std::nullopt, {}, folder});
        co_return;
    }

    QUuid add(const QString& name) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        list.push_back(project);
        return project.id;
    }
    // Skips the depth limit and the counter, so preparing a tree neither gets refused nor uses up
    // `failFolderAt`.
    QUuid folder(const QUuid& project, const QString& name, const std::optional<QUuid>& parent = {}) {
        ProjectFolder folder{QUuid::createUuid(), name, parent, {}};
        find(project).folders.push_back(folder);
        return folder.id;
    }
    // The summary and the project's page entry are tied by the same document id; moveDocument()
    // finds the entry by it.
    QUuid document(const QUuid& project, const QString& title, const std::optional<QUuid>& folder = {},
                   Source::Kind kind = Source::Kind::research) {
        LibrarySummary summary;
        summary.id = QUuid::createUuid();
        summary.title = title;
        summary.source.kind = kind;
        summaries.push_back(summary);
        find(project).pages.push_back({QUuid::createUuid(), summary.id, std::nullopt, {}, folder});
        return summary.id;
    }

    // The reference points into `list`, so adding a project may invalidate it. Use it before the
    // next add() or makeProject().
    Project& find(const QUuid& id) {
        auto found = std::find_if(list.begin(), list.end(), [&](const Project& p) { return p.id == id; });
        if (found == list.end()) throw ProjectError::noProject();
        return *found;
    }
};

} // namespace lumera
