/*
 * Works out what a tree line says: a document's reading state and its word, how many documents
 * each folder holds, and the accessible label built from these.
 */
#include "sidebar/SidebarLine.h"

namespace lumera {

SidebarLine::Reading SidebarLine::readingOf(const LibrarySummary& summary) {
    // A finish date wins over the position, so a finished document stays finished wherever its
    // position stands.
    if (summary.finishedAt) return Reading::finished;
    return summary.position < 1 ? Reading::unread : Reading::reading;
}

QString SidebarLine::readingWord(Reading reading) {
    switch (reading) {
    case Reading::reading: return QStringLiteral("Reading");
    case Reading::unread: return QStringLiteral("Unread");
    case Reading::finished: return QStringLiteral("Finished");
    }
    return {};
}

QHash<QUuid, qint64> SidebarLine::documentCounts(const Project& project) {
    QHash<QUuid, std::optional<QUuid>> parents;
    for (const ProjectFolder& folder : project.folders) parents.insert(folder.id, folder.parentID);
    QHash<QUuid, qint64> counts;
    // Every folder starts at zero, so empty ones are in the result too.
    for (const ProjectFolder& folder : project.folders) counts.insert(folder.id, 0);
    const auto countIn = [&](const std::optional<QUuid>& filed) {
        // The bound keeps a damaged chain of parents from looping.
        std::optional<QUuid> at = filed;
        for (std::size_t steps = 0; at && parents.contains(*at) && steps <= project.folders.size();
             ++steps) {
            // A document in B, whose parent is A, adds one to B and then one to A. The walk ends
            // at a folder without a parent or an id the project doesn't list.
            ++counts[*at];
            at = parents.value(*at);
        }
    };
    for (const ProjectSource& source : project.sources)
        if (source.kind.isDocument()) countIn(source.folderID);
    for (const ProjectPage& page : project.pages) countIn(page.folderID);
    return counts;
}

QString SidebarLine::accessibleText() const {
    if (kind == Kind::document) return title + QStringLiteral(", ") + readingWord(reading);
    // A branch with three documents reads as its title and ", 3"; with none, the title stands
    // alone.
    return count >= 1 ? title + QStringLiteral(", ") + QString::number(count) : title;
}

} // namespace lumera
