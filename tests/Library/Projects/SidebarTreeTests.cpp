#include "Library/Projects/SidebarTree.h"

#include <gtest/gtest.h>

using namespace lumera;
using Row = SidebarTree::Row;

namespace {

QUuid id(int n) {
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

ProjectFolder folder(int n, const QString& name, std::optional<int> parent = std::nullopt) {
    return ProjectFolder{id(n), name, parent ? std::optional(id(*parent)) : std::nullopt, Date{}};
}

ProjectPage page(int row, int document, std::optional<int> folder = std::nullopt,
                 std::optional<int> parent = std::nullopt) {
    return ProjectPage{id(row), id(document), parent ? std::optional(id(*parent)) : std::nullopt,
                       Date{}, folder ? std::optional(id(*folder)) : std::nullopt};
}

ProjectSource plain(int row, int document, std::optional<int> folder = std::nullopt) {
    return ProjectSource{id(row), ProjectSource::Kind::document(id(document)), "", Date{},
                         folder ? std::optional(id(*folder)) : std::nullopt};
}

Project empty(int n) {
    return Project{id(n), "P", 0, Date{}, {}, {}, {}};
}

std::vector<Row> rows(const Project& project, const QSet<QUuid>& folded = {},
                      const std::vector<QUuid>& runs = {}) {
    return SidebarTree({SidebarTree::Project(project, runs)}, {project.id}, folded).rows;
}

} // namespace

TEST(SidebarTreeTests, NoProjectsAndEmptyProjects) {
    EXPECT_TRUE(SidebarTree({}, {}, {}).rows.empty());
    Project project = empty(1);
    EXPECT_EQ(rows(project), std::vector<Row>{Row::project(id(1))});
    EXPECT_EQ(SidebarTree({SidebarTree::Project(project, {})}, {}, {}).rows,
              std::vector<Row>{Row::project(id(1))});
}

TEST(SidebarTreeTests, FoldersThenPagesThenPlainDocumentsAtEveryDepth) {
    Project project = empty(1);
    project.folders = {folder(10, "A"), folder(11, "B", 10)};
    project.pages = {page(20, 30, 11)};
    project.sources = {plain(21, 31)};
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(id(1)),
                                 Row::folder(id(1), id(10), 1),
                                 Row::folder(id(1), id(11), 2),
                                 Row::inProject(id(1), id(30), 3),
                                 Row::inProject(id(1), id(31), 1),
                             }));
    EXPECT_EQ(rows(project, {id(10)}), (std::vector<Row>{
                                           Row::project(id(1)),
                                           Row::folder(id(1), id(10), 1),
                                           Row::inProject(id(1), id(31), 1),
                                       }));
    // A closed project is its row alone, and ids of other kinds in the sets do nothing.
    EXPECT_EQ(SidebarTree({SidebarTree::Project(project, {})}, {id(10)}, {id(1)}).rows,
              std::vector<Row>{Row::project(id(1))});
}

TEST(SidebarTreeTests, NestedPagesFollowTheirTopPageWhateverTheirOwnFolder) {
    Project project = empty(1);
    project.folders = {folder(10, "Deep 1"), folder(11, "Deep 2", 10), folder(12, "Deep 3", 11)};
    project.sources = {plain(40, 50, 12)};
    project.pages = {page(20, 30, 12), page(21, 31, std::nullopt, 20), page(22, 32, 10, 20),
                     page(23, 33)};
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(id(1)),
                                 Row::folder(id(1), id(10), 1),
                                 Row::folder(id(1), id(11), 2),
                                 Row::folder(id(1), id(12), 3),
                                 Row::inProject(id(1), id(30), 4),
                                 Row::inProject(id(1), id(31), 5),
                                 Row::inProject(id(1), id(32), 5),
                                 Row::inProject(id(1), id(50), 4),
                                 Row::inProject(id(1), id(33), 1),
                             }));
    // Folding hides a top-level page inside, with its nested pages.
    EXPECT_EQ(rows(project, {id(11)}).size(), 4u);
}

TEST(SidebarTreeTests, WhatCannotBeReachedIsLeftOutAndTwiceFiledShowsTwice) {
    Project project = empty(1);
    project.folders = {folder(10, "A"), folder(11, "Orphan", 99), folder(12, "Loop", 13),
                       folder(13, "Loop back", 12)};
    project.pages = {page(20, 30), page(21, 31, std::nullopt, 77), page(22, 32, 99),
                     page(23, 33, 11), page(24, 34, std::nullopt, 21)};
    project.sources = {plain(40, 30, 10), plain(41, 35, 12),
                       ProjectSource{id(42), ProjectSource::Kind::folder({"/x", 1}), "x", Date{}}};
    EXPECT_EQ(rows(project), (std::vector<Row>{
                                 Row::project(id(1)),
                                 Row::folder(id(1), id(10), 1),
                                 Row::inProject(id(1), id(30), 2),
                                 Row::inProject(id(1), id(30), 1),
                             }));
}

TEST(SidebarTreeTests, FoldersInNaturalOrderThenRunsThenPagesBeforePlainDocuments) {
    Project project = empty(1);
    project.folders = {folder(10, "Week 10"), folder(11, "Week 2")};
    project.sources = {plain(40, 50)};
    project.pages = {page(20, 30)};
    SidebarTree::Project tree(project, {id(60)});
    EXPECT_EQ(tree.nodes, (std::vector<SidebarTree::Node>{
                              SidebarTree::Node::folder(id(11)),
                              SidebarTree::Node::folder(id(10)),
                              SidebarTree::Node::row(id(60)),
                              SidebarTree::Node::row(id(30)),
                              SidebarTree::Node::row(id(50)),
                          }));
}

TEST(SidebarTreeTests, RowsHashByCaseAndValues) {
    std::hash<Row> hash;
    EXPECT_EQ(hash(Row::folder(id(1), id(2), 3)), hash(Row::folder(id(1), id(2), 3)));
    EXPECT_NE(hash(Row::folder(id(1), id(2), 3)), hash(Row::inProject(id(1), id(2), 3)));
    EXPECT_NE(Row::folder(id(1), id(2), 3), Row::folder(id(1), id(2), 4));
}

TEST(SidebarTreeTests, WidthGrowsFrom224To264) {
    const std::pair<double, double> cases[] = {
        {800, 224}, {960, 224}, {1000, 230}, {1096, 244}, {1100, 245}, {1232, 264}, {2560, 264},
    };
    for (const auto& [window, width] : cases)
        EXPECT_EQ(SidebarTree::width(window), width) << window;
}
