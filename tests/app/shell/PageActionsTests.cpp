/*
 * Runs the project page's actions, from listing and deleting to moving, marking read and renaming,
 * against a page model of its own. Each case puts a place and a choice of ids on that page and
 * hands it, or the ids themselves, to the projects model, which acts on the library and the store.
 * Folding and renaming show on the fixture's shared hub instead, so the cases check both models.
 * Results are read back from the page, the hub, the library's list or the store.
 */
#include "ShellTestSupport.h"
#include "hub/HubModel.h"

namespace lumera::testing {
namespace {

// A project page with a folder holding one document, and two documents at the top.
struct PageActions : ShellTest {
    std::unique_ptr<HubModel> page;
    // A copy taken at the end of SetUp, which later changes do not reach: cases fetch the project
    // again by id to see what an action did.
    Project project;
    ProjectFolder notes;
    QUuid inFolder, first, second;

    void SetUp() override {
        ShellTest::SetUp();
        page = std::make_unique<HubModel>(
            std::make_unique<QSettings>(folder.path() + "/hub.ini", QSettings::IniFormat));
        wait(app->start());
        const QUuid id = app->projects().projects().front().id;
        notes = wait(app->projects().makeFolder("Notes", id, std::nullopt));
        inFolder = wait(app->library().add(text("Kept in the folder."), id)).entry.document.id;
        // The add puts the document at the project's top level, so it takes a second step to get
        // it into the folder.
        wait(app->projects().moveDocument(inFolder, id, notes.id));
        first = wait(app->library().add(text("The first at the top."), id)).entry.document.id;
        second = wait(app->library().add(text("The second at the top."), id)).entry.document.id;
        project = *app->projects().project(id);
        page->setPlace(HubPlace::project(id));
    }

    // Replaces the whole choice and checks no id, so a case can also choose ids that are not rows
    // of the page.
    void choose(std::initializer_list<QUuid> ids) {
        PageChoice choice;
        for (const QUuid& id : ids) choice.chosen.insert(id);
        page->setPageChoice(choice);
    }
    bool listed(const QUuid& document) const {
        const auto& items = app->library().items();
        return std::any_of(items.begin(), items.end(),
                           [&](const LibrarySummary& item) { return item.id == document; });
    }
};

TEST_F(PageActions, TheListingFollowsThePlaceAndAVanishedFolderListsNothing) {
    auto shown = app->projects().listing(*page);
    ASSERT_TRUE(shown);
    // The folder and the two top documents; the document inside the folder is not a row here.
    EXPECT_EQ(shown->rows.size(), 3u);
    EXPECT_EQ(shown->rows.front().id(), notes.id);

    page->setPlace(HubPlace::folder(notes.id, project.id));
    shown = app->projects().listing(*page);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->rowIDs(), std::vector<QUuid>{inFolder});

    // A chosen id that is no row of this page is ignored.
    choose({inFolder, first});
    EXPECT_EQ(app->projects().chosenRows(*page).size(), 1u);

    wait(app->projects().deleteFolder(notes.id));
    EXPECT_FALSE(app->projects().listing(*page));
    EXPECT_TRUE(app->projects().chosenRows(*page).empty());
    // The choice still holds inFolder and the page still points at the deleted folder. With no
    // rows to match, the delete must do nothing, though the document itself outlived its folder.
    wait(app->projects().deleteChosen(*page));
    EXPECT_TRUE(listed(inFolder));
}

TEST_F(PageActions, DeletingTheChoiceEmptiesItFirstAndAFolderGivesUpItsDocuments) {
    // Folded beforehand so the last check can show that deleting a folder also drops its id from
    // the hub's folded set.
    hub.setFoldedFolders({notes.id});
    choose({notes.id, second});
    page->setConfirmingDelete(true);
    wait(app->projects().deleteChosen(*page));
    EXPECT_FALSE(page->confirmingDelete());
    EXPECT_TRUE(page->pageChoice().isEmpty());
    EXPECT_FALSE(listed(second));
    EXPECT_TRUE(listed(first));
    EXPECT_TRUE(app->projects().project(project.id)->folders.empty());
    // The folder's document moved up to the project's top level.
    EXPECT_EQ(app->projects().project(project.id)->folder(inFolder), std::nullopt);
    // Having no folder does not by itself show that the document is still in the project; this
    // does.
    EXPECT_TRUE(app->projects().project(project.id)->contains(inFolder));
    EXPECT_FALSE(hub.foldedFolders().contains(notes.id));
}

TEST_F(PageActions, MovingIntoAChosenFolderLeavesThatFolderWhereItIs) {
    choose({notes.id, first});
    // The target is itself among the chosen rows: only the document moves, since a folder cannot
    // go inside itself, and no notice is raised.
    wait(app->projects().moveChosen(*page, project.id, notes.id));
    EXPECT_TRUE(page->pageChoice().isEmpty());
    const Project moved = *app->projects().project(project.id);
    EXPECT_EQ(moved.folder(first), notes.id);
    ASSERT_EQ(moved.folders.size(), 1u);
    EXPECT_EQ(moved.folders.front().parentID, std::nullopt);
    EXPECT_FALSE(app->notices().notice());
}

TEST_F(PageActions, MarkingReadTurnsOnWhetherAnyChosenDocumentIsUnread) {
    choose({notes.id});
    EXPECT_FALSE(app->projects().anyChosenUnread(*page)); // folders do not count
    wait(app->projects().toggleChosenRead(*page));
    // Choosing a folder does not reach the documents in it, so nothing is marked.
    EXPECT_TRUE(app->store().sectionReads(inFolder).empty());

    wait(app->library().setRead(true, first));
    wait(app->library().reload());
    choose({first, second});
    EXPECT_TRUE(app->projects().anyChosenUnread(*page));
    // One read and one unread count as unread, so both become read; the next toggle finds none
    // unread and turns both back.
    wait(app->projects().toggleChosenRead(*page));
    // Unlike deleting or moving, marking keeps the choice, which the second toggle below relies
    // on.
    EXPECT_EQ(page->pageChoice().chosen.size(), 2);
    EXPECT_FALSE(app->projects().anyChosenUnread(*page));
    EXPECT_FALSE(app->store().sectionReads(second).empty());

    wait(app->projects().toggleChosenRead(*page));
    EXPECT_TRUE(app->projects().anyChosenUnread(*page));
    EXPECT_TRUE(app->store().sectionReads(first).empty());
}

TEST_F(PageActions, RenamingOnThePageCommitsTheOtherRenameFirst) {
    wait(app->projects().renameOnPage(project, notes));
    ASSERT_TRUE(hub.renaming());
    EXPECT_EQ(hub.renaming()->id, notes.id);
    EXPECT_EQ(hub.renameDraft(), "Notes");
    EXPECT_TRUE(hub.renamesOnPage);
    // Stands for typing: the new name is only a draft until the next rename begins and commits it.
    hub.draft = "Letters";

    // A project with the default name starts from an empty draft.
    const Project untitled = wait(app->projects().makeProject(Project::untitled));
    wait(app->projects().renameOnPage(untitled, std::nullopt));
    EXPECT_EQ(app->projects().project(project.id)->folders.front().name, "Letters");
    EXPECT_EQ(hub.renaming()->id, untitled.id);
    EXPECT_EQ(hub.renameDraft(), "");
    wait(app->projects().renameOnPage(project, std::nullopt));
    EXPECT_EQ(hub.renameDraft(), project.name);
}

TEST_F(PageActions, ANewFolderOnThePageIsRenamedThere) {
    wait(app->projects().newFolderOnPage(project.id, notes.id));
    ASSERT_TRUE(hub.renaming());
    EXPECT_TRUE(hub.renamesOnPage);
    // Ends the first rename, so the checks below speak only of the refused folder.
    hub.endRename();
    // Too deep: no folder, no rename, nothing on the page.
    std::optional<QUuid> parent = notes.id;
    // Notes is level one, so two rounds make levels two and three, and the folder asked for next
    // would be the fourth.
    for (int level = 0; level < 2; ++level)
        parent = app->store().createFolder("Deeper", project.id, parent, systemNow()).id;
    // Those folders were written straight to the store, so the projects model must reload to know
    // of them.
    wait(app->projects().reloadProjects());
    wait(app->projects().newFolderOnPage(project.id, parent));
    EXPECT_FALSE(hub.renaming());
    EXPECT_FALSE(hub.renamesOnPage);
}

} // namespace
} // namespace lumera::testing
