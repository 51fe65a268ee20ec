#include "FakeApp.h"
#include "HubTestSupport.h"
#include "hub/HubController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using Place = HubPlace;

namespace {

struct HubControllerTabs : HubOnFakeApp {
    QStringList saved;

    std::shared_ptr<FakeSession> open(const QString& title, int position = 0) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        entry.position = position;
        hub.open(entry, 300, false, [this](const LibraryEntry& e) { saved << e.document.title; });
        return app.made.back();
    }
    Place tabOf(const std::shared_ptr<FakeSession>& session) {
        return Place::tab(session->document());
    }
    QStringList tabTitles() {
        QStringList titles;
        for (const auto& tab : hub.model().tabs())
            titles << tab->title();
        return titles;
    }
};

TEST_F(HubControllerTabs, OpeningMakesATabAtTheEndWithItsOverview) {
    auto a = open("A");
    EXPECT_EQ(hub.model().place(), tabOf(a));
    EXPECT_TRUE(a->overviewEnabled());
    EXPECT_EQ(a->calls, (QStringList{"made at 300 wpm", "openOverview"}));
    a->save();
    EXPECT_EQ(saved, QStringList{"A"});
    EXPECT_EQ(hub.motion(), HubMotion::open);
}

// The window's views and the tabs' callbacks reach into the services; once detached,
// nothing of the hub reaches them, even as the window would otherwise close later.
TEST_F(HubControllerTabs, DetachingLetsGoOfTheWindowAndTheServices) {
    int made = 0;
    hub.setWindowMaker([&made](HubModel&, HubController&) -> QWidget* {
        ++made;
        return new QWidget;
    });
    QPointer<QWidget> window = hub.hubWindow();
    ASSERT_TRUE(window);
    window->show();
    auto a = open("A");
    hub.detach();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(hub.app(), nullptr);
    EXPECT_EQ(hub.hubWindow(), nullptr);
    EXPECT_EQ(made, 1);
    a->save();
    a->close();
    EXPECT_TRUE(saved.isEmpty());
    // Acting on the hub afterwards asks nothing of the services.
    hub.tick();
    hub.cycleTabs(1);
    EXPECT_EQ(app.calls, QStringList{});
}

TEST_F(HubControllerTabs, OpeningAnOpenDocumentOnlyMakesItCurrent) {
    auto a = open("A", 40);
    auto b = open("B");
    hub.open(a->entry, 300, false, {});
    EXPECT_EQ(app.made.size(), 2u);
    EXPECT_EQ(tabTitles(), (QStringList{"A", "B"}));
    EXPECT_EQ(hub.model().place(), tabOf(a));
    EXPECT_EQ(a->position(), 0); // the tab's own place, not the entry's
    a->save();
    EXPECT_EQ(saved, QStringList{"A"}); // its save callback stays
}

TEST_F(HubControllerTabs, ClosingPicksTheNextPlace) {
    const Place library = projectPlace();
    app.projectList.push_back(makeProject("P"));
    hub.model().setPlace(library);
    auto a = open("A"), b = open("B"), c = open("C");

    hub.model().setPlace(tabOf(b));
    b->close();
    EXPECT_EQ(tabTitles(), (QStringList{"A", "C"}));
    EXPECT_EQ(hub.model().place(), tabOf(c)); // the right neighbour
    EXPECT_EQ(saved, QStringList{"B"});

    c->close();
    EXPECT_EQ(hub.model().place(), tabOf(a)); // the new last tab

    auto d = open("D");
    hub.model().setPlace(tabOf(d));
    a->close(); // not current: the place stays
    EXPECT_EQ(hub.model().place(), tabOf(d));

    d->close();
    EXPECT_TRUE(hub.model().tabs().empty());
    EXPECT_EQ(hub.model().place(), library);

    // Sessions are released once the event loop turns, with their callbacks cleared.
    std::weak_ptr<FakeSession> gone = d;
    d.reset();
    app.made.clear();
    a.reset();
    b.reset();
    c.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.expired());
}

TEST_F(HubControllerTabs, ClosingTwiceRemovesNothingMore) {
    auto a = open("A");
    auto b = open("B");
    auto callback = a->onClose;
    a->close();
    callback();
    EXPECT_EQ(tabTitles(), QStringList{"B"});
}

TEST_F(HubControllerTabs, CyclingWrapsAroundAndStartsFromTheEnds) {
    auto a = open("A"), b = open("B"), c = open("C");
    hub.cycleTabs(+1);
    EXPECT_EQ(hub.model().place(), tabOf(a));
    hub.cycleTabs(-1);
    EXPECT_EQ(hub.model().place(), tabOf(c));
    EXPECT_EQ(hub.motion(), HubMotion::quick);

    hub.model().setPlace(Place::highlights());
    hub.cycleTabs(+1);
    EXPECT_EQ(hub.model().place(), tabOf(a));
    hub.model().setPlace(Place::highlights());
    hub.cycleTabs(-1);
    EXPECT_EQ(hub.model().place(), tabOf(c));
}

TEST_F(HubControllerTabs, CyclingWithoutTabsDoesNothing) {
    hub.model().setPlace(Place::highlights());
    hub.cycleTabs(1);
    EXPECT_EQ(hub.model().place(), Place::highlights());
}

TEST_F(HubControllerTabs, TheTickFlushesTheTabLeftOnce) {
    auto a = open("A"), b = open("B");
    hub.model().setPlace(tabOf(a));
    hub.tick();
    hub.model().setPlace(tabOf(b));
    a->calls.clear();
    hub.tick();
    EXPECT_EQ(a->calls, QStringList{"flush"});
    // No window is key in this test: the session hears an inactive window.
    EXPECT_EQ(b->calls.back(), QStringLiteral("tick inactive"));

    hub.model().setPlace(Place::highlights());
    b->calls.clear();
    hub.tick();
    hub.tick();
    EXPECT_EQ(b->calls, QStringList{"flush"});
}

TEST_F(HubControllerTabs, ResumeTakesTheCurrentTabElseTheLast) {
    EXPECT_FALSE(hub.resume());
    auto a = open("A"), b = open("B");
    hub.model().setPlace(Place::highlights());
    b->styleNow = ReaderSession::Style::speed;
    EXPECT_TRUE(hub.resume());
    EXPECT_EQ(hub.model().place(), tabOf(b));
    EXPECT_TRUE(b->calls.contains("play"));

    hub.model().setPlace(tabOf(a));
    EXPECT_TRUE(hub.resume());
    EXPECT_EQ(hub.model().place(), tabOf(a));
    EXPECT_FALSE(a->calls.contains("play")); // page style does not play
}

TEST_F(HubControllerTabs, SavingTabsSavesEachInOrder) {
    open("A");
    open("B");
    hub.saveTabs();
    EXPECT_EQ(saved, (QStringList{"A", "B"}));
}

TEST_F(HubControllerTabs, LeavingTheReaderGoesToTheOverviewFirst) {
    const Place library = projectPlace();
    hub.model().setPlace(library);
    auto a = open("A");
    a->sections = 3;
    a->calls.clear();
    hub.leaveReader();
    EXPECT_EQ(a->calls, (QStringList{"pause", "openOverview"}));
    EXPECT_EQ(hub.model().place(), tabOf(a));

    a->sections = 1;
    hub.leaveReader();
    EXPECT_EQ(hub.model().place(), library);
    EXPECT_EQ(hub.motion(), HubMotion::settle);
    EXPECT_EQ(hub.model().tabs().size(), 1u); // the tab stays open

    hub.leaveReader(); // no current session: nothing
    EXPECT_EQ(hub.model().place(), library);
}

TEST_F(HubControllerTabs, SetupAndLibrary) {
    const Place library = projectPlace();
    hub.model().setPlace(library);
    hub.showSetup();
    EXPECT_EQ(hub.model().place(), Place::setup());
    EXPECT_FALSE(scratch.stored("setupStep").isValid()); // setup not done: it goes on where it was

    hub.showLibrary();
    EXPECT_EQ(hub.model().place(), library);

    hub.model().settings().setValue("setupDone", true);
    hub.model().settings().setValue("setupStep", "capture");
    hub.showSetup();
    EXPECT_EQ(scratch.stored("setupStep").toString(), QStringLiteral("welcome"));

    auto a = open("A");
    hub.showLibrary();
    EXPECT_EQ(hub.model().place(), library);
}

TEST_F(HubControllerTabs, TheWalkDropsDeletedProjectsAndClosedTabs) {
    const Project kept = makeProject("Kept"), deleted = makeProject("Deleted");
    app.projectList = {kept};
    hub.model().setPlace(Place::project(kept.id));
    auto a = open("A");
    hub.model().setPlace(Place::project(deleted.id));
    a->close();
    hub.model().setPlace(Place::highlights());
    ASSERT_EQ(hub.model().past().size(), 3u);

    hub.walk(-1);
    EXPECT_EQ(hub.model().place(), Place::project(kept.id));
    EXPECT_TRUE(hub.model().past().empty());
    EXPECT_EQ(hub.model().future(), std::vector<Place>{Place::highlights()});
}

TEST_F(HubControllerTabs, PaneToggles) {
    auto a = open("A");
    hub.model().settings().setValue("foldPanes", true);
    hub.toggleSidebar(); // folding on the page: the sidebar peeks
    EXPECT_TRUE(hub.model().sidebarPeek());
    EXPECT_TRUE(hub.model().showsSidebar());

    hub.toggleCompanion(); // on the page: the margin, not the column
    EXPECT_TRUE(a->calls.contains("toggleMargin"));
    EXPECT_TRUE(hub.model().showsCompanion());

    hub.model().setPlace(Place::settings());
    hub.toggleSidebar();
    EXPECT_FALSE(hub.model().showsSidebar());
    EXPECT_EQ(hub.motion(), HubMotion::close);
    hub.toggleCompanion();
    EXPECT_FALSE(hub.model().showsCompanion());

    int signals_ = 0;
    QObject::connect(&hub.model(), &HubModel::paletteChanged, [&] { ++signals_; });
    hub.togglePalette();
    hub.openPalette(); // already open: no signal
    hub.togglePalette();
    hub.closePalette(); // already closed: no signal
    EXPECT_EQ(signals_, 2);
    EXPECT_FALSE(hub.model().paletteOpen());
}

TEST_F(HubControllerTabs, AClickOutsideTheNameFieldCommitsTheRename) {
    hub.mouseDown({5, 5});
    EXPECT_TRUE(app.calls.isEmpty()); // no rename in progress
    hub.model().startRenaming(HubRenaming::project(QUuid::createUuid()), "Name");
    hub.model().setRenameFrame(QRectF(100, 40, 200, 24));
    hub.mouseDown({150, 50});
    EXPECT_TRUE(app.calls.isEmpty());
    hub.mouseDown({150, 80});
    EXPECT_EQ(app.calls, QStringList{"endRenaming 1"});
}

TEST_F(HubControllerTabs, CopyAndResignGoToTheCurrentTab) {
    EXPECT_FALSE(hub.copySelection());
    auto a = open("A");
    EXPECT_TRUE(hub.copySelection());
    hub.windowDidResignKey();
    EXPECT_TRUE(a->calls.contains("copy"));
    EXPECT_TRUE(a->calls.contains("pause"));
}

} // namespace
