/*
 * Answers questions about a project's folders, pages and sources by scanning its vectors. Folders
 * and nested pages refer to their parents by id, so walks up the tree look up one parent after
 * another and walks down search the whole list for children. The walks are bounded, so that a loop
 * of parents cannot keep them running. Results are copies, and nothing here changes the project.
 */
#include "Library/Projects/Project.h"

#include "Platform/NaturalOrder.h"

#include <algorithm>

namespace lumera {

// Trailing slashes are dropped first, so "/a/b//" gives "b". The root keeps its slash, as it has
// no last component.
QString FolderSource::name() const {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed == QStringLiteral("/")) return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

std::optional<QUuid> ProjectSource::documentID() const {
    if (const auto* document = std::get_if<QUuid>(&kind.value)) return *document;
    return std::nullopt;
}

std::optional<FolderSource> ProjectSource::folder() const {
    if (const auto* source = std::get_if<FolderSource>(&kind.value)) return *source;
    return std::nullopt;
}

// An empty `folder` equals an empty parentID, which is how the top level is selected without a
// case of its own. The sort must be stable to keep equal names in their stored order.
std::vector<ProjectFolder> Project::children(const std::optional<QUuid>& folder) const {
    std::vector<ProjectFolder> found;
    for (const ProjectFolder& candidate : folders)
        if (candidate.parentID == folder) found.push_back(candidate);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return NaturalOrder::before(a.name, b.name);
    });
    return found;
}

namespace {

// The pointer leads into the vector passed in and holds only while that vector is unchanged.
const ProjectFolder* firstFolder(const std::vector<ProjectFolder>& folders, const QUuid& id) {
    auto found = std::find_if(folders.begin(), folders.end(),
                              [&](const ProjectFolder& folder) { return folder.id == id; });
    return found == folders.end() ? nullptr : &*found;
}

const ProjectPage* firstPage(const std::vector<ProjectPage>& pages, const QUuid& document) {
    auto found = std::find_if(pages.begin(), pages.end(),
                              [&](const ProjectPage& page) { return page.documentID == document; });
    return found == pages.end() ? nullptr : &*found;
}

} // namespace

QString Project::path(const QUuid& folder) const {
    QStringList names;
    QUuid current = folder;
    // More names than folders can only come from a loop of parents.
    while (const ProjectFolder* found = firstFolder(folders, current)) {
        // Two folders that are each other's parent stop at three names, "A / B / A". A parent id
        // that names no folder ends the walk too, with the names found so far.
        if (qsizetype(names.size()) > qsizetype(folders.size())) break;
        names.prepend(found->name);
        if (!found->parentID) break;
        current = *found->parentID;
    }
    return names.join(QStringLiteral(" / "));
}

// Counts the folders on the way up, the folder itself included. In a loop the result is one more
// than the number of folders, which no sound tree can reach.
qint64 Project::depth(const QUuid& folder) const {
    qint64 level = 0;
    QUuid current = folder;
    while (const ProjectFolder* found = firstFolder(folders, current)) {
        if (level > qint64(folders.size())) return level;
        ++level;
        if (!found->parentID) return level;
        current = *found->parentID;
    }
    return level;
}

// Each round gathers the children of the whole current level: for A with child B and grandchild C
// the rounds give 3. An id that names no folder still counts as 1, since the walk starts from the
// id itself.
qint64 Project::height(const QUuid& folder) const {
    // Level by level rather than by recursion: a folder already counted is not followed
    // again, so a loop of parents in a damaged library ends the walk.
    QSet<QUuid> seen{folder};
    std::vector<QUuid> level{folder};
    qint64 levels = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<QUuid> next;
        for (const ProjectFolder& candidate : folders)
            if (candidate.parentID &&
                std::find(level.begin(), level.end(), *candidate.parentID) != level.end() &&
                !seen.contains(candidate.id)) {
                seen.insert(candidate.id);
                next.push_back(candidate.id);
            }
        level = std::move(next);
    }
    return levels;
}

QSet<QUuid> Project::subtree(const QUuid& folder) const {
    QSet<QUuid> found{folder};
    std::vector<QUuid> stack{folder};
    while (!stack.empty()) {
        // Copied before the pop, because the pushes below may move the stack's storage.
        QUuid current = stack.back();
        stack.pop_back();
        for (const ProjectFolder& candidate : folders)
            if (candidate.parentID == current && !found.contains(candidate.id)) {
                found.insert(candidate.id);
                stack.push_back(candidate.id);
            }
    }
    return found;
}

// A page entry is looked up before the plain sources and decides alone. None can mean either that
// the document lies outside any folder or that it is not in the project.
std::optional<QUuid> Project::folder(const QUuid& document) const {
    if (const ProjectPage* page = firstPage(pages, document)) {
        if (!page->parentID) return page->folderID;
        auto top = std::find_if(pages.begin(), pages.end(), [&](const ProjectPage& other) {
            return other.id == *page->parentID;
        });
        // The parent page is not in the list, so the nested page counts as lying in no folder.
        if (top == pages.end()) return std::nullopt;
        return top->folderID;
    }
    for (const ProjectSource& source : sources)
        if (source.documentID() == document) return source.folderID;
    return std::nullopt;
}

// A nested page gives its parent's id, a top-level page its own. A plain document has no page row
// and gives none.
std::optional<QUuid> Project::parentRow(const QUuid& document) const {
    const ProjectPage* page = firstPage(pages, document);
    if (!page) return std::nullopt;
    return page->parentID ? *page->parentID : page->id;
}

// A linked folder has no document id, and an empty optional never equals an id, so folders drop
// out of the comparison.
bool Project::contains(const QUuid& document) const {
    if (firstPage(pages, document)) return true;
    return std::any_of(sources.begin(), sources.end(), [&](const ProjectSource& source) {
        return source.documentID() == document;
    });
}

qint64 Project::count() const {
    // Counted in place: a project of 100,000 documents is counted at each sidebar build.
    const auto documents = std::count_if(sources.begin(), sources.end(),
                                         [](const ProjectSource& source) { return source.documentID().has_value(); });
    return qint64(documents) + qint64(pages.size());
}

std::vector<QUuid> Project::documentSources() const {
    std::vector<QUuid> found;
    for (const ProjectSource& source : sources)
        if (auto document = source.documentID()) found.push_back(*document);
    return found;
}

std::vector<ProjectSource> Project::linkedFolders() const {
    std::vector<ProjectSource> found;
    for (const ProjectSource& source : sources)
        if (!source.kind.isDocument()) found.push_back(source);
    return found;
}

// The order of `projects` decides when several hold the document. The result is a copy of the
// whole project.
std::optional<Project> Project::home(const QUuid& document, const std::vector<Project>& projects) {
    for (const Project& project : projects)
        if (project.contains(document)) return project;
    return std::nullopt;
}

} // namespace lumera
