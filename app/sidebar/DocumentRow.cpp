#include "sidebar/DocumentRow.h"

#include "Library/Store/DocumentType.h"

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
    QHash<QUuid, const LibrarySummary*> summaries;
    summaries.reserve(qsizetype(library.size()));
    for (const LibrarySummary& summary : library)
        if (!summaries.contains(summary.id)) summaries.insert(summary.id, &summary);

    Rows rows;
    std::vector<SidebarTree::Project> trees;
    trees.reserve(projects.size());
    const auto store = [&](const QUuid& document, Kind kind) {
        const auto found = summaries.constFind(document);
        if (found == summaries.cend()) return;
        const LibrarySummary& summary = **found;
        rows.insert(summary.id, DocumentRow{summary.id, summary.title, symbolFor(summary.source),
                                       summary, kind});
    };
    for (const Project& project : projects) {
        for (const ProjectPage& page : project.pages) store(page.documentID, Kind::page);
        for (const QUuid& document : project.documentSources()) store(document, Kind::document);

        // Only the working copy loses what the library no longer lists.
        Project shown = project;
        std::erase_if(shown.pages,
                      [&](const ProjectPage& page) { return !rows.contains(page.documentID); });
        std::erase_if(shown.sources, [&](const ProjectSource& source) {
            const auto document = source.documentID();
            return document && !rows.contains(*document);
        });
        trees.emplace_back(shown, std::vector<QUuid>{});
    }
    return {SidebarTree(trees, open, folded), std::move(rows)};
}

} // namespace lumera
