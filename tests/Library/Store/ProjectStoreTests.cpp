/*
 * Checks how the project store reads, names, deletes and moves projects and what is filed in them.
 * Documents enter through saved(), may become pages through addPage(), and are then moved by
 * moveDocument() or by the deletion of their project. Results are read back through projects() or
 * reread(), or straight from the tables where the order or the raw rows matter. Highlights carry a
 * filing of their own, so tests that move documents also compare it with the new project's. Calls
 * that must not write are checked by comparing a snapshot() from before with one from after.
 */
#include "Library/ProjectStoreSupport.h"
#include "Model/NameLength.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

class ProjectStoreTests : public ProjectStoreTest {};

TEST_F(ProjectStoreTests, ReadsEveryProjectWholeInCreationOrder) {
    // B is made before A, so sorting by name would give the opposite of the expected order.
    Project b = project("B");
    Project a = project("A");
    QUuid page = saved("Page", a.id);
    QUuid plain = saved("Plain", a.id);
    ProjectFolder folder = store->createFolder("Notes", a.id, std::nullopt, Date{5});
    // Page becomes a page while Plain stays a plain document, so the two end up in different lists
    // of the project: pages and sources.
    store->addPage(page, a.id, std::nullopt, Date{1});
    store->moveDocument(plain, a.id, folder.id);
    store->addFolder(FolderSource{"/home/r/code", 7}, a.id, Date{2});
    // A row whose id is not a UUID is left out.
    run("INSERT INTO project_folders (id, project_key, name, created_at) "
        "SELECT 'not-a-uuid', key, 'Bad', 0 FROM projects WHERE id = ?",
        {Value::uuid(a.id)});

    std::vector<Project> projects = store->projects();
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].id, b.id);
    EXPECT_EQ(projects[1].id, a.id);
    const Project& read = projects[1];
    EXPECT_EQ(read.name, "A");
    ASSERT_EQ(read.folders.size(), 1u);
    EXPECT_EQ(read.folders[0], folder);
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0].documentID, page);
    // Linked folders and plain documents share this list, ordered by the time they were added; the
    // folder, added at Date{2}, comes before the document.
    ASSERT_EQ(read.sources.size(), 2u);
    EXPECT_EQ(read.sources[0].folder(), (FolderSource{"/home/r/code", 7}));
    EXPECT_EQ(read.sources[0].title, "code");
    EXPECT_EQ(read.sources[1].documentID(), plain);
    EXPECT_EQ(read.sources[1].folderID, folder.id);
    EXPECT_EQ(read.sources[1].title, "");
}

TEST_F(ProjectStoreTests, SourcesWithEqualTimesGoByTheTextOfTheirIds) {
    Project p = project("P");
    QUuid first = saved("One", p.id);
    QUuid second = saved("Two", p.id);
    ProjectSource linked = store->addFolder(FolderSource{"/x/linked", 1}, p.id, time.now);
    // Giving both documents the link's time leaves the id as the only thing that can order the
    // three sources.
    run("UPDATE project_documents SET added_at = ?", {Value::date(time.now)});
    QStringList rows = column("SELECT id FROM project_documents");
    // Ids from both tables go into one sorted list, so the two kinds of source must be merged by
    // id and not listed one kind after the other.
    std::vector<QString> expected(rows.begin(), rows.end());
    expected.push_back(text(linked.id));
    std::sort(expected.begin(), expected.end());
    std::vector<QString> got;
    for (const ProjectSource& source : reread(p.id).sources)
        got.push_back(text(source.id));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(reread(p.id).contains(first));
    EXPECT_TRUE(reread(p.id).contains(second));
}

// The rows of every project are read together: each project keeps its own, pages with equal
// times go by the text of their row ids, and a row whose document has no usable id is left out.
TEST_F(ProjectStoreTests, EachProjectKeepsItsOwnRowsWhenProjectsHoldDocumentsAlike) {
    Project later = project("Later");
    Project earlier = project("Earlier");
    // Earlier is created second but dated first, so projects() must go by created_at and not by
    // the order of insertion.
    run("UPDATE projects SET created_at = 0 WHERE id = ?", {Value::uuid(earlier.id)});
    std::vector<QUuid> filed[2];
    // Saving in turns mixes the rows of the two projects in the table, so a reader that expects
    // each project's rows to be adjacent would mix them up.
    for (int n = 0; n < 3; ++n) {
        filed[0].push_back(saved(QStringLiteral("E%1").arg(n), earlier.id));
        filed[1].push_back(saved(QStringLiteral("L%1").arg(n), later.id));
    }
    // One project now holds only pages and the other only plain documents, so a row given to the
    // wrong project or the wrong list shows up below.
    for (const QUuid& document : filed[1])
        store->addPage(document, later.id, std::nullopt, time.now);
    const QUuid lost = saved("Lost", earlier.id);
    // The filing row of this document remains and still joins to it, but the id it leads to cannot
    // be parsed.
    run("UPDATE documents SET id = 'no-id' WHERE id = ?", {Value::uuid(lost)});

    // Rows filed at one time, by the text of their ids.
    const auto rowsOf = [&](const Project& p) {
        // Sorts in SQL by the id text and leaves out the spoiled document, which gives the order
        // and the content that projects() has to match.
        return column("SELECT pd.id FROM project_documents pd JOIN projects p ON p.key = "
                      "pd.project_key JOIN documents d ON d.key = pd.document_key "
                      "WHERE p.id = ? AND d.id != 'no-id' ORDER BY pd.id",
                      {Value::uuid(p.id)});
    };
    std::vector<Project> projects = store->projects();
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].id, earlier.id);
    QStringList sources;
    // The ids collected here check the order, while the lookup checks that each source leads to a
    // document filed in this project. A linked folder would have no document id to dereference,
    // but none was added.
    for (const ProjectSource& source : projects[0].sources) {
        sources.push_back(text(source.id));
        EXPECT_TRUE(std::find(filed[0].begin(), filed[0].end(), *source.documentID()) !=
                    filed[0].end());
    }
    EXPECT_EQ(sources, rowsOf(earlier));
    EXPECT_TRUE(projects[0].pages.empty());
    EXPECT_TRUE(projects[1].sources.empty());
    QStringList pages;
    for (const ProjectPage& page : projects[1].pages)
        pages.push_back(text(page.id));
    EXPECT_EQ(pages, rowsOf(later));
}

TEST_F(ProjectStoreTests, NamesAreTrimmedAndEmptyOnesChangeNothing) {
    // Trimming leaves nothing of this name, so a new project gets the default one.
    Project blank = project(" \n\t ");
    EXPECT_EQ(blank.name, "Untitled");
    EXPECT_EQ(reread(blank.id).name, "Untitled");
    Project named = store->createProject("  Essays \n", 4, Date{9});
    EXPECT_EQ(reread(named.id).name, "Essays");
    EXPECT_EQ(reread(named.id).dot, 4);
    EXPECT_EQ(reread(named.id).createdAt, Date{9});
    // Unlike creation, renaming to a blank name keeps the name the project had and does not fall
    // back to Untitled.
    store->renameProject(named.id, " \n ");
    EXPECT_EQ(reread(named.id).name, "Essays");
    store->renameProject(named.id, " Letters ");
    EXPECT_EQ(reread(named.id).name, "Letters");
    // Renaming an unknown project neither throws nor creates one, so the count stays at two.
    store->renameProject(QUuid::createUuid(), "Nobody");
    EXPECT_EQ(store->projects().size(), 2u);
}

TEST_F(ProjectStoreTests, NamesFromOutsideAreCutToTheLongestName) {
    // An agent's 100,000-character name is kept as a long name, not whole.
    const Project made = store->createProject(QString(100'000, u'n'), 0, Date{1});
    EXPECT_EQ(reread(made.id).name, QString(NameLength::longest, u'n'));
    // A cut never splits a character written as a surrogate pair.
    store->renameProject(made.id,
                         QString(NameLength::longest - 1, u'a') + QStringLiteral("\U0001F600b"));
    // QString counts UTF-16 units. The a's fill longest - 1 of them and the emoji needs two, so
    // only its first half would fit; the whole character is dropped and the name ends one unit
    // short of the limit.
    EXPECT_EQ(reread(made.id).name, QString(NameLength::longest - 1, u'a'));
    const ProjectFolder folder =
        store->createFolder(QString(3000, u'f'), made.id, std::nullopt, Date{2});
    EXPECT_EQ(folder.name.size(), NameLength::longest);
    // The limit holds for folders both when they are created and when they are renamed; cutting in
    // only one of the two would let long names in by the other.
    store->renameFolder(folder.id, QString(3000, u'g'));
    EXPECT_EQ(reread(made.id).folders.front().name, QString(NameLength::longest, u'g'));
}

TEST_F(ProjectStoreTests, DeletingTheOnlyProjectMakesReadingTakeItsDocuments) {
    Project only = project("Only");
    QUuid document = saved("Doc", only.id);
    Highlight highlight = highlighted(document, "Doc text");
    // There is neither a named target nor another project to fall back to, so a project called
    // Reading ends up with the document and its highlight.
    store->deleteProject(only.id, std::nullopt);
    std::vector<Project> projects = store->projects();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, "Reading");
    EXPECT_TRUE(projects[0].contains(document));
    EXPECT_EQ(filingOf(highlight), filingOf(projects[0]));
}

TEST_F(ProjectStoreTests, DeletingWithoutAUsableTargetFallsBackToTheNextOldest) {
    // Both rounds give an unusable target: none at all, then the project being deleted. They must
    // end in the same way.
    for (bool targetsItself : {false, true}) {
        SCOPED_TRACE(targetsItself);
        // Clears the projects of the previous round, which would otherwise be older candidates for
        // the fallback.
        run("DELETE FROM projects");
        Project oldest = project("Oldest");
        Project next = project("Next");
        // A third project gives the fallback a choice, so the test can tell the next oldest from
        // the newest.
        project("Newest");
        QUuid document = saved("Doc", oldest.id);
        ProjectFolder folder = store->createFolder("F", oldest.id, std::nullopt, time.now);
        store->moveDocument(document, oldest.id, folder.id);
        // The document's folder belongs to the deleted project, so the document has to leave it
        // while moving to Next.
        store->deleteProject(oldest.id, targetsItself ? std::optional(oldest.id) : std::nullopt);
        EXPECT_EQ(projectOf(document), text(next.id));
        EXPECT_EQ(folderOf(document), ""); // its folder went with the project
    }
}

TEST_F(ProjectStoreTests, DeletingMovesPagesWithTheirParentsToTheTarget) {
    Project gone = project("Gone");
    Project target = project("Target");
    QUuid top = saved("Top", gone.id);
    QUuid child = saved("Child", gone.id);
    ProjectPage topPage = store->addPage(top, gone.id, std::nullopt, time.now);
    store->addPage(child, gone.id, topPage.id, time.now);
    Highlight highlight = highlighted(child, "Child text");
    // With a usable target, both rows move and keep their ids, so the child still finds its parent
    // by topPage.id.
    store->deleteProject(gone.id, target.id);
    Project read = reread(target.id);
    ASSERT_EQ(read.pages.size(), 2u);
    EXPECT_EQ(read.parentRow(child), topPage.id);
    EXPECT_EQ(filingOf(highlight), filingOf(target));
}

TEST_F(ProjectStoreTests, DeletingAProjectWithoutDocumentsMovesNothing) {
    Project keep = project("Keep");
    Project empty = project("Empty");
    // The folder and the link have no use outside their project, so both are expected to be
    // deleted with it and not moved to Keep.
    store->createFolder("F", empty.id, std::nullopt, time.now);
    store->addFolder(FolderSource{"/x/y", 1}, empty.id, time.now);
    // A highlight filed in the project whose document is not in the library.
    Highlight made;
    made.id = QUuid::createUuid();
    made.text = "loose";
    // A random id makes this highlight belong to no stored document, so no document's move can
    // take it to another project.
    made.documentID = QUuid::createUuid();
    made.projectID = empty.id;
    store->highlight(made);
    store->deleteProject(empty.id, std::nullopt);
    EXPECT_EQ(store->projects().size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM project_folders"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM project_sources"), 0);
    // The highlight still names the deleted project: highlights are refiled along with their
    // documents, and here no document moved.
    EXPECT_EQ(filingOf(made), "-/" + text(empty.id));
    EXPECT_EQ(reread(keep.id).count(), 0);
}

TEST_F(ProjectStoreTests, DeletingAnUnknownProjectIsNoFailure) {
    project("P");
    QStringList before = snapshot();
    EXPECT_NO_THROW(store->deleteProject(QUuid::createUuid(), std::nullopt));
    // Doing nothing has to be literal here: the call returns normally and the snapshot stays
    // equal.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProjectStoreTests, PlacementKeepsAnExistingRowAndFallsBackForAnUnknownProject) {
    Project first = project("First");
    Project second = project("Second");
    QUuid document = saved("Doc", second.id);
    saved("Doc again", first.id);
    // Saving again into another project leaves it where it was.
    LibraryEntry entry = *store->loadEntry(document);
    // The project passed to save() counts only for a document that has no row yet; otherwise each
    // later save could undo a move made by the user.
    store->save(entry, first.id);
    EXPECT_EQ(projectOf(document), text(second.id));
    // No project has this id, so the document goes to First, the earlier made of the two, instead
    // of being refused or left unfiled.
    QUuid stray = saved("Stray", QUuid::createUuid());
    EXPECT_EQ(projectOf(stray), text(first.id));
}

TEST_F(ProjectStoreTests, MovingAChildPageMakesItATopLevelPageOfTheTarget) {
    Project from = project("From");
    Project to = project("To");
    QUuid top = saved("Top", from.id);
    QUuid child = saved("Child", from.id);
    ProjectPage topPage = store->addPage(top, from.id, std::nullopt, time.now);
    store->addPage(child, from.id, topPage.id, time.now);
    // Only the child is moved. Its parent stays in From, so the parent link must be cleared or it
    // would cross projects.
    store->moveDocument(child, to.id, std::nullopt);
    Project read = reread(to.id);
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0].documentID, child);
    EXPECT_EQ(read.pages[0].parentID, std::nullopt);
    EXPECT_EQ(reread(from.id).pages.size(), 1u);
}

TEST_F(ProjectStoreTests, MovingAPageTakesItsChildPagesAndAllTheirHighlights) {
    Project from = project("From");
    Project to = project("To");
    ProjectFolder folder = store->createFolder("F", to.id, std::nullopt, time.now);
    QUuid top = saved("Top", from.id);
    QUuid child = saved("Child", from.id);
    ProjectPage topPage = store->addPage(top, from.id, std::nullopt, time.now);
    store->addPage(child, from.id, topPage.id, time.now);
    Highlight onTop = highlighted(top, "Top text");
    Highlight onChild = highlighted(child, "Child text");
    // Moving the parent is the opposite case to moving a child: the child comes along, stays
    // nested, and takes the target folder too.
    store->moveDocument(top, to.id, folder.id);
    Project read = reread(to.id);
    EXPECT_EQ(read.count(), 2);
    EXPECT_EQ(read.parentRow(child), topPage.id);
    EXPECT_EQ(folderOf(child), text(folder.id));
    // The highlights of both documents must follow, including those on the child, which the call
    // does not name.
    EXPECT_EQ(filingOf(onTop), filingOf(to));
    EXPECT_EQ(filingOf(onChild), filingOf(to));
}

TEST_F(ProjectStoreTests, MovingADocumentFailsWithoutWritingForUnknownOrForeignNames) {
    Project p = project("P");
    Project q = project("Q");
    // A folder that exists, but in q. Asked for together with p, it must be refused just like an
    // unknown folder.
    ProjectFolder foreign = store->createFolder("Theirs", q.id, std::nullopt, time.now);
    QUuid document = saved("Doc", p.id);
    QStringList before = snapshot();
    struct Case {
        QUuid document, project;
        std::optional<QUuid> folder;
        ProjectError::Case error;
    };
    const Case cases[] = {
        {document, QUuid::createUuid(), std::nullopt, ProjectError::Case::noProject},
        {QUuid::createUuid(), p.id, std::nullopt, ProjectError::Case::noDocument},
        {document, p.id, QUuid::createUuid(), ProjectError::Case::noFolder},
        {document, p.id, foreign.id, ProjectError::Case::noFolder},
    };
    for (const Case& each : cases) {
        try {
            store->moveDocument(each.document, each.project, each.folder);
            // Without this line a call that wrongly succeeds would skip the catch block and the
            // case would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ProjectError& error) {
            EXPECT_EQ(error.which(), each.error);
        }
    }
    // One comparison after the loop covers the four refusals: a write by any of them would show
    // here.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProjectStoreTests, MovingADocumentWithoutARowFilesIt) {
    Project p = project("P");
    ProjectFolder folder = store->createFolder("F", p.id, std::nullopt, time.now);
    QUuid document = saved("Doc");
    Highlight highlight = highlighted(document, "Doc text");
    run("DELETE FROM project_documents");
    // The document exists and only its filing row is gone, so the move inserts a row instead of
    // failing with noDocument.
    store->moveDocument(document, p.id, folder.id);
    EXPECT_EQ(projectOf(document), text(p.id));
    EXPECT_EQ(folderOf(document), text(folder.id));
    EXPECT_EQ(filingOf(highlight), filingOf(p));
}

TEST_F(ProjectStoreTests, AFailureLateInAMoveLeavesTheLibraryAsItWas) {
    Project from = project("From");
    Project to = project("To");
    QUuid top = saved("Top", from.id);
    QUuid child = saved("Child", from.id);
    ProjectPage topPage = store->addPage(top, from.id, std::nullopt, time.now);
    store->addPage(child, from.id, topPage.id, time.now);
    // The trigger below fires per updated row, so without a highlight to refile nothing would fail
    // and the test would lose its point.
    highlighted(child, "Child text");
    // The rows have moved by the time the highlights refuse to.
    run("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.highlights "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QStringList before = snapshot();
    // In SQLite, ABORT undoes only the failing statement and keeps earlier ones of the same
    // transaction. The unchanged snapshot therefore shows that the moved rows were rolled back as
    // well, for a move and for a deletion alike.
    EXPECT_THROW(store->moveDocument(top, to.id, std::nullopt), LibraryStoreError);
    EXPECT_THROW(store->deleteProject(from.id, to.id), LibraryStoreError);
    EXPECT_EQ(snapshot(), before);
}
