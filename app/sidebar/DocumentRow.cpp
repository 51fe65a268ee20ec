#include "sidebar/DocumentRow.h"

#include "Library/Store/DocumentType.h"

#include <algorithm>

namespace lumera {

QString DocumentRow::rawValue(Kind kind) {
    return kind == Kind::page ? QStringLiteral("Pages") : QStringLiteral("Documents");
}

QString DocumentRow::symbolFor(const Source& source) {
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
    const auto listed = [&]() -> const QHash<QUuid, const LibrarySummary*>& {
        if (summaries.isEmpty() && !library.empty()) {
            summaries.reserve(qsizetype(library.size()));
            for (const LibrarySummary& summary : library)
                if (!summaries.contains(summary.id)) summaries.insert(summary.id, &summary);
        }
        return summaries;
    };

    std::vector<SidebarTree::Project> trees;
    trees.reserve(projects.size());
    for (const Project& project : projects) {
        if (!open.contains(project.id)) {
            trees.emplace_back(project.id, std::vector<SidebarTree::Node>{});
            continue;
        }
        // Only a working copy loses what the library no longer lists, made when it lists less.
        const auto& known = listed();
        const auto gonePage = [&](const ProjectPage& page) { return !known.contains(page.documentID); };
        const auto goneSource = [&](const ProjectSource& source) {
            const auto document = source.documentID();
            return document && !known.contains(*document);
        };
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

    // Lines only for what the tree shows, stored in the order of the projects' pages and
    // sources, so that the last kind met wins wherever the document is filed.
    QSet<QUuid> shownDocuments;
    for (const SidebarTree::Row& row : tree.rows)
        if (const auto* line = std::get_if<SidebarTree::Row::InProject>(&row.value)) shownDocuments.insert(line->id);
    Rows rows;
    if (shownDocuments.isEmpty()) return {std::move(tree), std::move(rows)};
    rows.reserve(shownDocuments.size());
    const auto store = [&](const QUuid& document, Kind kind) {
        if (!shownDocuments.contains(document)) return;
        const auto found = summaries.constFind(document);
        if (found == summaries.cend()) return;
        const LibrarySummary& summary = **found;
        rows.insert(summary.id, DocumentRow{summary.id, summary.title, symbolFor(summary.source), &summary, kind});
    };
    for (const Project& project : projects) {
        for (const ProjectPage& page : project.pages) store(page.documentID, Kind::page);
        for (const QUuid& document : project.documentSources()) store(document, Kind::document);
    }
    return {std::move(tree), std::move(rows)};
}

} // namespace lumera
