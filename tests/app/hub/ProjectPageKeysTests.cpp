// The project place's keys with the page's real views: while the page is not on screen no
// key chooses or deletes anything; once it shows, Delete asks in the choice bar and only
// then does Return delete.

#include "FakeApp.h"
#include "hub/HubProjectViews.h"
#include "project/PageChoiceBar.h"
#include "project/ProjectPageView.h"
#include "project/PageRowsView.h"

#include <QTest>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

class KeySink : public QWidget {
public:
    explicit KeySink(HubController& hub) : hub(hub) {}

protected:
    void keyPressEvent(QKeyEvent* event) override { hub.handleKey(*event); }

private:
    HubController& hub;
};

struct ProjectPageKeys : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    KeySink keys{hub};
    QWidget centre;
    std::vector<QUuid> rows;

    ProjectPageKeys() {
        hub.setApp(&app);
        Project project = makeProject("Essays");
        for (const char* title : {"Alpha", "Beta", "Gamma"}) {
            LibrarySummary item;
            item.id = QUuid::createUuid();
            item.title = title;
            app.items.push_back(item);
            project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(item.id),
                                       {}, {}, std::nullopt});
        }
        app.projectList = {project};
        app.pageListing = ProjectListing(project, std::nullopt, app.items, LibrarySort::title, {});
        rows = app.pageListing->rowIDs();
        hub.model().setPlace(HubPlace::project(project.id));
        centre.resize(900, 600);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&keys, key, mods);
    }
    void chooseAllAndDelete() {
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        press(Qt::Key_Return);
    }
};

TEST_F(ProjectPageKeys, AHiddenPageDeletesNothing) {
    HubProjectViews views(hub.model(), hub, &centre, &centre);
    ASSERT_TRUE(views.page());
    // The page exists but is not on screen.
    chooseAllAndDelete();
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    EXPECT_FALSE(hub.model().confirmingDelete());
    EXPECT_FALSE(app.calls.contains("deleteChosen"));

    // Shown, then hidden again: what it drew no longer takes keys.
    centre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centre));
    centre.hide();
    chooseAllAndDelete();
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    EXPECT_FALSE(app.calls.contains("deleteChosen"));
}

TEST_F(ProjectPageKeys, AShownPageAsksInTheBarBeforeReturnDeletes) {
    HubProjectViews views(hub.model(), hub, &centre, &centre);
    centre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centre));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(hub.model().pageChoice().chosen.size(), 3);
    auto* bar = qobject_cast<PageChoiceBar*>(views.page()->choiceBar());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->countText(), "3 selected");
    press(Qt::Key_Delete);
    EXPECT_TRUE(bar->asking());
    EXPECT_EQ(bar->question(), "Delete 3 documents? Their highlights stay.");
    EXPECT_TRUE(hub.model().questionShown());
    EXPECT_FALSE(app.calls.contains("deleteChosen"));
    press(Qt::Key_Return);
    EXPECT_EQ(app.calls.count("deleteChosen"), 1);
}

TEST_F(ProjectPageKeys, LeavingThePlaceTakesThePageAndItsRowsAway) {
    HubProjectViews views(hub.model(), hub, &centre, &centre);
    centre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centre));
    EXPECT_EQ(hub.model().shownRows(), std::optional(rows));
    hub.model().setPlace(HubPlace::highlights());
    EXPECT_FALSE(views.page());
    EXPECT_FALSE(hub.model().shownRows());
    EXPECT_FALSE(hub.model().questionShown());
}

} // namespace
} // namespace lumera::test
