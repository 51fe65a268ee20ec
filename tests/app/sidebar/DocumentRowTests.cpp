// The rows the sidebar draws for documents: which documents reach the tree, the kind and
// symbol of each, and what wins when a document or a summary is met twice.

#include "sidebar/DocumentRow.h"
#include "sidebar/SidebarLine.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

// Reading position and finish date keep their defaults, which `readingOf` takes as unread.
LibrarySummary summary(const QUuid& id, const QString& title, Source::Kind kind = Source::Kind::paste) {
    LibrarySummary made;
    made.id = id;
    made.title = title;
    made.source.kind = kind;
    return made;
}

// Each call makes a new row id, so filing one document twice gives two distinct rows that share
// only the document id.
ProjectSource documentSource(const QUuid& document) {
    return ProjectSource{QUuid::createUuid(), ProjectSource::Kind::document(document), {}, {}, std::nullopt};
}

// Document a is filed in the open project both as a page and as a source, b is a page with no
// summary in the library, and c is filed only in the closed project.
TEST(DocumentRow, OnlyListedDocumentsReachTheTreeAndTheSourceRowDecidesTheKind) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    Project p1{QUuid::createUuid(), "P1"};
    p1.pages = {ProjectPage{QUuid::createUuid(), a, std::nullopt, {}, std::nullopt},
                ProjectPage{QUuid::createUuid(), b, std::nullopt, {}, std::nullopt}};
    p1.sources = {documentSource(a),
                  ProjectSource{QUuid::createUuid(), ProjectSource::Kind::folder({"/tmp/x", 3}), "x", {}, {}}};
    Project p2{QUuid::createUuid(), "P2"};
    p2.sources = {documentSource(c)};
    const std::vector<LibrarySummary> library = {summary(a, "A"), summary(c, "C"), summary(a, "Second A")};

    // The third argument holds the open projects. Leaving p2 out of it closes that project, which
    // keeps its own line in the tree but shows nothing beneath it.
    const auto [tree, rows] = DocumentRow::sidebarTree({p1, p2}, library, {p1.id}, {});
    EXPECT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.contains(c)) << "a closed project's documents make no row";
    EXPECT_EQ(rows.value(a).kind, DocumentRow::Kind::document) << "the source row is stored after the page";
    EXPECT_EQ(rows.value(a).title, "A") << "of two summaries with one id the first wins";
    EXPECT_FALSE(rows.contains(b)) << "a page whose document is gone makes no row";
    using Row = SidebarTree::Row;
    // The tree has a line for each filing and `rows` an entry for each document: a stands here
    // twice, once as page and once as source, while `rows` holds it once.
    EXPECT_EQ(tree.rows, (std::vector<Row>{Row::project(p1.id), Row::inProject(p1.id, a, 1),
                                           Row::inProject(p1.id, a, 1), Row::project(p2.id)}));
    EXPECT_EQ(DocumentRow::rawValue(DocumentRow::Kind::page), "Pages");
}

TEST(DocumentRow, AShownDocumentTakesTheKindItIsLastFiledAsInAnyProject) {
    const QUuid a = QUuid::createUuid();
    Project open{QUuid::createUuid(), "Open"};
    open.pages = {ProjectPage{QUuid::createUuid(), a, std::nullopt, {}, std::nullopt}};
    Project closed{QUuid::createUuid(), "Closed"};
    closed.sources = {documentSource(a)};

    // Projects are taken in the order given, and the later filing overwrites the kind. Here the
    // closed project comes last, so its source row wins although it adds no line to the tree.
    const auto [tree, rows] = DocumentRow::sidebarTree({open, closed}, {summary(a, "A")}, {open.id}, {});
    EXPECT_EQ(rows.value(a).kind, DocumentRow::Kind::document) << "filed last as a document, in a closed project";
    // The same two projects in the other order: the page in the open project is now met last, so
    // the kind turns to page.
    const auto [reversed, again] = DocumentRow::sidebarTree({closed, open}, {summary(a, "A")}, {open.id}, {});
    EXPECT_EQ(again.value(a).kind, DocumentRow::Kind::page);
    using Row = SidebarTree::Row;
    EXPECT_EQ(tree.rows, (std::vector<Row>{Row::project(open.id), Row::inProject(open.id, a, 1), Row::project(closed.id)}));
}

TEST(DocumentRow, TheSymbolFollowsTheDocumentsType) {
    Source research;
    research.kind = Source::Kind::research;
    Source web;
    web.kind = Source::Kind::web;
    Source pdf;
    // Only the url is set, here and for the markdown file. Both keep the default kind, so the
    // file's suffix is what separates them from the plain `Source{}` at the end of the table.
    pdf.url = QUrl::fromLocalFile("/tmp/paper.pdf");
    Source markdown;
    markdown.url = QUrl::fromLocalFile("/tmp/notes.md");
    const std::pair<Source, const char*> cases[] = {
        {research, "text.magnifyingglass"}, {web, "doc.text"}, {pdf, "doc.richtext"},
        {markdown, "doc.plaintext"},       {Source{}, "note.text"},
    };
    for (const auto& [source, symbol] : cases) EXPECT_EQ(DocumentRow::symbolFor(source), symbol) << symbol;
}

TEST(SidebarLine, ReadingStateComesFromPositionAndFinish) {
    LibrarySummary row = summary(QUuid::createUuid(), "Essay");
    EXPECT_EQ(SidebarLine::readingOf(row), SidebarLine::Reading::unread);
    row.position = 3;
    EXPECT_EQ(SidebarLine::readingOf(row), SidebarLine::Reading::reading);
    // The position is still 3 from the step before, so this shows that a finish date outranks a
    // position.
    row.finishedAt = Date::fromUnixSeconds(1);
    EXPECT_EQ(SidebarLine::readingOf(row), SidebarLine::Reading::finished);
    SidebarLine line;
    line.title = "Essay";
    line.reading = SidebarLine::Reading::finished;
    EXPECT_EQ(line.accessibleText(), "Essay, Finished");
}

TEST(SidebarLine, FolderCountsTakeTheSubtreeAndSkipLinkedFolders) {
    Project project{QUuid::createUuid(), "P"};
    const QUuid f = QUuid::createUuid(), g = QUuid::createUuid();
    // G lies inside F, and nothing is filed in F directly.
    project.folders = {ProjectFolder{f, "F", std::nullopt, {}}, ProjectFolder{g, "G", f, {}}};
    project.pages = {ProjectPage{QUuid::createUuid(), QUuid::createUuid(), std::nullopt, {}, g},
                     ProjectPage{QUuid::createUuid(), QUuid::createUuid(), std::nullopt, {}, g},
                     ProjectPage{QUuid::createUuid(), QUuid::createUuid(), std::nullopt, {}, std::nullopt}};
    // Filed as a source in G, next to the two pages there: 2 + 1 = 3 for G, and F takes the same 3
    // from its subtree. The third page has no folder and adds to neither count.
    ProjectSource filed = documentSource(QUuid::createUuid());
    filed.folderID = g;
    project.sources = {filed, ProjectSource{QUuid::createUuid(), ProjectSource::Kind::folder({"/x", 9}), "x", {}, {}}};
    const auto counts = SidebarLine::documentCounts(project);
    EXPECT_EQ(counts.value(f), 3);
    EXPECT_EQ(counts.value(g), 3);
}

} // namespace
} // namespace lumera
