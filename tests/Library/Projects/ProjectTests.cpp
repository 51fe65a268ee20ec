/*
 * Tests the project records in memory, without a store or a file: the folder tree, where documents
 * are filed, comparison and hashing, and the wording of errors. Folders are a flat list tied
 * together by parent ids alone, so the tests also feed in parents that are missing and parents
 * that form a loop. The helpers turn small numbers into ids, which lets a tree be read off the
 * numbers in its list.
 */
#include "Library/Projects/Project.h"
#include "Library/Projects/ProjectError.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The same number always gives the same id, so expected values can be written as numbers. Zero
// would give the null id, so the tests start at 1.
QUuid id(int n) {
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The number sets the folder's date as well as its id. Without a parent the folder is at the top
// level.
ProjectFolder folder(int n, const QString& name, std::optional<int> parent = std::nullopt) {
    return ProjectFolder{id(n), name, parent ? std::optional(id(*parent)) : std::nullopt,
                         Date{double(n)}};
}

std::vector<QString> names(const std::vector<ProjectFolder>& folders) {
    std::vector<QString> result;
    for (const auto& each : folders)
        result.push_back(each.name);
    return result;
}

// A (1) holds B (2), which holds C (3); D (4) names a parent that is not in the project.
Project nested() {
    Project project{id(100), "P", 0, Date{}, {}, {}, {}};
    project.folders = {folder(1, "A"), folder(2, "B", 1), folder(3, "C", 2), folder(4, "D", 99)};
    return project;
}

} // namespace

TEST(ProjectTests, ChildrenComeInNaturalOrderAndKeepTheListOrderForEqualNames) {
    Project project{id(100), "P", 0, Date{}, {}, {}, {}};
    EXPECT_TRUE(project.children(std::nullopt).empty());
    // Natural order puts Week 2 before Week 10, where plain text order would put 10 first. Both
    // folders named Same are in folder 1, so the top level leaves them out.
    project.folders = {folder(1, "Week 10"), folder(2, "Agenda"), folder(3, "Week 2"),
                       folder(4, "Same", 1), folder(5, "Same", 1)};
    EXPECT_EQ(names(project.children(std::nullopt)),
              (std::vector<QString>{"Agenda", "Week 2", "Week 10"}));
    auto same = project.children(id(1));
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0].id, id(4));
    EXPECT_EQ(same[1].id, id(5));
    EXPECT_TRUE(project.children(id(2)).empty());
    EXPECT_TRUE(project.children(id(77)).empty());
}

TEST(ProjectTests, PathDepthHeightAndSubtreeOfANestedFolder) {
    Project project = nested();
    EXPECT_EQ(project.path(id(3)), "A / B / C");
    // Depth counts the folder and those above it, height the folder and the levels below it. In A
    // / B / C, C has depth 3 and height 1, and A the reverse.
    EXPECT_EQ(project.depth(id(3)), 3);
    EXPECT_EQ(project.depth(id(1)), 1);
    EXPECT_EQ(project.height(id(1)), 3);
    EXPECT_EQ(project.height(id(3)), 1);
    EXPECT_EQ(project.subtree(id(1)), (QSet<QUuid>{id(1), id(2), id(3)}));
    // A parent that is missing counts only what was found.
    EXPECT_EQ(project.depth(id(4)), 1);
    EXPECT_EQ(project.path(id(4)), "D");
}

TEST(ProjectTests, AnIdThatNamesNoFolder) {
    Project project = nested();
    EXPECT_EQ(project.path(id(77)), "");
    // Depth counts folders that were found, so it is 0 here. Height and subtree still count the id
    // they were given, which makes 1 and a set of that id alone.
    EXPECT_EQ(project.depth(id(77)), 0);
    EXPECT_EQ(project.height(id(77)), 1);
    EXPECT_EQ(project.subtree(id(77)), QSet<QUuid>{id(77)});
}

TEST(ProjectTests, EveryWalkEndsOnALoopOfParents) {
    Project project{id(100), "P", 0, Date{}, {}, {}, {}};
    // 1 and 2 name each other as parent and 3 names itself, so a walk that just followed the links
    // would never return.
    project.folders = {folder(1, "A", 2), folder(2, "B", 1), folder(3, "Self", 3)};
    EXPECT_LE(project.depth(id(1)), 4); // one more than the project has folders
    EXPECT_FALSE(project.path(id(1)).isEmpty());
    // Each folder in the loop counts once: 1, then 2 below it, and the walk ends on meeting 1
    // again.
    EXPECT_EQ(project.height(id(1)), 2);
    EXPECT_EQ(project.height(id(3)), 1);
    EXPECT_EQ(project.subtree(id(1)), (QSet<QUuid>{id(1), id(2)}));
    EXPECT_EQ(project.subtree(id(3)), QSet<QUuid>{id(3)});
}

TEST(ProjectTests, WhereADocumentIsFiled) {
    Project project{id(100), "P", 0, Date{}, {}, {}, {}};
    project.folders = {folder(1, "A")};
    project.pages = {
        ProjectPage{id(10), id(20), std::nullopt, Date{}, id(1)}, // top-level page in A
        ProjectPage{id(11), id(21), id(10), Date{}, id(55)},      // nested, own folder ignored
        ProjectPage{id(12), id(22), id(99), Date{}, id(1)},       // nested under a missing page
    };
    project.sources = {
        ProjectSource{id(30), ProjectSource::Kind::document(id(40)), "", Date{}, id(1)},
        ProjectSource{id(31), ProjectSource::Kind::document(id(41)), "", Date{}},
        ProjectSource{id(32), ProjectSource::Kind::folder({"/home/r/notes", 12}), "notes", Date{}},
    };
    EXPECT_EQ(project.folder(id(20)), id(1));
    // A nested page is filed where its parent page is: 21 is under row 10, which is in folder 1.
    EXPECT_EQ(project.folder(id(21)), id(1));
    // Row 99 is not in the project, so the page has no folder, although its own record names
    // folder 1.
    EXPECT_EQ(project.folder(id(22)), std::nullopt);
    EXPECT_EQ(project.folder(id(40)), id(1));
    EXPECT_EQ(project.folder(id(41)), std::nullopt);
    // The answer is a page row, not a document id. A top-level page gives its own row, a nested
    // page the row it is under, and a document source none.
    EXPECT_EQ(project.parentRow(id(20)), id(10));
    EXPECT_EQ(project.parentRow(id(21)), id(10));
    EXPECT_EQ(project.parentRow(id(40)), std::nullopt);
    EXPECT_EQ(project.parentRow(id(77)), std::nullopt);
    EXPECT_TRUE(project.contains(id(21)));
    EXPECT_TRUE(project.contains(id(41)));
    EXPECT_FALSE(project.contains(id(77)));
    // Three pages and two document sources; the linked folder is not counted.
    EXPECT_EQ(project.count(), 5);
    EXPECT_EQ(project.documentSources(), (std::vector<QUuid>{id(40), id(41)}));
    ASSERT_EQ(project.linkedFolders().size(), 1u);
    EXPECT_EQ(project.linkedFolders()[0].folder()->name(), "notes");
    EXPECT_EQ(project.linkedFolders()[0].documentID(), std::nullopt);

    Project other{id(101), "Q", 0, Date{}, {}, {}, {}};
    // The project listed first does not hold document 21, so the search has to go on to the
    // second.
    EXPECT_EQ(Project::home(id(21), {other, project})->id, project.id);
    EXPECT_EQ(Project::home(id(77), {other, project}), std::nullopt);
    EXPECT_EQ(Project::home(id(21), {}), std::nullopt);
}

TEST(ProjectTests, RecordsCompareAndHashByEveryField) {
    Project a = nested();
    Project b = nested();
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Project>{}(a), std::hash<Project>{}(b));
    // One changed name inside a nested folder is enough to make two projects differ.
    b.folders[1].name = "Renamed";
    EXPECT_NE(a, b);
    auto document = ProjectSource::Kind::document(id(1));
    auto linked = ProjectSource::Kind::folder({"/x", 0});
    EXPECT_NE(document, linked);
    EXPECT_NE(std::hash<ProjectSource::Kind>{}(document), std::hash<ProjectSource::Kind>{}(linked));
}

TEST(ProjectTests, ErrorSentences) {
    const std::pair<ProjectError, const char*> cases[] = {
        {ProjectError::noProject(), "That project is gone"},
        {ProjectError::noDocument(), "That document is gone"},
        {ProjectError::noPage(), "That page is gone"},
        {ProjectError::noFolder(), "That folder is gone"},
        {ProjectError::nestsTooDeep(), "Pages nest one level"},
        {ProjectError::foldersTooDeep(), "Folders nest 3 levels"},
    };
    for (const auto& [error, sentence] : cases) {
        EXPECT_STREQ(error.what(), sentence);
        EXPECT_EQ(error.errorDescription(), sentence);
    }
    EXPECT_EQ(ProjectError::noPage(), ProjectError::noPage());
    EXPECT_FALSE(ProjectError::noPage() == ProjectError::noFolder());
}
