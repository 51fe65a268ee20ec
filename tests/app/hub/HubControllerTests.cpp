/*
 * Drives the hub controller through a window's life with tabs: opening, closing, cycling, ticking,
 * leaving the reader, walking back, toggling panes and letting go of the services. Tabs come from
 * the fake application, which keeps those it made in app.tabs.made, and a test compares the
 * model's place, tab list and motion after each step. The fixture's open() gives each tab a save
 * callback that adds its title to `saved`, so saves can be counted and their order checked. Time
 * moves when a test advances the tabs' clock, which the hub follows after shareClock().
 */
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
using Screen = ReaderSession::Screen;

namespace {

struct HubControllerTabs : HubOnFakeApp {
    QStringList saved;

    std::shared_ptr<ReadingTab> open(const QString& title, int position = 0) {
        Document document = lumera::testing::sectionedDocument();
        document.title = title;
        return open(app.tabs.stored(document, position));
    }
    std::shared_ptr<ReadingTab> open(const LibraryEntry& entry) {
        hub.open(entry, 300, false, [this](const LibraryEntry& e) { saved << e.document.title; });
        // This is the tab made last. Opening a document that is already open makes none, so a test
        // of that case calls hub.open() itself and keeps the tab it had.
        return app.tabs.made.back();
    }
    Place tabOf(const std::shared_ptr<ReadingTab>& tab) {
        return Place::tab(tab->document());
    }
    // Time on the tabs' clock, which the hub reads too.
    void shareClock() {
        // The lambda holds its own copy of the clock pointer, so it does not depend on the
        // fixture's member.
        hub.setClock([clock = app.tabs.clock] { return clock->now(); });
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
    EXPECT_TRUE(a->session().overviewEnabled());
    EXPECT_EQ(a->session().screen(), Screen::overview);
    // The 300 that open() passes to the hub has to arrive unchanged where the tab is made.
    EXPECT_EQ(app.madeAt, std::vector<int>{300});
    a->save();
    EXPECT_EQ(saved, QStringList{"A"});
    EXPECT_EQ(hub.motion(), HubMotion::open);
}

// A long book's blocks take megabytes: the new tab keeps the very blocks it was handed.
TEST_F(HubControllerTabs, ANewTabKeepsTheEntryItWasHandedNotACopy) {
    LibraryEntry entry = app.tabs.stored(lumera::testing::sectionedDocument());
    // Taken before the move, since the entry must not be read afterwards. Comparing addresses is
    // what tells a moved buffer from an equal copy.
    const Block* blocks = entry.document.blocks.vector().data();
    hub.open(std::move(entry), 300, false, {});
    EXPECT_EQ(app.tabs.made.back()->session().item().document.blocks.vector().data(), blocks);
}

// The tab opened is the one shown, from the moment it is made; the one it covers is not.
TEST_F(HubControllerTabs, AnOpenedTabIsToldItIsShown) {
    auto a = open("A");
    EXPECT_TRUE(a->shown());
    auto b = open("B");
    EXPECT_TRUE(b->shown());
    EXPECT_FALSE(a->shown());
}

// The window's views and the tabs' callbacks reach into the services; once detached,
// nothing of the hub reaches them, even as the window would otherwise close later.
TEST_F(HubControllerTabs, DetachingLetsGoOfTheWindowAndTheServices) {
    int made = 0;
    hub.setWindowMaker([&made](HubModel&, HubController&) -> QWidget* {
        ++made;
        return new QWidget;
    });
    // A QPointer turns null when its widget is destroyed, which is how the test sees that
    // detaching deletes the window and does not just hide it.
    QPointer<QWidget> window = hub.hubWindow();
    ASSERT_TRUE(window);
    window->show();
    auto a = open("A");
    hub.detach();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(hub.app(), nullptr);
    EXPECT_EQ(hub.hubWindow(), nullptr);
    // Asking for the window after detaching gave null and must not have made a second one.
    EXPECT_EQ(made, 1);
    // The tab outlives the hub's hold on it because the test still has a pointer. Its save and
    // close must no longer reach the callback given at opening.
    a->save();
    a->close();
    EXPECT_TRUE(saved.isEmpty());
    // Acting on the hub afterwards asks nothing of the services.
    hub.tick();
    hub.cycleTabs(1);
    EXPECT_EQ(app.calls, QStringList{});
}

TEST_F(HubControllerTabs, OpeningAnOpenDocumentOnlyMakesItCurrent) {
    const LibraryEntry entry = app.tabs.stored(lumera::testing::sectionedDocument(), 40);
    auto a = open(entry);
    auto b = open("B");
    a->session().go(120);
    // The same entry comes with position 40 and an empty save callback. Neither may replace what
    // the open tab has: it stays at 120 and still saves through the first callback.
    hub.open(entry, 300, false, {});
    EXPECT_EQ(app.tabs.made.size(), 2u);
    EXPECT_EQ(tabTitles(), (QStringList{"A long read", "B"}));
    EXPECT_EQ(hub.model().place(), tabOf(a));
    EXPECT_EQ(a->position(), 120); // the tab's own place, not the entry's
    a->save();
    EXPECT_EQ(saved, QStringList{"A long read"}); // its save callback stays
}

TEST_F(HubControllerTabs, ClosingPicksTheNextPlace) {
    const Place library = projectPlace();
    app.projectList.push_back(makeProject("P"));
    // Set before any tab opens, so there is a place other than a tab to return to when the last
    // one closes.
    hub.model().setPlace(library);
    auto a = open("A"), b = open("B"), c = open("C");

    hub.model().setPlace(tabOf(b));
    b->close();
    EXPECT_EQ(tabTitles(), (QStringList{"A", "C"}));
    EXPECT_EQ(hub.model().place(), tabOf(c)); // the right neighbour
    // Closing saved the tab, and did so once.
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
    std::weak_ptr<ReadingTab> gone = d;
    d.reset();
    app.tabs.made.clear();
    a.reset();
    b.reset();
    c.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.expired());
}

TEST_F(HubControllerTabs, ClosingTwiceRemovesNothingMore) {
    auto a = open("A");
    auto b = open("B");
    // Copied first because closing clears the tab's callbacks. The copy plays a late second report
    // of the same close, which must not take B away.
    auto callback = a->onClose;
    a->close();
    callback();
    EXPECT_EQ(tabTitles(), QStringList{"B"});
}

TEST_F(HubControllerTabs, CyclingWrapsAroundAndStartsFromTheEnds) {
    auto a = open("A"), b = open("B"), c = open("C");
    // C was opened last and is current, so a step forward wraps to A and a step back from there
    // wraps to C.
    hub.cycleTabs(+1);
    EXPECT_EQ(hub.model().place(), tabOf(a));
    hub.cycleTabs(-1);
    EXPECT_EQ(hub.model().place(), tabOf(c));
    EXPECT_EQ(hub.motion(), HubMotion::quick);

    // From a place that is not a tab there is no neighbour to step to: forward enters at the first
    // tab, backward at the last.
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
    // The hub and the sessions have to agree on the time, as tick times are compared with
    // clock.now() below.
    shareClock();
    auto a = open("A"), b = open("B");
    auto& clock = *app.tabs.clock;
    hub.model().setPlace(tabOf(a));
    showScreen(a->session(), Screen::page);
    hub.tick();
    // A second read on A, as a key window's tick would count it.
    clock.advance(1);
    // Ticked directly as active, because the hub's own tick finds no key window here. Without a
    // pending read on A, the zero checked after the switch would prove nothing.
    a->session().readingTime().tick(true, clock.now());
    ASSERT_GT(a->session().readingTime().readPending(), 0);

    hub.model().setPlace(tabOf(b));
    showScreen(b->session(), Screen::page);
    clock.advance(1);
    hub.tick();
    EXPECT_EQ(a->session().readingTime().readPending(), 0) << "the tab left is flushed";
    // No window is key in this test: the session hears an inactive window and counts nothing.
    EXPECT_EQ(b->session().readingTime().readTickAt(), clock.now());
    clock.advance(1);
    hub.tick();
    EXPECT_EQ(b->session().readingTime().readPending(), 0);

    hub.model().setPlace(Place::highlights());
    // Two ticks follow, so both the one that notices B was left and the one after it must leave
    // this time alone.
    const auto lastTick = b->session().readingTime().readTickAt();
    clock.advance(1);
    hub.tick();
    hub.tick();
    EXPECT_EQ(b->session().readingTime().readTickAt(), lastTick)
        << "a tab no longer shown is not ticked";
}

TEST_F(HubControllerTabs, ResumeTakesTheCurrentTabElseTheLast) {
    // With no tab open there is nothing to resume, and the answer says so.
    EXPECT_FALSE(hub.resume());
    auto a = open("A"), b = open("B");
    // Neither tab is current now, so B is taken as the last in the list, and it plays because its
    // screen is the speed one.
    hub.model().setPlace(Place::highlights());
    showScreen(b->session(), Screen::speed);
    EXPECT_TRUE(hub.resume());
    EXPECT_EQ(hub.model().place(), tabOf(b));
    EXPECT_TRUE(b->session().speedReading().playing());

    hub.model().setPlace(tabOf(a));
    EXPECT_TRUE(hub.resume());
    EXPECT_EQ(hub.model().place(), tabOf(a));
    EXPECT_FALSE(a->session().speedReading().playing()); // page style does not play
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
    showScreen(a->session(), Screen::page);
    hub.leaveReader();
    EXPECT_EQ(a->session().screen(), Screen::overview);
    EXPECT_EQ(hub.model().place(), tabOf(a));

    // The stage pauses as the reader leaves it.
    showScreen(a->session(), Screen::speed);
    a->session().speedReading().play();
    // From the speed screen one step leads straight to the library, with no stop at the overview
    // as there was from the page.
    hub.leaveReader();
    EXPECT_FALSE(a->session().speedReading().playing());
    EXPECT_EQ(hub.model().place(), library);
    hub.model().setPlace(tabOf(a));

    // The first call from this tab's page already goes to the library, since there is no overview
    // to stop at.
    auto one = open(app.tabs.stored(lumera::testing::blocksOf(1)));
    ASSERT_EQ(one->session().screen(), Screen::page) << "one section has no overview";
    hub.leaveReader();
    EXPECT_EQ(hub.model().place(), library);
    EXPECT_EQ(hub.motion(), HubMotion::settle);
    EXPECT_EQ(hub.model().tabs().size(), 2u); // the tabs stay open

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

    // Once setup is done, showing it again starts from the beginning: the stored "capture" is
    // replaced by "welcome".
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
    // A stops being current here, so closing it next leaves the place alone and its entry stays in
    // the past.
    hub.model().setPlace(Place::project(deleted.id));
    a->close();
    hub.model().setPlace(Place::highlights());
    // The past holds the kept project, tab A and the deleted project, which is missing from
    // app.projectList. One step back passes over the last two and lands on the first.
    ASSERT_EQ(hub.model().past().size(), 3u);

    hub.walk(-1);
    EXPECT_EQ(hub.model().place(), Place::project(kept.id));
    EXPECT_TRUE(hub.model().past().empty());
    // The places passed over are dropped for good: walking forward leads to the highlights alone.
    EXPECT_EQ(hub.model().future(), std::vector<Place>{Place::highlights()});
}

TEST_F(HubControllerTabs, PaneToggles) {
    auto a = open("A");
    showScreen(a->session(), Screen::page);
    hub.model().settings().setValue("foldPanes", true);
    hub.toggleSidebar(); // folding on the page: the sidebar peeks
    EXPECT_TRUE(hub.model().sidebarPeek());
    EXPECT_TRUE(hub.model().showsSidebar());

    const MarginShow shown = app.tabs.display.show();
    hub.toggleCompanion(); // on the page: the margin, not the column
    EXPECT_NE(app.tabs.display.show(), shown);
    EXPECT_TRUE(hub.model().showsCompanion());

    // Settings is not a reading page, so the same two toggles now hide the sidebar and the
    // companion column themselves.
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
    // The first toggle opens the palette and the second closes it, which makes two signals from
    // four calls.
    EXPECT_EQ(signals_, 2);
    EXPECT_FALSE(hub.model().paletteOpen());
}

TEST_F(HubControllerTabs, AClickOutsideTheNameFieldCommitsTheRename) {
    hub.mouseDown({5, 5});
    EXPECT_TRUE(app.calls.isEmpty()); // no rename in progress
    hub.model().startRenaming(HubRenaming::project(QUuid::createUuid()), "Name");
    // The field covers x from 100 to 300 and y from 40 to 64, so the click at (150, 50) is inside
    // and the one at (150, 80) falls below it.
    hub.model().setRenameFrame(QRectF(100, 40, 200, 24));
    hub.mouseDown({150, 50});
    EXPECT_TRUE(app.calls.isEmpty());
    hub.mouseDown({150, 80});
    EXPECT_EQ(app.calls, QStringList{"endRenaming 1"});
}

TEST_F(HubControllerTabs, CopyAndResignGoToTheCurrentTab) {
    EXPECT_FALSE(hub.copySelection());
    auto a = open("A");
    showScreen(a->session(), Screen::page);
    int copies = 0;
    // The first function reports no selected range and the second does the copying; its true comes
    // back through hub.copySelection().
    a->session().highlights().setPageWords({[] { return std::optional<WordRange>(); }, [&copies] {
                                   ++copies;
                                   return true;
                               }});
    EXPECT_TRUE(hub.copySelection());
    EXPECT_EQ(copies, 1);
    showScreen(a->session(), Screen::speed);
    a->session().speedReading().play();
    // Losing the key window pauses the speed reading that was started just above.
    hub.windowDidResignKey();
    EXPECT_FALSE(a->session().speedReading().playing());
    // The copy function refers to the local `copies`, and the session outlives this body through
    // app.tabs.made, so the function is taken out before the counter goes.
    a->session().highlights().setPageWords({});
}

} // namespace
