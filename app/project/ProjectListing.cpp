/*
 * Works out what a project page shows for one place, the top level or a folder: its rows, and the
 * folders and documents beneath it. The constructor files documents by place, matches them with
 * the library's summaries, collects the whole subtree and then picks and sorts the rows for the
 * filter. Documents are not copied out of the library: `documents` and the rows point into one
 * shared vector that the listing keeps alive. The other methods only read this finished result.
 */
#include "project/ProjectListing.h"

#include "Platform/NaturalOrder.h"

#include <QHash>
#include <algorithm>

namespace lumera {

namespace {

// A place of a project: a folder's id, or the null id for the top level.
using Place = QUuid;

Place placeOf(const std::optional<QUuid>& folder) { return folder.value_or(QUuid()); }

// Only spaces and tabs are trimmed: a typed line break is part of what is searched for.
QString searchTerm(const QString& filter) {
    // Blanks inside the term stay: " ab c " gives "ab c". A filter of blanks alone comes out empty
    // and counts as no filter.
    const auto horizontal = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0, to = filter.size();
    while (from < to && horizontal(filter[from])) ++from;
    while (to > from && horizontal(filter[to - 1])) --to;
    return filter.mid(from, to - from);
}

// The documents filed in each place: pages in the project's order, then plain documents.
// A nested page lies where its top page is filed.
QHash<Place, std::vector<QUuid>> documentsByPlace(const Project& project) {
    // Filled in a pass of its own because a nested page may come before its parent in the list. A
    // page whose parent is not in this table is placed nowhere.
    QHash<QUuid, Place> pageFolder;
    for (const ProjectPage& page : project.pages)
        if (!page.parentID) pageFolder.insert(page.id, placeOf(page.folderID));
    QHash<Place, std::vector<QUuid>> placed;
    for (const ProjectPage& page : project.pages) {
        if (!page.parentID) {
            placed[placeOf(page.folderID)].push_back(page.documentID);
        } else if (const auto top = pageFolder.constFind(*page.parentID);
                   top != pageFolder.constEnd()) {
            placed[*top].push_back(page.documentID);
        }
    }
    // Sources without a document id are passed over.
    for (const ProjectSource& source : project.sources)
        if (const auto document = source.documentID()) placed[placeOf(source.folderID)].push_back(*document);
    return placed;
}

std::vector<ProjectFolder> byName(std::vector<ProjectFolder> folders) {
    // Stable, so folders with equal names keep the project's order.
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return NaturalOrder::before(a.name, b.name);
    });
    return folders;
}

} // namespace

QString countLabel(qint64 count, const QString& one, const QString& many) {
    if (count == 1) return QStringLiteral("1 ") + one;
    return QString::number(count) + u' ' + many;
}

bool inProgress(const LibrarySummary& document) {
    // A position of 0 is not yet started, and a finished document is out whatever its position.
    return !document.finishedAt && document.position > 0;
}

const LibrarySummary* ProjectListing::Row::document() const {
    const auto* shared = std::get_if<std::shared_ptr<const LibrarySummary>>(&value);
    return shared ? shared->get() : nullptr;
}

bool operator==(const ProjectListing::Row& a, const ProjectListing::Row& b) {
    // A folder row never equals a document row; the contents are compared only once both are
    // folders.
    if (a.folder() || b.folder()) return a.folder() && b.folder() && *a.folder() == *b.folder();
    // Listings that share a library hold the same addresses, so the pointer check usually spares
    // comparing the summaries.
    return a.document() == b.document() || *a.document() == *b.document();
}

bool operator==(const ProjectListing& a, const ProjectListing& b) {
    // Kept in a lambda and called last, so the walk over the documents happens only when all else
    // is equal.
    const auto sameDocuments = [&] {
        return std::equal(a.documents.begin(), a.documents.end(), b.documents.begin(), b.documents.end(),
                          [](const LibrarySummary& x, const LibrarySummary& y) { return &x == &y || x == y; });
    };
    return a.project == b.project && a.folder == b.folder && a.rows == b.rows && a.folders == b.folders &&
           sameDocuments();
}

QUuid ProjectListing::Row::id() const {
    if (const FolderRow* row = folder()) return row->folder.id;
    return document()->id;
}

QString ProjectListing::Row::title() const {
    if (const FolderRow* row = folder()) return row->folder.name;
    return document()->title;
}

// Copies the library into a vector of its own; `sharing` takes one already shared and avoids that
// copy.
ProjectListing::ProjectListing(Project given, const std::optional<QUuid>& folderID,
                               const std::vector<LibrarySummary>& library, LibrarySort sort,
                               const QString& filter)
    : ProjectListing(std::make_shared<const std::vector<LibrarySummary>>(library), std::move(given), folderID,
                     sort, filter) {}

ProjectListing ProjectListing::sharing(Project project, const std::optional<QUuid>& folderID, Library library,
                                       LibrarySort sort, const QString& filter) {
    return ProjectListing(std::move(library), std::move(project), folderID, sort, filter);
}

// A null library counts as an empty one. `folder` stays empty when no folder has the given id.
ProjectListing::ProjectListing(Library shared, Project given, const std::optional<QUuid>& folderID,
                               LibrarySort sort, const QString& filter)
    : library(shared ? std::move(shared) : std::make_shared<const std::vector<LibrarySummary>>()),
      project(std::move(given)) {
    const Project& p = project;
    const std::vector<LibrarySummary>& listed = *library;
    if (folderID)
        for (const ProjectFolder& each : p.folders)
            if (each.id == *folderID) {
                folder = each;
                break;
            }

    // The first summary of an id wins.
    QHash<QUuid, const LibrarySummary*> byID;
    byID.reserve(qsizetype(listed.size()));
    for (const LibrarySummary& item : listed)
        if (!byID.contains(item.id)) byID.insert(item.id, &item);
    const auto placed = documentsByPlace(p);
    // Counts the documents of a place that have a summary and, when `into` is given, appends them
    // to it. Ids the library lacks are skipped: three filed with one unknown count as 2.
    const auto held = [&](const Place& place, decltype(documents)* into) {
        int count = 0;
        const auto found = placed.constFind(place);
        if (found == placed.constEnd()) return count;
        for (const QUuid& id : *found)
            if (const auto summary = byID.constFind(id); summary != byID.constEnd()) {
                ++count;
                if (into) into->push_back(std::cref(**summary));
            }
        return count;
    };

    QSet<QUuid> scope;
    if (folderID) {
        scope = p.subtree(*folderID);
        // The folder itself is taken out because its own documents are added separately just
        // below; left in, they would be listed twice.
        scope.remove(*folderID);
    } else {
        for (const ProjectFolder& each : p.folders) scope.insert(each.id);
    }
    held(placeOf(folderID), &documents);
    // Walks the project's folders and not the set, whose order is arbitrary, so `folders` and
    // `documents` keep the project's order.
    for (const ProjectFolder& each : p.folders)
        if (scope.contains(each.id)) {
            folders.push_back(each);
            held(each.id, &documents);
        }

    // Each folder's own count, then each row adds up its subtree.
    QHash<QUuid, int> own;
    for (const ProjectFolder& each : p.folders) own.insert(each.id, held(each.id, nullptr));
    const auto rowOf = [&](const ProjectFolder& each) {
        int count = 0;
        // A folder with 2 documents of its own and a subfolder with 3 shows 5, whatever the filter
        // is.
        for (const QUuid& id : p.subtree(each.id)) count += own.value(id);
        return Row{FolderRow{each, count}};
    };

    const QString term = searchTerm(filter);
    // Without a term the page shows just the direct children and the place's own documents; with
    // one, the search covers the whole subtree. `folders` and `documents` are the same either way,
    // so summaryLine and next do not change with the filter.
    if (term.isEmpty()) {
        for (const ProjectFolder& each : p.children(folderID)) rows.push_back(rowOf(each));
        // The place's own documents lead `documents`.
        std::vector<const LibrarySummary*> here;
        // Gives the same number as the earlier call that filled `documents`, so the first `own`
        // entries are exactly this place's. Adding anything ahead of them would break this.
        const int own = held(placeOf(folderID), nullptr);
        for (int at = 0; at < own; ++at) here.push_back(&documents[std::size_t(at)].get());
        addDocuments(here, sort);
        return;
    }
    std::vector<ProjectFolder> matching;
    for (const ProjectFolder& each : folders)
        if (each.name.contains(term, Qt::CaseInsensitive)) matching.push_back(each);
    for (const ProjectFolder& each : byName(std::move(matching))) rows.push_back(rowOf(each));
    std::vector<const LibrarySummary*> found;
    // Each reference leads to the summary inside the library, so the address taken here stays good
    // after the loop; addDocuments relies on that.
    for (const LibrarySummary& item : documents)
        if (item.title.contains(term, Qt::CaseInsensitive)) found.push_back(&item);
    addDocuments(found, sort);
}

void ProjectListing::addDocuments(std::vector<const LibrarySummary*>& shown, LibrarySort sort) {
    // Sorted where they lie; each row shares its summary with the list.
    sort.sort(shown);
    rows.reserve(rows.size() + shown.size());
    // Shares ownership of the whole vector while pointing at one summary. A row kept elsewhere
    // therefore keeps the entire library alive.
    for (const LibrarySummary* item : shown) rows.emplace_back(std::shared_ptr<const LibrarySummary>(library, item));
}

std::vector<QUuid> ProjectListing::rowIDs() const {
    std::vector<QUuid> ids;
    ids.reserve(rows.size());
    for (const Row& each : rows) ids.push_back(each.id());
    return ids;
}

// Null when the id has no row, which includes documents the filter hides. The pointer is into
// `rows` and lasts no longer than they do.
const ProjectListing::Row* ProjectListing::row(const QUuid& id) const {
    for (const Row& each : rows)
        if (each.id() == id) return &each;
    return nullptr;
}

std::optional<ProjectListing::Next> ProjectListing::next() const {
    const LibrarySummary* latest = nullptr;
    // The strict comparison keeps the first of equal dates: of 3, 5 and 5 the second document is
    // taken.
    for (const LibrarySummary& item : documents)
        if (inProgress(item) && (!latest || latest->sortDate() < item.sortDate())) latest = &item;
    if (latest) return Next{*latest, true};
    // With nothing in progress, the first unstarted document in the order of `documents` is
    // offered, so the place's own come before those in subfolders and the sort order plays no
    // part.
    for (const LibrarySummary& item : documents)
        if (!item.finishedAt && item.position <= 0) return Next{item, false};
    return std::nullopt;
}

std::vector<ProjectFolder> ProjectListing::ancestors() const {
    std::vector<ProjectFolder> trail;
    std::optional<QUuid> up = folder ? folder->parentID : std::nullopt;
    while (up) {
        const auto found = std::find_if(project.folders.begin(), project.folders.end(),
                                        [&](const ProjectFolder& each) { return each.id == *up; });
        // A cycle of parents would otherwise never end.
        if (found == project.folders.end() || trail.size() > project.folders.size()) break;
        // Put in front, so the outermost folder comes first; the shown folder itself is not part
        // of the trail.
        trail.insert(trail.begin(), *found);
        up = found->parentID;
    }
    return trail;
}

std::optional<QString> ProjectListing::summaryLine() const {
    // Beyond an empty place the document count is given even at zero, as in "2 folders · 0
    // documents", while the reading part appears only above zero.
    if (folders.empty() && documents.empty()) return std::nullopt;
    QStringList parts;
    if (!folders.empty())
        parts << countLabel(qint64(folders.size()), QStringLiteral("folder"), QStringLiteral("folders"));
    parts << countLabel(qint64(documents.size()), QStringLiteral("document"),
                        QStringLiteral("documents"));
    const auto reading = std::count_if(documents.begin(), documents.end(), inProgress);
    if (reading > 0) parts << QString::number(reading) + QStringLiteral(" reading");
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString ProjectListing::deleteQuestion(const QSet<QUuid>& chosen) const {
    std::vector<const Row*> named;
    // Nothing chosen names no row: a page of 100,000 rows is not walked for it.
    if (!chosen.isEmpty())
        for (const Row& each : rows)
            if (chosen.contains(each.id())) named.push_back(&each);
    const bool anyFolder =
        std::any_of(named.begin(), named.end(), [](const Row* each) { return each->folder(); });
    if (named.size() == 1 && anyFolder)
        return QStringLiteral("Delete ") + named.front()->folder()->folder.name +
               QStringLiteral("? What it holds moves up a level.");
    // One folder among the rows is enough for this wording: two documents and a folder ask about
    // "3 items".
    if (anyFolder)
        return QStringLiteral("Delete ") + QString::number(named.size()) +
               QStringLiteral(" items? What the folders hold moves up a level.");
    if (named.size() == 1) return QStringLiteral("Delete this document? Its highlights stay.");
    return QStringLiteral("Delete ") + QString::number(named.size()) +
           QStringLiteral(" documents? Their highlights stay.");
}

} // namespace lumera
