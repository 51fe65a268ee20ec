/*
 * Checks how a project store creates, renames, deletes and moves folders, both inside one project
 * and between two. The tests share a fixture that starts with one project and can build a nested
 * chain of folders. They change the library through the store, then compare a freshly read
 * project, a snapshot or a highlight's filing with what is expected. Two tests first write rows
 * with direct SQL, to set up states in which folder and parent links disagree or form a loop.
 */
#include "Library/ProjectStoreSupport.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

class ProjectStoreFoldersTests : public ProjectStoreTest {
protected:
    // Runs while the fixture is being constructed, after the base class constructor but before any
    // SetUp, so it can rely only on what that constructor prepared. GoogleTest builds a new
    // fixture for each test.
    Project p = project("P");

    // A chain of folders, one inside the other, `levels` deep in project `in`.
    std::vector<ProjectFolder> chain(int levels, const QUuid& in, const QString& prefix = "L") {
        // Outermost folder first: made[0] has no parent and made[i] sits inside made[i - 1], so
        // index i is at depth i + 1. With the default prefix and three levels the names are L1,
        // L2, L3.
        std::vector<ProjectFolder> made;
        for (int level = 1; level <= levels; ++level)
            made.push_back(store->createFolder(
                prefix + QString::number(level), in,
                made.empty() ? std::nullopt : std::optional(made.back().id), time.now));
        return made;
    }
};

TEST_F(ProjectStoreFoldersTests, FoldersNestThreeLevelsAndNoDeeper) {
    std::vector<ProjectFolder> levels = chain(3, p.id);
    EXPECT_EQ(reread(p.id).depth(levels[2].id), 3);
    // The parent is already at depth 3, so the new folder would be at depth 4.
    EXPECT_EQ(refusal([&] { store->createFolder("Deep", p.id, levels[2].id, time.now); }),
              ProjectError::Case::foldersTooDeep);
}

TEST_F(ProjectStoreFoldersTests, CreatingNamesAndRefusals) {
    ProjectFolder blank = store->createFolder(" \n ", p.id, std::nullopt, Date{3});
    EXPECT_EQ(blank.name, "Untitled folder");
    // Also shows that the returned folder equals the stored one and that exactly one was created.
    EXPECT_EQ(reread(p.id).folders, std::vector<ProjectFolder>{blank});
    Project q = project("Q");
    ProjectFolder theirs = store->createFolder("Theirs", q.id, std::nullopt, time.now);
    EXPECT_EQ(
        refusal([&] { store->createFolder("X", QUuid::createUuid(), std::nullopt, time.now); }),
        ProjectError::Case::noProject);
    EXPECT_EQ(refusal([&] { store->createFolder("X", p.id, QUuid::createUuid(), time.now); }),
              ProjectError::Case::noFolder);
    // This parent exists, but in Q, and is refused just like an unknown id: a parent must belong
    // to the project named in the call.
    EXPECT_EQ(refusal([&] { store->createFolder("X", p.id, theirs.id, time.now); }),
              ProjectError::Case::noFolder);
}

TEST_F(ProjectStoreFoldersTests, RenamingAndDeletingWhatIsNotThereChangeNothing) {
    ProjectFolder folder = store->createFolder("Name", p.id, std::nullopt, time.now);
    QStringList before = snapshot();
    // A blank name leaves the old one in place here, whereas creating with a blank name falls back
    // to a default.
    store->renameFolder(folder.id, "  \n");
    store->renameFolder(QUuid::createUuid(), "Other");
    store->deleteFolder(QUuid::createUuid());
    EXPECT_EQ(snapshot(), before);
    // A real rename trims the surrounding spaces. It also shows that the unchanged snapshot above
    // doesn't come from renaming having no effect at all.
    store->renameFolder(folder.id, " New name ");
    EXPECT_EQ(reread(p.id).folders[0].name, "New name");
}

TEST_F(ProjectStoreFoldersTests, DeletingMovesSubfoldersAndDocumentsUpAndKeepsHighlights) {
    std::vector<ProjectFolder> levels = chain(3, p.id);
    QUuid inMiddle = saved("Middle", p.id);
    QUuid inTop = saved("Top", p.id);
    store->moveDocument(inMiddle, p.id, levels[1].id);
    store->addPage(inTop, p.id, std::nullopt, time.now);
    store->moveDocument(inTop, p.id, levels[0].id);
    Highlight highlight = highlighted(inMiddle, "Middle text");
    // Taken before the deletions, as the filing must come through them unchanged.
    QString filed = filingOf(highlight);

    // Removes the middle of L1 > L2 > L3: L3 rises from depth 3 to 2, and the document in L2 lands
    // in L1.
    store->deleteFolder(levels[1].id);
    Project read = reread(p.id);
    EXPECT_EQ(read.folders.size(), 2u);
    EXPECT_EQ(read.depth(levels[2].id), 2);
    EXPECT_EQ(read.folder(inMiddle), levels[0].id);
    EXPECT_EQ(filingOf(highlight), filed);

    // With no parent above L1, its contents go to the project's top level: both documents lose
    // their folder but still count as part of the project.
    store->deleteFolder(levels[0].id);
    read = reread(p.id);
    EXPECT_EQ(read.depth(levels[2].id), 1);
    EXPECT_EQ(read.folder(inMiddle), std::nullopt);
    EXPECT_EQ(read.folder(inTop), std::nullopt);
    EXPECT_EQ(read.count(), 2);
}

TEST_F(ProjectStoreFoldersTests, MovingRespectsTheDepthLimitAndNeverIntoItself) {
    std::vector<ProjectFolder> tall = chain(3, p.id, "T");  // height 3
    std::vector<ProjectFolder> other = chain(2, p.id, "O"); // O1 > O2
    ProjectFolder loose = store->createFolder("Loose", p.id, std::nullopt, time.now);
    store->createFolder("Under loose", p.id, loose.id, time.now); // height 2

    // Depth of the target plus height of the moved subtree must not exceed 3; here 1 + 3 = 4.
    EXPECT_EQ(refusal([&] { store->moveFolder(tall[0].id, p.id, other[0].id); }),
              ProjectError::Case::foldersTooDeep);
    // A folder moved into itself, or below into its own descendant, is reported with the same case
    // as excess depth.
    EXPECT_EQ(refusal([&] { store->moveFolder(tall[0].id, p.id, tall[0].id); }),
              ProjectError::Case::foldersTooDeep);
    EXPECT_EQ(refusal([&] { store->moveFolder(tall[0].id, p.id, tall[2].id); }),
              ProjectError::Case::foldersTooDeep);
    // The folder alone would fit at depth 3, but its subfolder would land at 4.
    EXPECT_EQ(refusal([&] { store->moveFolder(loose.id, p.id, other[1].id); }),
              ProjectError::Case::foldersTooDeep);

    // Just within the limit: 1 + 2 = 3.
    store->moveFolder(loose.id, p.id, other[0].id);
    EXPECT_EQ(reread(p.id).depth(loose.id), 2);
    // No parent means the top level, so T2 becomes depth 1 and takes T3 along to depth 2.
    store->moveFolder(tall[1].id, p.id, std::nullopt);
    EXPECT_EQ(reread(p.id).depth(tall[2].id), 2);
}

TEST_F(ProjectStoreFoldersTests, MovingRefusesUnknownAndForeignNames) {
    Project q = project("Q");
    ProjectFolder mine = store->createFolder("Mine", p.id, std::nullopt, time.now);
    ProjectFolder theirs = store->createFolder("Theirs", q.id, std::nullopt, time.now);
    EXPECT_EQ(refusal([&] { store->moveFolder(mine.id, QUuid::createUuid(), std::nullopt); }),
              ProjectError::Case::noProject);
    EXPECT_EQ(refusal([&] { store->moveFolder(QUuid::createUuid(), p.id, std::nullopt); }),
              ProjectError::Case::noFolder);
    EXPECT_EQ(refusal([&] { store->moveFolder(mine.id, p.id, QUuid::createUuid()); }),
              ProjectError::Case::noFolder);
    // The parent is looked up in the destination project, P, and this one belongs to Q.
    EXPECT_EQ(refusal([&] { store->moveFolder(mine.id, p.id, theirs.id); }),
              ProjectError::Case::noFolder);
}

TEST_F(ProjectStoreFoldersTests, MovingToAnotherProjectCarriesDocumentsAndHighlights) {
    Project q = project("Q");
    std::vector<ProjectFolder> levels = chain(2, p.id);
    QUuid top = saved("Top", p.id);
    QUuid deep = saved("Deep", p.id);
    QUuid outside = saved("Outside", p.id);
    ProjectPage page = store->addPage(top, p.id, std::nullopt, time.now);
    store->moveDocument(top, p.id, levels[0].id);
    store->moveDocument(deep, p.id, levels[1].id);
    Highlight onTop = highlighted(top, "Top text");
    Highlight onDeep = highlighted(deep, "Deep text");

    // The whole subtree changes project: L2 keeps its place under L1, and documents keep their
    // folders and page ids.
    store->moveFolder(levels[0].id, q.id, std::nullopt);
    Project read = reread(q.id);
    EXPECT_EQ(read.folders.size(), 2u);
    EXPECT_EQ(read.folder(top), levels[0].id);
    EXPECT_EQ(read.folder(deep), levels[1].id);
    EXPECT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0].id, page.id);
    // Highlights are now filed as Q itself is, including those on a document in the nested folder.
    EXPECT_EQ(filingOf(onTop), filingOf(q));
    EXPECT_EQ(filingOf(onDeep), filingOf(q));
    EXPECT_TRUE(reread(p.id).contains(outside));
    EXPECT_EQ(reread(p.id).folders.size(), 0u);
}

TEST_F(ProjectStoreFoldersTests, ChildPagesFollowTheirParentWithTheirHighlights) {
    // A child page whose own folder differs from its parent's, as a damaged or older
    // library may hold: it still goes where its parent goes, highlights included.
    Project q = project("Q");
    ProjectFolder moved = store->createFolder("Moved", p.id, std::nullopt, time.now);
    QUuid top = saved("Top", p.id);
    QUuid child = saved("Child", p.id);
    ProjectPage page = store->addPage(top, p.id, std::nullopt, time.now);
    store->moveDocument(top, p.id, moved.id);
    store->addPage(child, p.id, page.id, time.now);
    // Only child pages have a parent_id, so the parent keeps its folder while the child has none.
    // Choosing documents by folder alone would then leave the child behind.
    run("UPDATE project_documents SET folder_id = NULL WHERE parent_id IS NOT NULL");
    Highlight onChild = highlighted(child, "Child text");

    store->moveFolder(moved.id, q.id, std::nullopt);
    EXPECT_EQ(projectOf(child), text(q.id));
    EXPECT_EQ(filingOf(onChild), filingOf(q));
}

TEST_F(ProjectStoreFoldersTests, ALoopOfParentsEndsTheDepthAndHeightWalks) {
    std::vector<ProjectFolder> levels = chain(2, p.id);
    // Written behind the store's back: the top folder now sits inside its own child.
    run("UPDATE project_folders SET parent_id = ? WHERE id = ?",
        {Value::uuid(levels[1].id), Value::uuid(levels[0].id)});
    // The walk up the parents never reaches a top-level folder here, so the call must stop by
    // itself and refuse.
    EXPECT_EQ(refusal([&] { store->createFolder("X", p.id, levels[0].id, time.now); }),
              ProjectError::Case::foldersTooDeep);
    auto height = [&](const QUuid& folder) {
        return store->withDatabase(
            [&](LibraryDatabase& database) { return database.folderHeight(folder); });
    };
    // Each folder in the loop counts once, so the walk down ends at 2.
    EXPECT_EQ(height(levels[0].id), 2);
    EXPECT_EQ(store->withDatabase(
                  [&](LibraryDatabase& database) { return database.subtree(levels[0].id).size(); }),
              2);
    // Moving the folder to the top level mends the loop.
    store->moveFolder(levels[0].id, p.id, std::nullopt);
    // Only L1's parent link was cleared; L2 still sits inside it, hence depth 2.
    EXPECT_EQ(reread(p.id).depth(levels[1].id), 2);
}
