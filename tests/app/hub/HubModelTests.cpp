/*
 * Pins down how HubModel keeps its place, its history, its stored settings and the state of the
 * project page. Tests move the model with setPlace, go and walk, then compare past(), future() and
 * the library place it remembers. Moving on puts the place left into the past and drops the way
 * forward, with setup as an exception, while walk goes through the places already recorded. Every
 * model reads and writes through a ScratchSettings, so a test can store values before a model
 * exists or look at what one has written. Renaming and the reading state of a row come last.
 */
#include "HubTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using Place = HubModel::Place;

namespace {

struct HubModelPlaces : ::testing::Test {
    // Declared before the model because members are built in order and the model's settings are
    // opened from it.
    ScratchSettings scratch;
    HubModel model{scratch.open()};
};

TEST_F(HubModelPlaces, LeavingAProjectForATabRemembersIt) {
    const Place a = projectPlace();
    model.setPlace(a);
    const QUuid document = QUuid::createUuid();
    model.setPlace(Place::tab(document));

    EXPECT_EQ(model.past(), std::vector<Place>{a});
    EXPECT_TRUE(model.future().empty());
    EXPECT_EQ(model.back(), a);
    // A tab belongs to no project by itself, so the project left behind is remembered three ways:
    // in the model, in the settings for the next start, and as the library place to return to.
    EXPECT_EQ(model.lastProject(), a.id);
    EXPECT_EQ(QUuid::fromString(scratch.stored("lastProject").toString()), a.id);
    EXPECT_EQ(model.libraryPlace(), a);
}

TEST_F(HubModelPlaces, TheFirstPlaceOfAFreshWindowIsNotHistory) {
    model.setPlace(projectPlace());
    EXPECT_TRUE(model.past().empty());
}

TEST_F(HubModelPlaces, SettingTheSamePlaceKeepsHistoryAndPageButClearsThePeek) {
    const Place a = projectPlace();
    model.setPlace(a);
    // Going to another project and back gives the model some history, so that the comparison below
    // is not between two empty lists.
    model.setPlace(projectPlace());
    model.setPlace(a);
    PageChoice choice;
    choice.chosen = {QUuid::createUuid()};
    model.setPageChoice(choice);
    model.setConfirmingDelete(true);
    model.setPageFilter(QStringLiteral("notes"));
    model.setSidebarPeek(true);
    const auto past = model.past();
    // The spy starts only now, so it counts signals from the repeated setPlace and none from the
    // preparation.
    QSignalSpy placeSpy(&model, &HubModel::placeChanged);

    model.setPlace(a);

    EXPECT_EQ(model.past(), past);
    EXPECT_EQ(model.pageChoice(), choice);
    EXPECT_TRUE(model.confirmingDelete());
    EXPECT_EQ(model.pageFilter(), QStringLiteral("notes"));
    EXPECT_FALSE(model.sidebarPeek());
    EXPECT_EQ(placeSpy.count(), 0);
}

TEST_F(HubModelPlaces, ANewPlaceResetsTheProjectPage) {
    model.setPlace(projectPlace());
    PageChoice choice;
    choice.chosen = {QUuid::createUuid()};
    model.setPageChoice(choice);
    model.setConfirmingDelete(true);
    model.setPageFilter(QStringLiteral("x"));
    // Any different place will do here; the chosen rows, the open confirmation and the filter all
    // belong to the page being left.
    model.setPlace(Place::highlights());
    EXPECT_TRUE(model.pageChoice().isEmpty());
    EXPECT_FALSE(model.confirmingDelete());
    EXPECT_TRUE(model.pageFilter().isEmpty());
}

TEST_F(HubModelPlaces, LeavingSetupRemembersTheLibraryPlace) {
    const Place a = projectPlace();
    model.setPlace(a);
    model.setPlace(Place::setup());
    EXPECT_EQ(model.past(), std::vector<Place>{a});
    // Setup itself never enters the history. On leaving it the library place would be recorded
    // instead, here a, but a is already the last entry and is not doubled.
    model.setPlace(Place::tab(QUuid::createUuid()));
    EXPECT_EQ(model.past(), std::vector<Place>{a}); // the library place equals the last entry

    // From setup straight to another project: the library place is the new one itself.
    model.setPlace(Place::setup());
    const auto before = model.past();
    const Place b = projectPlace();
    model.setPlace(b);
    // Checking both the last entry and the length shows that leaving setup for b recorded nothing:
    // b is the place being entered, not one that was left.
    EXPECT_EQ(model.past().back(), before.back());
    EXPECT_EQ(model.past().size(), before.size());
}

TEST_F(HubModelPlaces, HistoryKeepsTheNewestSixtyFourPlaces) {
    std::vector<Place> places;
    // 71 places are visited and the last is still shown, so 70 were left, numbers 0 to 69. The
    // limit of 64 drops the oldest six, which makes number 6 the front.
    for (int i = 0; i < 71; ++i) {
        places.push_back(projectPlace());
        model.setPlace(places.back());
    }
    ASSERT_EQ(model.past().size(), std::size_t(HubModel::historyLimit));
    EXPECT_EQ(model.past().front(), places[70 - 64]);
    EXPECT_EQ(model.past().back(), places[69]);
}

TEST_F(HubModelPlaces, WalkingBackSkipsPlacesThatCannotBeShown) {
    const Place p1 = projectPlace(), p2 = projectPlace(), c = projectPlace();
    model.setPlace(p1);
    model.setPlace(p2);
    model.setPlace(c);
    model.setPlace(Place::highlights());
    model.setPlace(c);
    ASSERT_EQ(model.past(), (std::vector<Place>{p1, p2, c, Place::highlights()}));

    // The function passed in says whether a place can still be shown. Here it accepts everything,
    // so one step back and one forward return to c with nothing lost.
    model.walk(-1, [](const Place&) { return true; });
    EXPECT_EQ(model.place(), Place::highlights());
    model.walk(+1, [](const Place&) { return true; });
    EXPECT_EQ(model.place(), c);
    EXPECT_TRUE(model.future().empty());

    // Everything newer than p1 is gone and vanishes as the walk passes it.
    model.walk(-1, [&](const Place& place) { return place == p1; });
    EXPECT_EQ(model.place(), p1);
    EXPECT_TRUE(model.past().empty());
    // The walk passed highlights, c and p2 before it reached p1. Those are dropped and not moved
    // to the future, which holds only the c that was shown when the walk began.
    EXPECT_EQ(model.future(), std::vector<Place>{c});
    EXPECT_FALSE(model.walking());
}

TEST_F(HubModelPlaces, WalkingWithNothingToWalkToChangesNothing) {
    const Place a = projectPlace();
    model.setPlace(a);
    model.walk(-1, [](const Place&) { return true; });
    EXPECT_EQ(model.place(), a);
    EXPECT_TRUE(model.past().empty());
    EXPECT_TRUE(model.future().empty());
}

TEST_F(HubModelPlaces, AnyOtherChangeDropsTheWayForward) {
    const Place a = projectPlace(), b = projectPlace();
    model.setPlace(a);
    model.setPlace(b);
    // Walking back is what creates a way forward, so this step is needed before the test can show
    // it being dropped.
    model.walk(-1, [](const Place&) { return true; });
    ASSERT_EQ(model.future(), std::vector<Place>{b});
    model.setPlace(Place::settings());
    EXPECT_TRUE(model.future().empty());
}

TEST_F(HubModelPlaces, LibraryPlaceAndCurrentProject) {
    // With nothing visited or stored there is still a library place, a project place with the id
    // of no project, while currentProject stays empty.
    EXPECT_EQ(model.libraryPlace(), Place::project(noProject()));
    EXPECT_EQ(model.currentProject(), std::nullopt);

    const QUuid project = QUuid::createUuid();
    const Place folder = Place::folder(QUuid::createUuid(), project);
    model.setPlace(folder);
    model.setPlace(Place::tab(QUuid::createUuid()));
    EXPECT_EQ(model.libraryPlace(), folder);
    // The tab shown now names no project; the answer comes from the folder remembered as the
    // library place.
    EXPECT_EQ(model.currentProject(), project);
}

TEST(HubModelLibraryPlace, FromSettingsWithoutALastProjectIsNoProject) {
    ScratchSettings scratch;
    HubModel model(scratch.open());
    model.setPlace(Place::settings());
    // Settings is the place left here, yet it does not become the library place, so the model
    // falls back to the one for no project.
    model.setPlace(Place::tab(QUuid::createUuid()));
    EXPECT_EQ(model.libraryPlace(), Place::project(noProject()));
}

TEST_F(HubModelPlaces, GoingToAFolderOpensItsProjectFirst) {
    const QUuid project = QUuid::createUuid();
    // The check runs inside the signal, because after go() returns the project would be open
    // whichever came first. Listeners of placeChanged can count on finding it open.
    bool openBeforePlace = false;
    QObject::connect(&model, &HubModel::placeChanged,
                     [&] { openBeforePlace = model.openProjects().contains(project); });
    model.go(Place::folder(QUuid::createUuid(), project));
    EXPECT_TRUE(openBeforePlace);
}

TEST_F(HubModelPlaces, OnlyTheShownTabHearsThatItIsShown) {
    TabMaker tabs;
    auto a = tabs.make(), b = tabs.make();
    model.appendTab(a);
    model.appendTab(b);
    model.setPlace(Place::tab(a->document()));
    EXPECT_TRUE(a->shown());
    EXPECT_TRUE(a->margin().loaded()) << "the shown tab's margin reads its notes";
    EXPECT_FALSE(b->shown());
    // A margin reads its notes when its tab is first shown, so a tab that is merely in the list
    // has not loaded them.
    EXPECT_FALSE(b->margin().loaded());
    model.setPlace(Place::highlights());
    EXPECT_FALSE(a->shown());
}

TEST(HubModelSettings, StoredValuesAreReadBackOrIgnored) {
    struct Case {
        QVariant lastProject;
        QVariant sort;
        QVariant share;
        std::optional<bool> projectKept;
        LibrarySort sortRead;
        std::optional<double> shareRead;
    };
    const QUuid id = QUuid::createUuid();
    // Shares of 0.2 and 0.7 are kept, while 0.1, 0.75 and a word are ignored and read as unset. An
    // unknown or missing sort falls back to opened, and a last project that is no uuid counts as
    // none.
    const std::vector<Case> cases{
        {id.toString(QUuid::WithoutBraces), "title", 0.2, true, LibrarySort::title, 0.2},
        {"not a uuid", "size", 0.75, false, LibrarySort::opened, std::nullopt},
        {QVariant(), QVariant(), 0.1, false, LibrarySort::opened, std::nullopt},
        {QVariant(), "length", 0.7, false, LibrarySort::length, 0.7},
        {QVariant(), "added", "wide", false, LibrarySort::added, std::nullopt},
    };
    for (const Case& c : cases) {
        ScratchSettings scratch;
        {
            // The writing settings object is confined to this block, so it is out of use before
            // the model opens the same store.
            auto settings = scratch.open();
            // An invalid QVariant in the table means that the key is not written at all, which is
            // a different case from a bad value.
            if (c.lastProject.isValid())
                settings->setValue("lastProject", c.lastProject);
            if (c.sort.isValid())
                settings->setValue("librarySort", c.sort);
            settings->setValue("notesShare", c.share);
        }
        HubModel model(scratch.open());
        EXPECT_EQ(model.lastProject().has_value(), *c.projectKept) << c.lastProject.toString().toStdString();
        EXPECT_EQ(model.sort(), c.sortRead) << c.sort.toString().toStdString();
        EXPECT_EQ(model.notesShare(), c.shareRead) << c.share.toString().toStdString();
    }
}

TEST(HubModelSettings, SortIsWrittenOnEveryAssignmentAndShareOnlyOnChange) {
    ScratchSettings scratch;
    HubModel model(scratch.open());
    QSignalSpy sortSpy(&model, &HubModel::sortChanged);
    // The sort is already opened, so there is no signal, but the value is stored all the same.
    model.setSort(LibrarySort::opened);
    EXPECT_EQ(scratch.stored("librarySort").toString(), QStringLiteral("opened"));
    EXPECT_EQ(sortSpy.count(), 0);
    model.setSort(LibrarySort::length);
    EXPECT_EQ(scratch.stored("librarySort").toString(), QStringLiteral("length"));

    model.setNotesShare(0.5);
    EXPECT_DOUBLE_EQ(scratch.stored("notesShare").toDouble(), 0.5);
    model.settings().setValue("notesShare", 0.3); // written behind the model's back
    model.setNotesShare(0.5);                     // unchanged: nothing written
    EXPECT_DOUBLE_EQ(scratch.stored("notesShare").toDouble(), 0.3);
    // Clearing the share removes its key and does not store a zero, so the next model reads it as
    // unset.
    model.setNotesShare(std::nullopt);
    EXPECT_FALSE(scratch.stored("notesShare").isValid());

    model.setLastProject(std::nullopt);
    const QUuid id = QUuid::createUuid();
    model.setLastProject(id);
    // A second model on the same store stands for the next start of the app: it must find the id
    // that the first one wrote.
    HubModel again(scratch.open());
    EXPECT_EQ(again.lastProject(), id);
    again.setLastProject(std::nullopt);
    EXPECT_FALSE(scratch.stored("lastProject").isValid());
}

TEST(HubModelPage, OnlyAChangeOfChosenRowsEndsADeleteConfirmation) {
    ScratchSettings scratch;
    HubModel model(scratch.open());
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    PageChoice choice;
    choice.chosen = {a, b};
    choice.cursor = a;
    model.setPageChoice(choice);
    model.setConfirmingDelete(true);

    // Moving the cursor and the anchor leaves the chosen rows alone, so the question still speaks
    // of the same rows. Taking b out below changes what would be deleted, and the question is
    // withdrawn.
    choice.cursor = b;
    choice.anchor = b;
    model.setPageChoice(choice);
    EXPECT_TRUE(model.confirmingDelete());

    choice.chosen.remove(b);
    model.setPageChoice(choice);
    EXPECT_FALSE(model.confirmingDelete());
}

TEST(HubModelRenaming, RenamingAFolderOpensTheWayToIt) {
    ScratchSettings scratch;
    HubModel model(scratch.open());
    Project project;
    project.id = QUuid::createUuid();
    const ProjectFolder top{QUuid::createUuid(), "Top", std::nullopt, {}};
    const ProjectFolder middle{QUuid::createUuid(), "Middle", top.id, {}};
    const ProjectFolder deep{QUuid::createUuid(), Project::untitledFolder, middle.id, {}};
    project.folders = {top, middle, deep};
    const QUuid elsewhere = QUuid::createUuid();
    // Everything on the way starts folded, along with the folder itself and one unrelated id, and
    // the sidebar is hidden, so each thing the rename opens can be seen.
    model.setFoldedFolders({top.id, middle.id, deep.id, elsewhere});
    model.setShowsSidebar(false);

    model.startRenaming(deep, project);

    EXPECT_EQ(model.renaming(), HubRenaming::folder(deep.id));
    EXPECT_EQ(model.renameDraft(), QString()); // an untitled folder starts empty
    EXPECT_TRUE(model.showsSidebar());
    EXPECT_FALSE(model.renamesOnPage());
    EXPECT_TRUE(model.renameFrame().isNull());
    EXPECT_TRUE(model.openProjects().contains(project.id));
    // Only the folders above it are unfolded, top and middle. The renamed folder stays folded, as
    // its own row shows without its contents, and the unrelated id is untouched.
    EXPECT_EQ(model.foldedFolders(), (QSet<QUuid>{deep.id, elsewhere}));

    model.startRenaming(middle, project);
    EXPECT_EQ(model.renameDraft(), QStringLiteral("Middle"));
}

TEST(HubModelRenaming, AParentChainThatLeavesTheProjectStops) {
    ScratchSettings scratch;
    HubModel model(scratch.open());
    Project project;
    const QUuid missing = QUuid::createUuid();
    const ProjectFolder orphan{QUuid::createUuid(), "Orphan", missing, {}};
    project.folders = {orphan};
    model.setFoldedFolders({missing, orphan.id});
    model.startRenaming(orphan, project);
    // The missing parent's id is taken out of the folded set because the orphan names it; then no
    // folder has that id, and the walk ends.
    EXPECT_EQ(model.foldedFolders(), QSet<QUuid>{orphan.id});

    // Two folders naming each other as parent: the walk up ends instead of going round.
    ProjectFolder a{QUuid::createUuid(), "A", std::nullopt, {}};
    ProjectFolder b{QUuid::createUuid(), "B", a.id, {}};
    // Closes the ring once both ids exist. It must come before the project's folders are set
    // below, since those are copies.
    a.parentID = b.id;
    project.folders = {a, b};
    model.setFoldedFolders({a.id, b.id});
    model.startRenaming(a, project);
    // Unlike the cases above, the renamed folder is unfolded too: the walk goes from a to its
    // parent b, and b's parent is a again.
    EXPECT_TRUE(model.foldedFolders().isEmpty());
}

TEST(ReadingStateOfARow, FollowsFinishingThenPosition) {
    struct Case {
        bool finished;
        int position;
        ReadingState state;
    };
    // Finished wins even at position 0, where the row would otherwise be unread, and position 1 is
    // already enough to count as reading.
    for (const Case& c : std::vector<Case>{{true, 0, ReadingState::finished},
                                           {false, 0, ReadingState::unread},
                                           {false, 1, ReadingState::reading}}) {
        LibrarySummary row;
        row.position = c.position;
        if (c.finished)
            row.finishedAt = Date{1};
        EXPECT_EQ(readingState(row), c.state) << c.position;
    }
}

} // namespace
