#include "Agents/StoreRoads.h"

#include <algorithm>

namespace lumera {

StoreRoads::StoreRoads(LibraryStore& store, Clock now) : store_(store), now_(std::move(now)) {}

std::vector<Project> StoreRoads::projects() {
    return store_.projects();
}

std::vector<LibrarySummary> StoreRoads::documents() {
    return store_.summaries();
}

Project StoreRoads::makeProject(const QString& name) {
    const std::vector<Project> existing = store_.projects();
    std::int64_t dot = 0;
    if (!existing.empty())
        dot = std::max_element(existing.begin(), existing.end(), [](const Project& a, const Project& b) {
                  return a.dot < b.dot;
              })->dot + 1;
    return store_.createProject(name, dot, now_());
}

ProjectFolder StoreRoads::makeFolder(const QString& name, const QUuid& project,
                                     const std::optional<QUuid>& parent) {
    return store_.createFolder(name, project, parent, now_());
}

void StoreRoads::renameFolder(const QUuid& folder, const QString& name) {
    store_.renameFolder(folder, name);
}

void StoreRoads::moveDocument(const QUuid& document, const QUuid& project,
                              const std::optional<QUuid>& folder) {
    store_.moveDocument(document, project, folder);
}

LibraryEntry StoreRoads::add(Document document, const std::optional<QUuid>& project,
                             const AssetFolders& assets) {
    if (auto stored = store_.entry(document.blocksHash())) return *stored;
    store_.assets().take(document, assets.base, assets.within);
    LibraryEntry entry;
    entry.document = std::move(document);
    store_.save(entry, project);
    return entry;
}

} // namespace lumera
