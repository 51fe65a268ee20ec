/*
 * Drives the app's project actions against a real store and the fixture's fake hub, then checks
 * what each leaves in the store, the project list and the hub. Rows written straight through
 * app->store() are not in the model's list until it reloads, so several cases reload by hand while
 * others leave it out to show that the action reloads by itself. Sidebar actions such as newFolder
 * report a refusal as a notice; makeFolder and moveDocument throw it, and wait rethrows it into
 * the case.
 */
#include "ShellTestSupport.h"

#include <QSet>
#include <algorithm>

namespace lumera::testing {
namespace {

using Projects = ShellTest;

// Gives the message of what the work threw, or a null string when it ended normally, so comparing
// with an expected sentence also fails when nothing was refused. Anything not derived from
// std::exception passes through.
QString sentence(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST_F(Projects, ANewProjectTakesTheNextDotAndOpensForRenaming) {
    wait(app->start());
    // The higher dot is created first: the next dot must be 5, one above the highest, where one
    // above the latest would give 3.
    for (qint64 dot : {4, 2})
        app->store().createProject("P", dot, systemNow());
    wait(app->projects().reloadProjects());
    QSet<QUuid> before;
    for (const auto& project : app->projects().projects()) before.insert(project.id);
    wait(app->projects().newProject(std::nullopt, true));
    // Projects made within one clock tick may list in any order: find the new one by id.
    const auto& projects = app->projects().projects();
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const auto& project) { return !before.contains(project.id); });
    ASSERT_NE(found, projects.end());
    // Copied out, so the checks after endRenaming do not lean on a list that may have been
    // replaced by then.
    const auto made = *found;
    EXPECT_EQ(made.dot, 5);
    EXPECT_EQ(hub.place(), HubPlace::project(made.id));
    ASSERT_TRUE(hub.renaming());
    EXPECT_EQ(hub.renaming()->id, made.id);
    // The draft starts empty although the project already has a name: "Untitled" is what stands
    // once the blank draft is dropped.
    EXPECT_EQ(hub.renameDraft(), "");
    EXPECT_TRUE(hub.showsSidebar);

    // A blank name keeps the old one and raises nothing.
    hub.draft = "   ";
    wait(app->projects().endRenaming(true));
    EXPECT_EQ(app->projects().project(made.id)->name, "Untitled");
    EXPECT_FALSE(app->notices().notice());
    EXPECT_FALSE(hub.renaming());
}

// Keeping a draft writes only a name that is new: blanks or the name as it stands write
// nothing, so the ways a rename ends never store an unchanged name.
TEST_F(Projects, KeepingADraftWritesOnlyANewName) {
    wait(app->start());
    const Project project = app->projects().projects().front();
    const auto folder = app->store().createFolder("Notes", project.id, std::nullopt, systemNow());
    wait(app->projects().reloadProjects());
    using Kind = HubRenaming::Kind;
    // Drafts are compared without their outer spaces: " Reading " comes down to "Reading", the
    // name the first project starts with, so it writes nothing, while "Papers" does.
    const std::tuple<HubRenaming, const char*, bool> cases[] = {
        {{Kind::project, project.id}, "   ", false},
        {{Kind::project, project.id}, " Reading ", false},
        {{Kind::project, project.id}, "Papers", true},
        {{Kind::folder, folder.id}, "Notes", false},
        {{Kind::folder, folder.id}, "Notes 2", true},
    };
    for (const auto& [target, draft, writes] : cases)
        EXPECT_EQ(app->projects().renames(target, draft), writes) << draft;
}

TEST_F(Projects, AFolderTooDeepIsRefusedAndTheSidebarStillReloads) {
    wait(app->start());
    const QUuid project = app->projects().projects().front().id;
    std::optional<QUuid> parent;
    // Each pass nests inside the folder of the pass before, the first at the project's top level.
    // After three passes `parent` is the folder at level 3, and anything put into it would be
    // level 4.
    for (int level = 0; level < 3; ++level)
        parent = app->store().createFolder("Level", project, parent, systemNow()).id;
    wait(app->projects().newFolder(project, parent));
    EXPECT_EQ(app->notices().notice(), "Folders nest 3 levels");
    // The three folders went straight to the store and nothing here reloaded, so finding them in
    // the list shows that the refused newFolder did.
    EXPECT_EQ(app->projects().project(project)->folders.size(), 3u);
    EXPECT_FALSE(hub.renaming());
}

TEST_F(Projects, DeletingTheShownProjectWithoutTargetDeletesItsDocuments) {
    wait(app->start());
    const QUuid only = app->projects().projects().front().id;
    // Makes this the hub's current project, so that the document added next lands in it.
    hub.go(HubPlace::project(only));
    const auto added = wait(app->library().add(text("A document of the only project.")));
    wait(app->projects().deleteProject(only, std::nullopt));
    // The list is never left empty: deleting the last project brings a new one with an id of its
    // own, and the hub's place and last project must follow to it.
    ASSERT_EQ(app->projects().projects().size(), 1u);
    const Project fresh = app->projects().projects().front();
    EXPECT_NE(fresh.id, only);
    EXPECT_EQ(fresh.name, "Reading");
    EXPECT_EQ(hub.lastProject(), fresh.id);
    EXPECT_EQ(hub.place(), HubPlace::project(fresh.id));
    EXPECT_FALSE(app->store().loadEntry(added.entry.document.id));
}

TEST_F(Projects, DroppedRowsMoveWhenTheyCan) {
    wait(app->start());
    const QUuid home = app->projects().projects().front().id;
    const auto target = *wait(app->projects().addProject("Target"));
    const auto folder = app->store().createFolder("F", target.id, std::nullopt, systemNow());
    wait(app->projects().reloadProjects());
    const auto added = wait(app->library().add(text("A row that is dragged.")));

    // Three drops that move nothing and answer false: text that is no id, the id of a folder
    // instead of a document, and a well-formed id that no document has.
    EXPECT_FALSE(wait(app->projects().moveDropped({"not an id"}, target.id, std::nullopt)));
    EXPECT_FALSE(wait(app->projects().moveDropped({folder.id.toString()}, target.id, folder.id)));
    EXPECT_FALSE(wait(
        app->projects().moveDropped({QUuid::createUuid().toString()}, target.id, std::nullopt)));
    EXPECT_TRUE(wait(
        app->projects().moveDropped({added.entry.document.id.toString()}, target.id, folder.id)));
    const auto now = Project::home(added.entry.document.id, app->projects().projects());
    EXPECT_EQ(now->id, target.id);
    EXPECT_EQ(now->folder(added.entry.document.id), folder.id);
    // A drop that worked also unfolds the target project in the sidebar.
    EXPECT_TRUE(hub.openProjects().contains(target.id));
    EXPECT_NE(home, target.id);
}

TEST_F(Projects, AgentRoadsReloadBeforeTheyReturnAndThrowInsteadOfShowing) {
    wait(app->start());
    const auto made = wait(app->projects().makeProject("   "));
    EXPECT_EQ(made.name, "Untitled");
    // Looked up with no reload in between: makeProject must have refreshed the list before it
    // returned.
    EXPECT_TRUE(app->projects().project(made.id));

    std::optional<QUuid> parent;
    for (int level = 0; level < 3; ++level)
        parent = wait(app->projects().makeFolder("Level", made.id, parent)).id;
    EXPECT_EQ(sentence([&] { wait(app->projects().makeFolder("Deep", made.id, parent)); }),
              "Folders nest 3 levels");
    EXPECT_EQ(app->projects().project(made.id)->folders.size(), 3u);

    const QUuid other = app->projects().projects().front().id;
    // `parent` lies at level 3 of another project. The answer is that the folder is gone, not that
    // it is too deep, so belonging to the project is settled before depth.
    EXPECT_EQ(sentence([&] { wait(app->projects().makeFolder("X", other, parent)); }),
              "That folder is gone");
    EXPECT_EQ(sentence([&] {
                  wait(app->projects().moveDocument(QUuid::createUuid(), other, std::nullopt));
              }),
              "That document is gone");

    wait(app->projects().renameFolder(*parent, ""));
    EXPECT_EQ(app->projects().project(made.id)->folders.back().name, "Level");
    EXPECT_FALSE(app->notices().notice());
}

TEST_F(Projects, MovingADocumentCarriesItsHighlightsIntoOpenTabs) {
    wait(app->start());
    const auto added = wait(app->library().add(text("Words worth keeping in mind.")));
    wait(app->opening().open(added.entry, true));
    // No project id is set here, so the one found on the tab at the end has to come from the
    // models.
    Highlight highlight;
    highlight.id = QUuid::createUuid();
    highlight.text = "worth keeping";
    highlight.documentID = added.entry.document.id;
    highlight.documentTitle = added.entry.document.title;
    wait(app->highlights().toggleHighlights({highlight}));
    const auto target = wait(app->projects().makeProject("Target"));
    wait(app->projects().moveDocument(added.entry.document.id, target.id, std::nullopt));
    // Asserted, not expected, because front() on an empty vector is undefined.
    ASSERT_EQ(hub.tab(added.entry.document.id)->highlights.size(), 1u);
    EXPECT_EQ(hub.tab(added.entry.document.id)->highlights.front().projectID, target.id);
}

} // namespace
} // namespace lumera::testing
