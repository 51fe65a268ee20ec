/*
 * Runs the store's page and linked-folder calls against two projects, p and q, and checks the
 * outcome by reading the projects back or by looking at the stored rows. A document first gets a
 * row through saved(); addPage() then turns that row into a page, and movePage() changes its
 * parent by row id. Nesting stops at one level, and a parent must be a page of the same project.
 * Whatever moves a page is expected to carry its child pages and highlights along. Linked folders
 * have rows of their own, and changing a link does not touch the folder paths kept in highlights.
 */
#include "Library/ProjectStoreSupport.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

// GoogleTest builds a new fixture for each test, so p and q start without documents. They are
// member initializers, which run after the base constructor but before SetUp(), so whatever
// project() uses has to be ready by then.
class ProjectStorePagesTests : public ProjectStoreTest {
protected:
    Project p = project("P");
    Project q = project("Q");
};

TEST_F(ProjectStorePagesTests, AddingAPlainDocumentOfAnotherProjectMovesItWithItsHighlights) {
    ProjectFolder folder = store->createFolder("F", p.id, std::nullopt, time.now);
    QUuid top = saved("Top", p.id);
    // This copy is taken before the move into the folder, so its folderID is out of date
    // afterwards; only its id is used below.
    ProjectPage parent = store->addPage(top, p.id, std::nullopt, Date{50});
    store->moveDocument(top, p.id, folder.id);
    QUuid plain = saved("Plain", q.id);
    QUuid other = saved("Other", q.id);
    Highlight highlight = highlighted(plain, "Plain text");

    // With no parent named, the document lands at the top level of p outside any folder, even
    // though another page of p sits in one.
    ProjectPage atTop = store->addPage(other, p.id, std::nullopt, Date{60});
    EXPECT_EQ(atTop.parentID, std::nullopt);
    EXPECT_EQ(atTop.folderID, std::nullopt);
    EXPECT_EQ(atTop.documentID, other);

    ProjectPage nested = store->addPage(plain, p.id, parent.id, Date{70});
    EXPECT_EQ(nested.parentID, parent.id);
    EXPECT_EQ(nested.folderID, folder.id); // the parent's folder
    // Saving already made a row for this document, and addPage() changes that row instead of
    // inserting one, so Date{70} is not stored.
    EXPECT_NE(nested.addedAt, Date{70});   // the row keeps its filing time
    EXPECT_EQ(filingOf(highlight), filingOf(p));
    // Top, Other and Plain are now the three pages of p, and nothing is left behind in q.
    EXPECT_EQ(reread(p.id).pages.size(), 3u);
    EXPECT_EQ(reread(q.id).count(), 0);
}

TEST_F(ProjectStorePagesTests, AddingADocumentThatIsNotFiledInsertsAPage) {
    QUuid document = saved("Doc");
    // Emptying the table leads addPage() to its insert path, where the given date does become the
    // filing time.
    run("DELETE FROM project_documents");
    ProjectPage page = store->addPage(document, q.id, std::nullopt, Date{80});
    EXPECT_EQ(page.addedAt, Date{80});
    EXPECT_EQ(reread(q.id).pages, std::vector<ProjectPage>{page});
}

TEST_F(ProjectStorePagesTests, AnExistingPageComesBackUnchangedWhateverParentIsNamed) {
    QUuid top = saved("Top", p.id);
    QUuid other = saved("Other", p.id);
    QUuid child = saved("Child", p.id);
    ProjectPage topPage = store->addPage(top, p.id, std::nullopt, time.now);
    ProjectPage otherPage = store->addPage(other, p.id, std::nullopt, time.now);
    ProjectPage childPage = store->addPage(child, p.id, topPage.id, time.now);
    // Other is already a top-level page, so naming a parent here does not nest it; movePage() is
    // the call that does.
    EXPECT_EQ(store->addPage(other, p.id, topPage.id, time.now), otherPage);
    // The named parent is still checked.
    EXPECT_EQ(refusal([&] { store->addPage(other, p.id, childPage.id, time.now); }),
              ProjectError::Case::nestsTooDeep);
}

TEST_F(ProjectStorePagesTests, AddingRefusesUnknownAndForeignNames) {
    QUuid document = saved("Doc", p.id);
    QUuid theirs = saved("Theirs", q.id);
    ProjectPage theirPage = store->addPage(theirs, q.id, std::nullopt, time.now);
    QUuid plain = saved("Plain", p.id);
    // Doc and Plain both have rows with page = 0, and either will do: the point is a row id that
    // exists in p but is not a page.
    QString plainRow = column("SELECT id FROM project_documents WHERE page = 0").value(0);
    struct Case {
        QUuid document, project;
        std::optional<QUuid> parent;
        ProjectError::Case error;
    };
    // Each case spoils one argument and keeps the others valid, so the expected error can be
    // traced to that argument. A page of q and a plain row of p give the same noPage as an id that
    // does not exist.
    const Case cases[] = {
        {document, QUuid::createUuid(), std::nullopt, ProjectError::Case::noProject},
        {QUuid::createUuid(), p.id, std::nullopt, ProjectError::Case::noDocument},
        {document, p.id, QUuid::createUuid(), ProjectError::Case::noPage},
        {document, p.id, theirPage.id, ProjectError::Case::noPage},
        {document, p.id, QUuid::fromString(plainRow), ProjectError::Case::noPage},
    };
    for (const Case& each : cases)
        EXPECT_EQ(
            refusal([&] { store->addPage(each.document, each.project, each.parent, time.now); }),
            each.error);
    EXPECT_TRUE(reread(p.id).contains(plain));
}

TEST_F(ProjectStorePagesTests, AddingAPageWithChildPagesElsewhereTakesThemAlong) {
    QUuid top = saved("Top", q.id);
    QUuid child = saved("Child", q.id);
    ProjectPage topPage = store->addPage(top, q.id, std::nullopt, time.now);
    store->addPage(child, q.id, topPage.id, time.now);
    Highlight onChild = highlighted(child, "Child text");

    // The call names only the parent document; the child has to follow or it would point to a
    // parent in another project.
    store->addPage(top, p.id, std::nullopt, time.now);
    Project read = reread(p.id);
    EXPECT_EQ(read.count(), 2);
    // The parent's row id survives the change of project, which is why the child's link still
    // holds.
    EXPECT_EQ(read.parentRow(child), topPage.id);
    EXPECT_EQ(filingOf(onChild), filingOf(p));
    EXPECT_EQ(reread(q.id).count(), 0);
}

TEST_F(ProjectStorePagesTests, APageWithChildPagesIsNeverNested) {
    QUuid top = saved("Top", q.id);
    QUuid child = saved("Child", q.id);
    QUuid parent = saved("Parent", p.id);
    ProjectPage topPage = store->addPage(top, q.id, std::nullopt, time.now);
    store->addPage(child, q.id, topPage.id, time.now);
    ProjectPage parentPage = store->addPage(parent, p.id, std::nullopt, time.now);
    // Top already has a child, so putting it under Parent would make three levels: Parent, Top,
    // Child.
    EXPECT_EQ(refusal([&] { store->addPage(top, p.id, parentPage.id, time.now); }),
              ProjectError::Case::nestsTooDeep);
}

TEST_F(ProjectStorePagesTests, MovingPagesUnderAndOut) {
    ProjectFolder folder = store->createFolder("F", p.id, std::nullopt, time.now);
    QUuid top = saved("Top", p.id);
    QUuid second = saved("Second", p.id);
    QUuid child = saved("Child", p.id);
    ProjectPage topPage = store->addPage(top, p.id, std::nullopt, time.now);
    store->moveDocument(top, p.id, folder.id);
    ProjectPage secondPage = store->addPage(second, p.id, std::nullopt, time.now);
    ProjectPage childPage = store->addPage(child, p.id, std::nullopt, time.now);

    // movePage() takes row ids, not document ids. The child also takes over the folder of its new
    // parent.
    store->movePage(childPage.id, topPage.id);
    EXPECT_EQ(reread(p.id).parentRow(child), topPage.id);
    EXPECT_EQ(folderOf(child), text(folder.id));

    // Three ways to break the single level of nesting: a page that has a child, a page under
    // itself, and a parent that is itself nested. Each is refused with the same error.
    EXPECT_EQ(refusal([&] { store->movePage(topPage.id, secondPage.id); }),
              ProjectError::Case::nestsTooDeep);
    EXPECT_EQ(refusal([&] { store->movePage(secondPage.id, secondPage.id); }),
              ProjectError::Case::nestsTooDeep);
    EXPECT_EQ(refusal([&] { store->movePage(secondPage.id, childPage.id); }),
              ProjectError::Case::nestsTooDeep);
    EXPECT_EQ(refusal([&] { store->movePage(QUuid::createUuid(), std::nullopt); }),
              ProjectError::Case::noPage);

    // Out to the top level: it keeps the folder it had.
    store->movePage(childPage.id, std::nullopt);
    // parentRow() gives a top-level page's own row id, so equality with childPage.id means the
    // page has no parent.
    EXPECT_EQ(reread(p.id).parentRow(child), childPage.id);
    EXPECT_EQ(folderOf(child), text(folder.id));
    // Moving out a page that is already at the top level changes nothing and raises no error.
    store->movePage(topPage.id, std::nullopt);
    EXPECT_EQ(reread(p.id).parentRow(top), topPage.id);
}

TEST_F(ProjectStorePagesTests, MovingUnderAPageOfAnotherProjectFails) {
    QUuid mine = saved("Mine", p.id);
    QUuid theirs = saved("Theirs", q.id);
    ProjectPage minePage = store->addPage(mine, p.id, std::nullopt, time.now);
    ProjectPage theirPage = store->addPage(theirs, q.id, std::nullopt, time.now);
    // The parent exists, but it is looked up within the moved page's project, so it counts as no
    // page at all.
    EXPECT_EQ(refusal([&] { store->movePage(minePage.id, theirPage.id); }),
              ProjectError::Case::noPage);
}

TEST_F(ProjectStorePagesTests, LinkingAFolderTwiceGivesTheFirstLinkBack) {
    // The title is the last component of the path.
    ProjectSource first = store->addFolder(FolderSource{"/home/r/Notes", 3}, p.id, Date{1});
    EXPECT_EQ(first.title, "Notes");
    EXPECT_EQ(first.folderID, std::nullopt);
    // Path and project alone decide whether a link exists: the second call differs in its number
    // and date, and neither replaces the stored value.
    ProjectSource again = store->addFolder(FolderSource{"/home/r/Notes", 9}, p.id, Date{2});
    EXPECT_EQ(again, first);
    // Another project links it with a row of its own.
    EXPECT_NE(store->addFolder(FolderSource{"/home/r/Notes", 9}, q.id, Date{2}).id, first.id);
    EXPECT_EQ(reread(p.id).linkedFolders(), std::vector<ProjectSource>{first});
    EXPECT_THROW(store->addFolder(FolderSource{"/x", 1}, QUuid::createUuid(), Date{3}),
                 ProjectError);
}

TEST_F(ProjectStorePagesTests, RepointingUnlinkingAndRewritingHighlightPaths) {
    ProjectSource source = store->addFolder(FolderSource{"/home/r/Notes", 3}, p.id, Date{1});
    // Repointing keeps the source's id, replaces path and number, and derives the title again from
    // the new path.
    store->updateFolder(source.id, FolderSource{"/home/r/Archive/Notes 2", 4});
    ProjectSource read = reread(p.id).linkedFolders().at(0);
    EXPECT_EQ(read.title, "Notes 2");
    EXPECT_EQ(read.folder(), (FolderSource{"/home/r/Archive/Notes 2", 4}));
    // An unknown source id is ignored here, whereas addFolder() throws for an unknown project.
    EXPECT_NO_THROW(store->updateFolder(QUuid::createUuid(), FolderSource{"/y", 1}));

    // Stores a highlight that has a folder path and no document, and returns its id so it can be
    // read back later.
    auto pathed = [&](const QString& path) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.text = path;
        made.folderPath = path;
        store->highlight(made);
        return made.id;
    };
    QUuid exact = pathed("/home/r/Notes");
    QUuid inside = pathed("/home/r/Notes/sub");
    // Only a path equal to the old one is rewritten. The highlight in the subfolder keeps its
    // path, so this is no prefix replacement.
    store->moveFolder(QString("/home/r/Notes"), QString("/home/r/Archive/Notes 2"));
    EXPECT_EQ(store->highlight(exact)->folderPath, "/home/r/Archive/Notes 2");
    EXPECT_EQ(store->highlight(inside)->folderPath, "/home/r/Notes/sub");

    store->removeSource(QUuid::createUuid());
    EXPECT_EQ(reread(p.id).linkedFolders().size(), 1u);
    store->removeSource(source.id);
    EXPECT_TRUE(reread(p.id).linkedFolders().empty());
    // Removing the link does not clear the path from highlights made in that folder.
    EXPECT_EQ(store->highlight(exact)->folderPath, "/home/r/Archive/Notes 2");
}
