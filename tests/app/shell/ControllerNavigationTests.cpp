// The hub controller as the app model reaches it: open sessions as reading tabs, places,
// renames and saves that carry the session's place.

#include "../hub/FakeApp.h"
#include "../hub/HubTestSupport.h"
#include "hub/HubController.h"
#include "shell/ControllerNavigation.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;

namespace {

// The members build on each other in this order: the hub is made from the opened settings and the
// navigation from the hub, so both are gone before the settings are. Moving a member up would use
// one that is not built yet.
struct ControllerNavigationTest : ::testing::Test {
    ScratchSettings settings;
    FakeApp app;
    HubController hub{settings.open()};
    ControllerNavigation navigation{hub};

    // The hub takes just its settings when built, so the app is handed over here, before a test
    // opens its first session.
    ControllerNavigationTest() { hub.setApp(&app); }
    LibraryEntry entryTitled(const QString& title) { return app.tabs.entry(title); }
};

TEST_F(ControllerNavigationTest, TabsFollowTheOpenSessionsInOrder) {
    const LibraryEntry first = entryTitled("First"), second = entryTitled("Second");
    ReaderTab* opened = navigation.open(first, 300, false, {});
    navigation.open(second, 300, false, {});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->document(), first.document.id);

    auto tabs = navigation.tabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], opened) << "one tab per session, kept while it is open";
    EXPECT_EQ(tabs[1]->document(), second.document.id);
    // The place follows the session opened last, so it names the second document although the
    // first tab is still open.
    EXPECT_EQ(navigation.place(), HubPlace::tab(second.document.id));
    EXPECT_EQ(navigation.open(first, 300, false, {}), opened) << "opening again reuses the tab";

    // Closing takes the session out of the hub. The list read earlier is a copy that still holds
    // the closed tab's pointer, so the tabs are asked for again before being looked at.
    tabs[0]->saveAndClose();
    tabs = navigation.tabs();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0]->document(), second.document.id);
}

TEST_F(ControllerNavigationTest, SavingWritesTheSessionsPlaceAndClosingSavesOnce) {
    std::vector<LibraryEntry> saved;
    ReaderTab* tab = navigation.open(entryTitled("Kept"), 300, false,
                                 [&](const LibraryEntry& entry) { saved.push_back(entry); });
    app.tabs.made.back()->session().go(42);
    // Drops whatever opening and moving may have written, so the counts below start at zero and
    // the first entry is the one from save().
    saved.clear();
    tab->save();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.back().position, 42);

    SectionPlan plan;
    plan.model = QStringLiteral("planner");
    tab->receiveSectionPlan(plan);
    // Receiving a plan writes the entry at once, without a call to save(): one save before, two
    // now.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.back().document.sectionPlan, plan);
    EXPECT_EQ(tab->item().document.sectionPlan, plan) << "the tab keeps the plan it stored";

    tab->saveAndClose();
    EXPECT_EQ(saved.size(), 3u) << "closing saves once and not again from the session";
    EXPECT_TRUE(navigation.tabs().empty());
}

TEST_F(ControllerNavigationTest, RenamesAndProjectStateReachTheHubModel) {
    const QUuid project = QUuid::createUuid(), folder = QUuid::createUuid();
    for (const HubRenaming& target : {HubRenaming{HubRenaming::Kind::project, project},
                                      HubRenaming{HubRenaming::Kind::folder, folder}}) {
        navigation.startRenaming(target, QStringLiteral("Draft"));
        EXPECT_EQ(navigation.renaming(), target);
        EXPECT_EQ(navigation.renameDraft(), QStringLiteral("Draft"));
        // Set to true first, so that the false read after endRename() shows the flag being reset
        // and not its starting value.
        navigation.setRenamesOnPage(true);
        navigation.endRename();
        EXPECT_FALSE(navigation.renaming());
        EXPECT_FALSE(hub.model().renamesOnPage());
        EXPECT_EQ(navigation.renameDraft(), QStringLiteral("Draft")) << "the draft stays";
    }

    navigation.setOpenProjects({project});
    navigation.setFoldedFolders({folder});
    navigation.setLastProject(project);
    // The place names both the folder and the project around it. With the folder open,
    // currentProject() is expected to answer with that project.
    navigation.go(HubPlace::folder(folder, project));
    EXPECT_EQ(navigation.openProjects(), QSet<QUuid>{project});
    EXPECT_EQ(navigation.foldedFolders(), QSet<QUuid>{folder});
    EXPECT_EQ(navigation.lastProject(), project);
    EXPECT_EQ(navigation.currentProject(), project);
}

} // namespace
