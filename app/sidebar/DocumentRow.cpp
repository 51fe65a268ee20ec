/*
 * Turns projects and library summaries into the sidebar's tree and a parallel list of document
 * lines. Projects are first stripped of documents the library does not list, then the tree is laid
 * out, and last each tree row that shows a document gets its title, symbol and kind. The lines
 * point into the library list passed in, so that list must stay alive and unmoved while their
 * summaries are used. Rows without a document keep a null id, which the lookups treat as no line.
 */
#include "sidebar/DocumentRow.h"

#include "Library/Store/DocumentType.h"

#include <algorithm>

namespace lumera {

QString DocumentRow::rawValue(Kind kind) {
    return kind == Kind::page ? QStringLiteral("Pages") : QStringLiteral("Documents");
}

QString DocumentRow::symbolFor(const Source& source) {
    // There is no default case, so a compiler that checks switches can point out a new type; the
    // return below covers a value outside the list.
    switch (DocumentType(source).value()) {
    case DocumentType::article: return QStringLiteral("doc.text");
    case DocumentType::pdf: return QStringLiteral("doc.richtext");
    case DocumentType::markdown: return QStringLiteral("doc.plaintext");
    case DocumentType::document: return QStringLiteral("doc");
    case DocumentType::aiChat: return QStringLiteral("bubble.left.and.bubble.right");
    case DocumentType::note: return QStringLiteral("note.text");
    case DocumentType::page: return QStringLiteral("text.magnifyingglass");
    }
    return QStringLiteral("doc");
}

std::pair<SidebarTree, DocumentRow::Rows> DocumentRow::sidebarTree(const std::vector<Project>& projects,
                                                         const std::vector<LibrarySummary>& library,
                                                         const QSet<QUuid>& open,
                                                         const QSet<QUuid>& folded) {
    // A closed project shows its own line alone: a library of many thousand documents is
    // looked up only when a project is open.
    QHash<QUuid, const LibrarySummary*> summaries;
    // Builds the index at the first open project and hands back the same one afterwards; being
    // empty is the mark that it is not built yet.
    const auto listed = [&]() -> const QHash<QUuid, const LibrarySummary*>& {
        if (summaries.isEmpty() && !library.empty()) {
            summaries.reserve(qsizetype(library.size()));
            // QHash::insert would replace an earlier entry, so the check is what lets the first of
            // two summaries with one id win.
            for (const LibrarySummary& summary : library)
                if (!summaries.contains(summary.id)) summaries.insert(summary.id, &summary);
        }
        return summaries;
    };

    std::vector<SidebarTree::Project> trees;
    trees.reserve(projects.size());
    for (const Project& project : projects) {
        if (!open.contains(project.id)) {
            // The closed project goes in by id alone, without its pages or sources being looked
            // at.
            trees.emplace_back(project.id, std::vector<SidebarTree::Node>{});
            continue;
        }
        // Only a working copy loses what the library no longer lists, made when it lists less.
        const auto& known = listed();
        const auto gonePage = [&](const ProjectPage& page) { return !known.contains(page.documentID); };
        // A source that has no document id is never counted as gone, so it stays in the project.
        const auto goneSource = [&](const ProjectSource& source) {
            const auto document = source.documentID();
            return document && !known.contains(*document);
        };
        // The common case passes the project on as it is, with no working copy.
        if (std::none_of(project.pages.begin(), project.pages.end(), gonePage) &&
            std::none_of(project.sources.begin(), project.sources.end(), goneSource)) {
            trees.emplace_back(project, std::vector<QUuid>{});
            continue;
        }
        Project shown = project;
        std::erase_if(shown.pages, gonePage);
        std::erase_if(shown.sources, goneSource);
        trees.emplace_back(shown, std::vector<QUuid>{});
    }
    SidebarTree tree(trees, open, folded);

    // The kind a document was filed as last, taking the projects in order, each one's pages
    // before its sources: a page unless some project from the page's on lists it as a source.
    // Pages are few, so only their documents are looked for among the sources.
    QHash<QUuid, std::size_t> lastPage;
    // Inserting again overwrites, so each page document ends with the index of the last project
    // that holds it as a page.
    for (std::size_t at = 0; at < projects.size(); ++at)
        for (const ProjectPage& page : projects[at].pages) lastPage.insert(page.documentID, at);
    // The comparison includes the same project, since its sources come after its pages. A page in
    // project 0 that is a source in project 1 passes 0 <= 1 and becomes a document; a source in
    // project 0 that is a page in project 1 fails 1 <= 0 and stays a page.
    QSet<QUuid> sourcedAfter;
    if (!lastPage.isEmpty())
        for (std::size_t at = 0; at < projects.size(); ++at)
            for (const ProjectSource& source : projects[at].sources)
                if (const auto document = source.documentID())
                    if (const auto page = lastPage.constFind(*document); page != lastPage.cend() && *page <= at)
                        sourcedAfter.insert(*document);

    Rows rows;
    // One line for each tree row, so both lists share an index; lines skipped below keep their
    // null id.
    rows.byTreeRow.resize(tree.rows.size());
    for (std::size_t at = 0; at < tree.rows.size(); ++at) {
        const auto* line = std::get_if<SidebarTree::Row::InProject>(&tree.rows[at].value);
        if (!line) continue;
        // Reads the index directly instead of through listed(), so that with no project open it is
        // not built here either.
        const auto found = summaries.constFind(line->id);
        if (found == summaries.cend()) continue;
        const LibrarySummary& summary = **found;
        const Kind kind = lastPage.contains(summary.id) && !sourcedAfter.contains(summary.id) ? Kind::page
                                                                                              : Kind::document;
        rows.byTreeRow[at] = DocumentRow{summary.id, summary.title, symbolFor(summary.source), &summary, kind};
    }
    return {std::move(tree), std::move(rows)};
}

// An index past the end gives none, like a row without a document. The pointer lasts only as long
// as byTreeRow is left unchanged.
const DocumentRow* DocumentRow::Rows::at(std::size_t treeRow) const {
    if (treeRow >= byTreeRow.size() || byTreeRow[treeRow].id.isNull()) return nullptr;
    return &byTreeRow[treeRow];
}

// Counts documents, not lines: one shown under two projects counts once.
qsizetype DocumentRow::Rows::size() const {
    QSet<QUuid> documents;
    for (const DocumentRow& row : byTreeRow)
        if (!row.id.isNull()) documents.insert(row.id);
    return documents.size();
}

bool DocumentRow::Rows::contains(const QUuid& document) const {
    // Lines without a document hold a null id, so a null argument would match them if it were not
    // ruled out first.
    return !document.isNull() && std::any_of(byTreeRow.begin(), byTreeRow.end(),
                                             [&](const DocumentRow& row) { return row.id == document; });
}

// Takes the first line in tree order when the document is shown more than once, and a default row
// with a null id when it is not shown.
DocumentRow DocumentRow::Rows::value(const QUuid& document) const {
    const auto found = std::find_if(byTreeRow.begin(), byTreeRow.end(),
                                    [&](const DocumentRow& row) { return !document.isNull() && row.id == document; });
    return found == byTreeRow.end() ? DocumentRow{} : *found;
}

} // namespace lumera
