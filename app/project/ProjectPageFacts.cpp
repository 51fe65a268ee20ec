#include "project/ProjectPageFacts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// The pace behind every reading time on the page.
constexpr double wordsPerMinute = 238;

double shareRead(const LibrarySummary& document) {
    if (document.finishedAt) return 1;
    if (document.tokenCount < 1) return 0;
    return double(document.position) / double(document.tokenCount);
}

const ProjectFolder* folderWithID(const Project& project, const QUuid& id) {
    const auto found = std::find_if(project.folders.begin(), project.folders.end(),
                                    [&](const ProjectFolder& f) { return f.id == id; });
    return found == project.folders.end() ? nullptr : &*found;
}

// "1 document", "3 documents".
QString counted(qint64 count, const QString& one, const QString& many) {
    return count == 1 ? QStringLiteral("1 ") + one : QString::number(count) + QLatin1Char(' ') + many;
}

} // namespace

std::optional<ProjectPageFacts> ProjectPageFacts::of(const Project& project,
                                                     const std::optional<QUuid>& folderID,
                                                     const std::vector<LibrarySummary>& library) {
    ProjectPageFacts facts;
    facts.project = project;
    if (folderID) {
        const ProjectFolder* shown = folderWithID(project, *folderID);
        if (!shown) return std::nullopt;
        facts.folder = *shown;
    }
    facts.folders = project.children(folderID);
    for (const LibrarySummary& item : library)
        if (project.contains(item.id) && project.folder(item.id) == folderID)
            facts.documents.push_back(item);
    return facts;
}

QString ProjectPageFacts::title() const { return folder ? folder->name : project.name; }

std::vector<ProjectFolder> ProjectPageFacts::ancestors() const {
    std::vector<ProjectFolder> chain;
    if (!folder) return chain;
    std::optional<QUuid> above = folder->parentID;
    while (above && chain.size() < project.folders.size()) {
        const ProjectFolder* parent = folderWithID(project, *above);
        if (!parent) break;
        chain.push_back(*parent);
        above = parent->parentID;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::optional<QString> ProjectPageFacts::countLine() const {
    if (!holdsAnything()) return std::nullopt;
    QStringList parts;
    if (!folders.empty())
        parts << counted(qint64(folders.size()), QStringLiteral("folder"), QStringLiteral("folders"));
    parts << counted(qint64(documents.size()), QStringLiteral("document"), QStringLiteral("documents"));
    const auto reading = std::count_if(documents.begin(), documents.end(), [](const auto& d) {
        return !d.finishedAt && d.position > 0;
    });
    if (reading > 0) parts << QString::number(reading) + QStringLiteral(" reading");
    return parts.join(QStringLiteral(" · "));
}

std::optional<ProjectPageFacts::Next> ProjectPageFacts::next() const {
    const LibrarySummary* latest = nullptr;
    for (const LibrarySummary& item : documents)
        if (!item.finishedAt && item.position >= 1 &&
            (!latest || latest->sortDate() < item.sortDate()))
            latest = &item;
    if (latest) return Next{*latest, true};
    for (const LibrarySummary& item : documents)
        if (!item.finishedAt && item.position < 1) return Next{item, false};
    return std::nullopt;
}

bool ProjectPageFacts::allowsNewFolder() const {
    return !folder || project.depth(folder->id) < ProjectFolder::deepest;
}

int minutesLeft(const LibrarySummary& document) {
    const double words = (1 - shareRead(document)) * document.wordCount;
    return int(std::lround(words / wordsPerMinute));
}

} // namespace lumera
