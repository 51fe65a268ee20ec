/*
 * Checks how a project's folders, pages and sources are flattened into the list of sidebar rows.
 * The small builders turn integers into ids, so an expected tree can be read straight from its
 * numbers, and rows() opens the one project and returns its rows. Whole lists are compared, which
 * pins order, depth and omissions together. The later tests look at the node tree before
 * flattening, at row hashing and at the sidebar's width.
 */
#include "Library/Projects/SidebarTree.h"

#include <gtest/gtest.h>

using namespace lumera;
using Row = SidebarTree::Row;

namespace {

// The number fills the first field of the id and the rest stays zero, so equal numbers give equal
// ids. Projects, folders, entries and documents share this one number space, so a test keeps them
// in separate ranges. Zero would give the null id.
QUuid uuidOf(int n) {
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

ProjectFolder folderOf(int n, const QString& name, std::optional<int> parent = std::nullopt) {
    return ProjectFolder{uuidOf(n), name, parent ? std::optional(uuidOf(*parent)) : std::nullopt, Date{}};
}

// `row` is the id of the entry itself and `document` the id that shows up in the tree: page(20,
// 30) appears as 30. `parent` names another page's entry, so page(21, 31, std::nullopt, 20) nests
// under document 30.
ProjectPage page(int row, int document, std::optional<int> folder = std::nullopt,
                 std::optional<int> parent = std::nullopt) {
    return ProjectPage{uuidOf(row), uuidOf(document), parent ? std::optional(uuidOf(*parent)) : std::nullopt,
                       Date{}, folder ? std::optional(uuidOf(*folder)) : std::nullopt};
}

ProjectSource plain(int row, int document, std::optional<int> folder = std::nullopt) {
    return ProjectSource{uuidOf(row), ProjectSource::Kind::document(uuidOf(document)), "", Date{},
                         folder ? std::optional(uuidOf(*folder)) : std::nullopt};
}

Project empty(int n) {
    return Project{uuidOf(n), "P", 0, Date{}, {}, {}, {}};
}

// The two sets work in opposite senses: a project is closed unless its id is in the first, while a
// folder is open unless its id is in the second.
std::vector<Row> rows(const Project& project, const QSet<QUuid>& folded = {},
                      const std::vector<QUuid>& runs = {}) {
    return SidebarTree({SidebarTree::Project(project, runs)}, {project.id}, folded).rows;
}

} // namespace

TEST(SidebarTreeTests, NoProjectsAndEmptyProjects) {
    EXPECT_TRUE(SidebarTree({}, {}, {}).rows.empty());
    Project project = empty(1);
    EXPECT_EQ(rows(project), std::vector<Row>{Row::project(uuidOf(1))});
    // Left out of the open set, an empty project gives the same single row as when it is open.
    EXPECT_EQ(SidebarTree({SidebarTree::Project(project, {})}, {}, {}).rows,
              std::vector<Row>{Row::project(uuidOf(1))});
}

TEST(SidebarTreeTests, FoldersThenPagesThenPlainDocumentsAtEveryDepth) {
    Project project = empty(1);
    project.folders = {folderOf(10, "A"), folderOf(11, "B", 10)};
    project.pages = {page(20, 30, 11)};
    project.sources = {plain(21, 31)};
    // Depth counts the enclosing levels: document 30 lies in folder 11, inside folder 10, inside
    // the project, so it stands at 3. Document 31 has no folder and stands at 1, after the whole
    // folder branch.
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(uuidOf(1)),
                                 Row::folder(uuidOf(1), uuidOf(10), 1),
                                 Row::folder(uuidOf(1), uuidOf(11), 2),
                                 Row::inProject(uuidOf(1), uuidOf(30), 3),
                                 Row::inProject(uuidOf(1), uuidOf(31), 1),
                             }));
    // A folded folder keeps its own row and loses the whole branch below it, here folder 11 and
    // document 30.
    EXPECT_EQ(rows(project, {uuidOf(10)}), (std::vector<Row>{
                                           Row::project(uuidOf(1)),
                                           Row::folder(uuidOf(1), uuidOf(10), 1),
                                           Row::inProject(uuidOf(1), uuidOf(31), 1),
                                       }));
    // A closed project is its row alone, and ids of other kinds in the sets do nothing.
    EXPECT_EQ(SidebarTree({SidebarTree::Project(project, {})}, {uuidOf(10)}, {uuidOf(1)}).rows,
              std::vector<Row>{Row::project(uuidOf(1))});
}

TEST(SidebarTreeTests, NestedPagesFollowTheirTopPageWhateverTheirOwnFolder) {
    Project project = empty(1);
    project.folders = {folderOf(10, "Deep 1"), folderOf(11, "Deep 2", 10), folderOf(12, "Deep 3", 11)};
    project.sources = {plain(40, 50, 12)};
    // Page 21 names no folder and page 22 names folder 10, yet both have page 20 as parent and so
    // stand under it in folder 12. They come one level below document 30, at 5, and before the
    // plain document 50, which is back at 4.
    project.pages = {page(20, 30, 12), page(21, 31, std::nullopt, 20), page(22, 32, 10, 20),
                     page(23, 33)};
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(uuidOf(1)),
                                 Row::folder(uuidOf(1), uuidOf(10), 1),
                                 Row::folder(uuidOf(1), uuidOf(11), 2),
                                 Row::folder(uuidOf(1), uuidOf(12), 3),
                                 Row::inProject(uuidOf(1), uuidOf(30), 4),
                                 Row::inProject(uuidOf(1), uuidOf(31), 5),
                                 Row::inProject(uuidOf(1), uuidOf(32), 5),
                                 Row::inProject(uuidOf(1), uuidOf(50), 4),
                                 Row::inProject(uuidOf(1), uuidOf(33), 1),
                             }));
    // Folding hides a top-level page inside, with its nested pages.
    EXPECT_EQ(rows(project, {uuidOf(11)}).size(), 4u);
}

TEST(SidebarTreeTests, WhatCannotBeReachedIsLeftOutAndTwiceFiledShowsTwice) {
    Project project = empty(1);
    // Folder 11 names a parent that does not exist, and 12 and 13 name each other. None of them
    // leads up to the project, so none may give a row, and the loop must not keep the walk from
    // ending.
    project.folders = {folderOf(10, "A"), folderOf(11, "Orphan", 99), folderOf(12, "Loop", 13),
                       folderOf(13, "Loop back", 12)};
    // Page 20 is the one page here that can be reached: 21 has a missing parent, 24 hangs from 21,
    // 22 names a missing folder, and 23 lies in the orphan folder.
    project.pages = {page(20, 30), page(21, 31, std::nullopt, 77), page(22, 32, 99),
                     page(23, 33, 11), page(24, 34, std::nullopt, 21)};
    // Document 30 is also page 20 above, so it is expected twice, at depth 2 in folder 10 and at
    // depth 1. A source that is a folder on disk gives no row.
    project.sources = {plain(40, 30, 10), plain(41, 35, 12),
                       ProjectSource{uuidOf(42), ProjectSource::Kind::folder({"/x", 1}), "x", Date{}}};
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(uuidOf(1)),
                                 Row::folder(uuidOf(1), uuidOf(10), 1),
                                 Row::inProject(uuidOf(1), uuidOf(30), 2),
                                 Row::inProject(uuidOf(1), uuidOf(30), 1),
                             }));
}

TEST(SidebarTreeTests, FoldersInNaturalOrderThenRunsThenPagesBeforePlainDocuments) {
    Project project = empty(1);
    // Compared character by character, "Week 10" would come before "Week 2"; natural order
    // compares the numbers, so folder 11 is expected first.
    project.folders = {folderOf(10, "Week 10"), folderOf(11, "Week 2")};
    project.sources = {plain(40, 50)};
    project.pages = {page(20, 30)};
    SidebarTree::Project tree(project, {uuidOf(60)});
    EXPECT_EQ(tree.nodes, (std::vector<SidebarTree::Node>{
                              SidebarTree::Node::folder(uuidOf(11)),
                              SidebarTree::Node::folder(uuidOf(10)),
                              SidebarTree::Node::row(uuidOf(60)),
                              SidebarTree::Node::row(uuidOf(30)),
                              SidebarTree::Node::row(uuidOf(50)),
                          }));
}

TEST(SidebarTreeTests, RowsHashByCaseAndValues) {
    std::hash<Row> hash;
    EXPECT_EQ(hash(Row::folder(uuidOf(1), uuidOf(2), 3)), hash(Row::folder(uuidOf(1), uuidOf(2), 3)));
    // A folder row and a document row can hold the same ids and depth, so the kind of row has to
    // enter the hash too.
    EXPECT_NE(hash(Row::folder(uuidOf(1), uuidOf(2), 3)), hash(Row::inProject(uuidOf(1), uuidOf(2), 3)));
    // Depth is part of equality: the same folder moved one level down is a different row.
    EXPECT_NE(Row::folder(uuidOf(1), uuidOf(2), 3), Row::folder(uuidOf(1), uuidOf(2), 4));
}

TEST(SidebarTreeTests, WidthGrowsFrom224To264) {
    // The cases fit a straight line from 224 at 960 to 264 at 1232, rounded to whole numbers and
    // held flat outside that range. At 1000 it gives 224 + 40 * 40 / 272, about 229.9, hence 230.
    const std::pair<double, double> cases[] = {
        {800, 224}, {960, 224}, {1000, 230}, {1096, 244}, {1100, 245}, {1232, 264}, {2560, 264},
    };
    for (const auto& [window, width] : cases)
        EXPECT_EQ(SidebarTree::width(window), width) << window;
}
