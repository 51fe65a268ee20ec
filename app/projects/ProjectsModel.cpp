/*
 * Holds the list of projects and keeps it in step with the store. A change runs as a store job
 * through onStore, then reloadProjects reads the whole list again, whether the change worked or
 * not, and setProjects signals if it differs. The reload also repairs the hub's remembered project
 * and place, so callers rely on it after a deletion. Errors are carried past the reload and then
 * shown as notices, except OwnerGone, which is thrown on at once. Since projects_ may be replaced
 * during any wait, code that needs a project across a co_await works from a copy.
 */
#include "projects/ProjectsModel.h"

#include "Agents/StoreRoads.h"
#include "Platform/OwnedWait.h"
#include "highlights/LibraryHighlights.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace lumera {

namespace {

// Looked at where it is: a project may file a hundred thousand documents.
const Project* projectIn(const std::vector<Project>& projects, const QUuid& id) {
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const Project& project) { return project.id == id; });
    // Points into the vector it was given, so don't keep it across a co_await that may replace
    // projects_.
    return found == projects.end() ? nullptr : &*found;
}

} // namespace

ProjectsModel::ProjectsModel(Parts parts, QObject* parent)
    : QObject(parent), store_(parts.store), clock_(std::move(parts.clock)), hub_(parts.hub),
      notices_(parts.notices), highlights_(parts.highlights), library_(std::move(parts.library)),
      deleteDocument_(std::move(parts.deleteDocument)) {}

void ProjectsModel::setProjects(std::vector<Project> projects) {
    // An equal list is dropped, so a reload that finds nothing new sends no signal.
    if (projects == projects_) return;
    projects_ = std::move(projects);
    emit projectsChanged();
}

std::optional<Project> ProjectsModel::project(const QUuid& id) const {
    for (const auto& project : projects_)
        if (project.id == id) return project;
    return std::nullopt;
}

void ProjectsModel::followLibrary() {
    // The exchange sets the flag and tells whether it was set already: three calls in one turn
    // start one timer.
    if (std::exchange(reloadAsked_, true)) return;
    QTimer::singleShot(0, this, [this] {
        // The flag is down by now if another reload began first, and the timer then does nothing.
        if (std::exchange(reloadAsked_, false)) reloadProjects();
    });
}

QCoro::Task<> ProjectsModel::reloadProjects() {
    // This reload reads the store after whatever asked for one: a waiting one would repeat it.
    reloadAsked_ = false;
    // Reloads may overlap. One whose read comes back after a later one has started drops its list
    // and leaves the repair to the later one, so an old list can't replace a newer one.
    const LatestRead::Ticket read = projectsRead_.start();
    try {
        const Date now = clock_();
        auto projects = co_await onStore(
            [](LibraryStore& store, auto now) {
                auto projects = store.projects();
                // An empty store gets a first project, and the list is read again so that it comes
                // back as the store holds it. Looking and creating are in one store job.
                if (!projects.empty()) return projects;
                store.createProject(Project::first, 0, now);
                return store.projects();
            },
            now);
        if (!projectsRead_.isLatest(read)) co_return;
        setProjects(std::move(projects));
    } catch (const OwnerGone&) {
        // Leaves before the lines below, which use this model's members.
        throw;
    } catch (...) {
        // After a failed read the old projects_ stay, and the repair below goes by them.
        notices_.reportError(std::current_exception());
    }
    // A remembered project or a place that names what is gone is repaired.
    const auto last = hub_.lastProject();
    // Repaired before the place, because a place that is gone falls back on the remembered
    // project.
    if (!last || !projectIn(projects_, *last))
        hub_.setLastProject(projects_.empty() ? std::nullopt
                                              : std::optional<QUuid>(projects_.front().id));
    const HubPlace place = hub_.place();
    bool gone = false;
    if (place.kind == HubPlace::Kind::project) {
        gone = !projectIn(projects_, place.id);
    } else if (place.kind == HubPlace::Kind::folder) {
        const Project* holder = projectIn(projects_, place.projectID);
        gone = !holder ||
               std::none_of(holder->folders.begin(), holder->folders.end(),
                            [&](const ProjectFolder& folder) { return folder.id == place.id; });
    }
    // With no project at all there is nowhere to go, and the place stays as it is.
    if (gone && hub_.lastProject()) hub_.go(HubPlace::project(*hub_.lastProject()));
}

bool ProjectsModel::renames(const HubRenaming& target, const QString& draft) const {
    // A blank draft, or the name as it stands, writes nothing.
    const QString name = draft.trimmed();
    if (name.isEmpty()) return false;
    for (const auto& project : projects_) {
        if (target.kind == HubRenaming::Kind::project && project.id == target.id)
            return project.name != name;
        for (const auto& folder : project.folders)
            if (target.kind == HubRenaming::Kind::folder && folder.id == target.id)
                return folder.name != name;
    }
    // A target missing from projects_ counts as changed, so the store is asked and any error it
    // throws is reported.
    return true;
}

QCoro::Task<> ProjectsModel::endRenaming(bool commit) {
    const auto renaming = hub_.renaming();
    if (!renaming) co_return;
    const QString draft = hub_.renameDraft();
    // Ended before the store is asked, with target and draft already copied. A second call during
    // the wait finds no renaming and writes nothing.
    hub_.endRename();
    if (!commit || !renames(*renaming, draft)) co_return;
    std::exception_ptr failure;
    try {
        co_await onStore(
            [](LibraryStore& store, auto target, auto draft) {
                if (target.kind == HubRenaming::Kind::folder)
                    store.renameFolder(target.id, draft);
                else
                    store.renameProject(target.id, draft);
            },
            *renaming, draft);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (failure) notices_.reportError(failure);
}

// Placed after the projects the store holds, as an agent's new project is.
QCoro::Task<Project> ProjectsModel::createProject(QString name) {
    const Date now = clock_();
    co_return co_await onStore(
        [](LibraryStore& store, auto name, auto now) { return StoreRoads::makeProjectNow(store, name, now); },
        name, now);
}

// Hands the store's error back instead of throwing it, so that makeProject can throw it and
// addProject can show it. Exactly one of the two members of Made is set.
QCoro::Task<ProjectsModel::Made> ProjectsModel::createReloading(QString name) {
    Made made;
    try {
        made.project = co_await createProject(name);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        made.failure = std::current_exception();
    }
    co_await reloadProjects();
    co_return made;
}

QCoro::Task<std::optional<Project>> ProjectsModel::addProject(QString name) {
    Made made = co_await createReloading(name);
    if (made.failure) notices_.reportError(made.failure);
    co_return made.project;
}

QCoro::Task<> ProjectsModel::newProject(std::optional<QUuid> moving, bool rename) {
    co_await endRenaming(true);
    const auto made = co_await addProject(Project::untitled);
    if (!made) co_return;
    // Moved before the page opens, so the document is already in the project shown. A failed move
    // makes its own notice and the new project still opens.
    if (moving) co_await move(*moving, made->id, std::nullopt);
    hub_.setShowsSidebar(true);
    hub_.go(HubPlace::project(made->id));
    // A project with the default name starts with an empty draft. If it is left blank, endRenaming
    // writes nothing and the default name stays.
    if (rename)
        hub_.startRenaming({HubRenaming::Kind::project, made->id},
                           made->name == Project::untitled ? QString() : made->name);
}

QCoro::Task<> ProjectsModel::newFolder(QUuid project, std::optional<QUuid> parent) {
    co_await endRenaming(true);
    std::optional<ProjectFolder> made;
    std::exception_ptr failure;
    const Date now = clock_();
    try {
        made = co_await onStore(
            [](LibraryStore& store, auto project, auto parent, auto now) {
                return store.createFolder(Project::untitledFolder, project, parent, now);
            },
            project, parent, now);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (failure) {
        notices_.reportError(failure);
        co_return;
    }
    // Looked up after the reload, so that it holds the new folder and the parents revealFolder
    // climbs through. It may be gone again by now, and then there is nothing to rename.
    const auto holder = this->project(project);
    if (!holder) co_return;
    revealFolder(*holder, *made);
    hub_.startRenaming({HubRenaming::Kind::folder, made->id},
                       made->name == Project::untitledFolder ? QString() : made->name);
}

void ProjectsModel::revealFolder(const Project& project, const ProjectFolder& folder) {
    auto open = hub_.openProjects();
    open.insert(project.id);
    hub_.setOpenProjects(open);
    auto folded = hub_.foldedFolders();
    // Climbs from the parent to the top. For C inside B inside A, revealing C unfolds B, then A,
    // and leaves C's own fold alone. A parent that isn't in the project ends the climb.
    for (auto above = folder.parentID; above;) {
        folded.remove(*above);
        const auto it = std::find_if(project.folders.begin(), project.folders.end(),
                                     [&](const ProjectFolder& each) { return each.id == *above; });
        above = it == project.folders.end() ? std::nullopt : it->parentID;
    }
    hub_.setFoldedFolders(folded);
}

// The shared path of moves, folder renames and deletions. The error is returned rather than
// thrown, which lets each caller choose between a notice and an exception.
QCoro::Task<ProjectsModel::Outcome>
ProjectsModel::changeReloading(std::function<void(LibraryStore&)> change, bool highlightsMove) {
    std::exception_ptr failure;
    try {
        co_await onStore([](LibraryStore& store, auto change) { change(store); }, change);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await reloadProjects();
    if (highlightsMove) co_await highlights_.reloadHighlights();
    co_return Outcome{failure};
}

// Makes the same store change as moveDocument, but a failure becomes a notice and the caller isn't
// told.
QCoro::Task<> ProjectsModel::move(QUuid document, QUuid project, std::optional<QUuid> folder) {
    std::function<void(LibraryStore&)> change = [document, project, folder](LibraryStore& store) {
        store.moveDocument(document, project, folder);
    };
    auto outcome = co_await changeReloading(change, true);
    if (auto failure = outcome.failure) notices_.reportError(failure);
}

QCoro::Task<> ProjectsModel::deleteFolder(QUuid folder) {
    std::function<void(LibraryStore&)> change0 = [folder](LibraryStore& store) {
        store.deleteFolder(folder);
    };
    co_await changeProjects(change0);
    // The set holds bare ids, so a deleted folder's id would otherwise stay in it.
    auto folded = hub_.foldedFolders();
    folded.remove(folder);
    hub_.setFoldedFolders(folded);
}

// Doesn't reload the highlights: a caller whose change takes documents to another project must do
// that itself, as moveDropped does.
QCoro::Task<> ProjectsModel::changeProjects(std::function<void(LibraryStore&)> change) {
    auto outcome = co_await changeReloading(change, false);
    if (auto failure = outcome.failure) notices_.reportError(failure);
}

QCoro::Task<> ProjectsModel::deleteProject(QUuid id, std::optional<QUuid> movingTo) {
    // With no project to move to, the documents are deleted one by one before the project, so that
    // each goes through deleteDocument_ and has its tab closed. With one, the store is told where
    // they go.
    if (!movingTo) {
        // A copy, because the deletions awaited below may reload projects_.
        if (const auto doomed = project(id)) {
            std::vector<QUuid> documents;
            for (const auto& page : doomed->pages)
                documents.push_back(page.documentID);
            for (const auto& source : doomed->documentSources())
                documents.push_back(source);
            for (const auto& document : documents)
                co_await deleteDocument_(document);
        }
    }
    std::function<void(LibraryStore&)> change1 = [id, movingTo](LibraryStore& store) {
        store.deleteProject(id, movingTo);
    };
    co_await changeProjects(change1);
    auto open = hub_.openProjects();
    open.remove(id);
    hub_.setOpenProjects(open);
    if (hub_.lastProject() == id) hub_.setLastProject(movingTo);
    // With no target the place is left to the reload, which sends a place that is gone to the
    // remembered project.
    if (hub_.currentProject() == id && movingTo) hub_.go(HubPlace::project(*movingTo));
    co_await reloadProjects();
}

QCoro::Task<bool> ProjectsModel::moveDropped(QStringList ids, QUuid project,
                                             std::optional<QUuid> folder) {
    // Becomes true once an id names something that can be moved, even if the store then refuses
    // it; the refusal is shown as a notice.
    bool attempted = false;
    for (const QString& text : ids) {
        const QUuid id = QUuid::fromString(text);
        // Text that isn't a UUID parses to the null id and is passed over.
        if (id.isNull()) continue;
        // The dropped ids don't say what they name, so the folders of every project are searched.
        // That is done anew for each id, as the move before it reloaded projects_.
        bool isFolder = false;
        for (const auto& holder : projects_)
            for (const auto& each : holder.folders)
                isFolder = isFolder || each.id == id;
        if (isFolder) {
            // A folder dropped on itself is no move; if nothing else was dropped, the result is
            // false.
            if (folder == id) continue;
            attempted = true;
            std::function<void(LibraryStore&)> change2 = [id, project,
                                                          folder](LibraryStore& store) {
                store.moveFolder(id, project, folder);
            };
            co_await changeProjects(change2);
            // Needed here because changeProjects leaves the highlights alone and the folder's
            // documents may have changed project.
            co_await highlights_.reloadHighlights();
            continue;
        }
        // An id with no home in the known projects is neither moved nor counted as an attempt.
        if (!Project::home(id, projects_)) continue;
        attempted = true;
        co_await move(id, project, folder);
    }
    if (!attempted) co_return false;
    auto open = hub_.openProjects();
    open.insert(project);
    hub_.setOpenProjects(open);
    // Only the target folder is unfolded; the folders above it keep their state.
    if (folder) {
        auto folded = hub_.foldedFolders();
        folded.remove(*folder);
        hub_.setFoldedFolders(folded);
    }
    co_return true;
}

} // namespace lumera
