/*
 * Brings files and folders into a project and decides what a drop does. Files are stored first and
 * then filed one by one; a folder is checked on the pool, then recorded through the store. A drop
 * only sorts its paths and starts this work.
 */
#include "Pages/Folders/FolderCheck.h"

#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "Platform/OwnedWait.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"
#include "projects/ProjectsModel.h"

#include <QPointer>
#include <QtConcurrentRun>

namespace lumera {

// Paths come by value because receiveDrop returns, and its own lists go, while this coroutine is
// still running.
QCoro::Task<> OpeningModel::add(std::vector<QString> paths, QUuid project,
                                std::optional<QUuid> folder) {
    if (paths.empty()) co_return;
    QPointer<OpeningModel> model(this);
    auto storing = storeFiles(QStringLiteral("Adding "), std::move(paths), project);
    const auto stored = co_await storing;
    for (const auto& entry : stored) {
        // The model may be destroyed during any await, so this is asked again on each round before
        // its members are touched.
        if (!model) co_return;
        const QUuid id = entry.document.id;
        const auto home = Project::home(id, around_.projects.projects());
        // A twin that lived elsewhere moves here rather than being stored again.
        if (folder || !home || home->id != project)
            co_await around_.projects.move(id, project, folder);
    }
}

bool OpeningModel::receiveDrop(const QList<QUrl>& urls, const std::optional<QUuid>& project) {
    std::vector<QString> files;
    for (const auto& url : urls)
        if (url.isLocalFile()) files.push_back(FileName::path(url));
    // False means the drop held no local file. True means it was taken, not that it was stored,
    // since nothing here is awaited.
    if (files.empty()) return false;
    if (project) {
        std::vector<QString> plain;
        for (const auto& path : files) {
            if (FileStat::isFolder(path))
                linkFolder(path, *project);
            else
                plain.push_back(path);
        }
        if (!plain.empty()) add(plain, *project, std::nullopt);
        return true;
    }
    // Without a project, a single plain file opens directly; a folder, or two files or more, goes
    // through the queue.
    const bool anyFolder = std::any_of(files.begin(), files.end(),
                                       [](const QString& path) { return FileStat::isFolder(path); });
    if (anyFolder || files.size() > 1)
        around_.bulk.queueImports(files);
    else
        openFiles(files);
    return true;
}

QCoro::Task<std::optional<ProjectSource>> OpeningModel::linkFolder(QString path, QUuid project) {
    FolderSource checked;
    try {
        checked = co_await poolWork(this, [](auto path) { return FolderCheck::attach(path); }, path);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.reportError(std::current_exception());
        co_return std::nullopt;
    }
    std::optional<ProjectSource> linked;
    // The error is kept rather than reported at once: the reload must run on either outcome, and
    // co_await may not stand inside a catch handler.
    std::exception_ptr failure;
    const Date now = around_.clock();
    try {
        linked = co_await onStore([](LibraryStore& store, auto checked, auto project,
                                     auto now) { return store.addFolder(checked, project, now); },
                                  checked, project, now);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await around_.projects.reloadProjects();
    if (failure) around_.notices.reportError(failure);
    co_return linked;
}

QCoro::Task<> OpeningModel::relinkFolder(ProjectSource source, QString path) {
    const auto old = source.folder();
    if (!old) co_return;
    FolderSource checked;
    try {
        checked = co_await poolWork(this, [](auto path) { return FolderCheck::attach(path); }, path);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.reportError(std::current_exception());
        co_return;
    }
    std::function<void(LibraryStore&)> change0 = [id = source.id, checked](LibraryStore& store) {
        store.updateFolder(id, checked);
    };
    co_await around_.projects.changeProjects(change0);
    // Picking the same path again only renews the source's record. A different path goes on to the
    // store's moveFolder and then repointPages, each awaited before the next begins.
    if (checked.path == old->path) co_return;
    std::function<void(LibraryStore&)> change1 =
        [from = old->path, to = checked.path](LibraryStore& store) { store.moveFolder(from, to); };
    co_await around_.projects.changeProjects(change1);
    co_await around_.repointPages(old->path, checked.path);
}

} // namespace lumera
