// The project place's keys with the page's real views: while the page is not on screen no
// key chooses or deletes anything; once it shows, Delete asks in the choice bar and only
// then does Return delete.

#include "FakeApp.h"
#include "hub/HubColumn.h"
#include "hub/HubProjectViews.h"
#include "style/LeavingPicture.h"
#include "style/Motion.h"
#include "project/PageChoiceBar.h"
#include "project/ProjectPageView.h"
#include "project/PageRowsView.h"
#include "style/WidgetEffect.h"

#include <QPointer>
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
    static bool fading(QWidget* view) {
        const WidgetEffect* effect = WidgetEffect::find(view);
        return effect && effect->fading();
    }
    // A project joins the list and the hub goes to it.
    void showNewProject(const char* name) {
        Project other = makeProject(name);
        app.projectList.push_back(other);
        emit hub.projectsChanged();
        hub.model().setPlace(HubPlace::project(other.id));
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

TEST(ProjectPagePlace, ShowsAPageOnlyForAListedProjectOrOneOfItsFolders) {
    Project essays = makeProject("Essays");
    ProjectFolder drafts;
    drafts.id = QUuid::createUuid();
    drafts.name = "Drafts";
    essays.folders.push_back(drafts);
    const std::vector<Project> projects{essays};
    const QUuid stranger = QUuid::createUuid();
    using Shown = HubProjectViews::Shown;
    const struct {
        const char* what;
        HubPlace place;
        std::optional<Shown> page;
    } cases[] = {
        {"the project's own page", HubPlace::project(essays.id), Shown{essays.id, std::nullopt}},
        {"a folder of it", HubPlace::folder(drafts.id, essays.id), Shown{essays.id, drafts.id}},
        {"a project not listed", HubPlace::project(stranger), std::nullopt},
        // Never the project's own page in place of a folder it does not hold.
        {"a folder the project lacks", HubPlace::folder(stranger, essays.id), std::nullopt},
        {"a folder of a project not listed", HubPlace::folder(drafts.id, stranger), std::nullopt},
        {"another place", HubPlace::highlights(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HubProjectViews::pageFor(c.place, projects), c.page) << c.what;
}

// A move to another page fades the old one out and the new one in; a change on the same
// page keeps it as it is; a project not listed leaves the centre empty, without words.
TEST_F(ProjectPageKeys, PagesFadeWhenThePlaceNamesAnotherOne) {
    EmptyPane pane(QStringLiteral("centre"), EmptyPane::Edge::none);
    pane.resize(900, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    HubProjectViews views(hub.model(), hub, &pane, &pane);
    // Guarded: once the first page is freed, a new page may take its address.
    QPointer<ProjectPageView> first = views.page();
    ASSERT_TRUE(first);
    EXPECT_FALSE(pane.waiting());
    EXPECT_TRUE(fading(first));

    // A rename of the project shown: the same page, no new fade.
    QTest::qWait(Motion::enter.milliseconds() + Motion::enter.delayMilliseconds() + 100);
    EXPECT_FALSE(fading(first));
    app.projectList[0].name = "Essays, renamed";
    emit hub.projectsChanged();
    QTest::qWait(20);
    EXPECT_EQ(views.page(), first.data());
    EXPECT_FALSE(fading(first));

    showNewProject("Letters");
    ASSERT_TRUE(views.page());
    EXPECT_TRUE(first.isNull() || views.page() != first.data());
    EXPECT_TRUE(fading(views.page()));
    // The old page left at once; a picture of it fades out, taking no input. It fades by
    // itself: no effect pictures it again on every frame.
    int pictures = 0;
    QPointer<LeavingPicture> picture;
    for (QWidget* child : pane.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != views.page() && child->isVisible()) {
            ++pictures;
            picture = dynamic_cast<LeavingPicture*>(child);
            EXPECT_TRUE(child->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    EXPECT_EQ(pictures, 1);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->graphicsEffect());
    QTest::qWait(Motion::enter.delayMilliseconds() + Motion::enter.milliseconds() / 2);
    if (picture) {
        EXPECT_LT(picture->opacity(), 1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, 5000));
    EXPECT_TRUE(first.isNull() || !pane.findChildren<ProjectPageView*>().contains(first.data()));

    hub.model().setPlace(HubPlace::project(QUuid::createUuid()));
    EXPECT_FALSE(views.page());
    EXPECT_FALSE(pane.waiting());
}

// A page made before its window shows is there at the window's first sight: it does not
// fade in then, nor later; a page that replaces it while on screen fades in.
TEST_F(ProjectPageKeys, APageMadeBeforeTheWindowShowsStandsWithoutAFade) {
    EmptyPane pane(QStringLiteral("centre"), EmptyPane::Edge::none);
    pane.resize(900, 600);
    HubProjectViews views(hub.model(), hub, &pane, &pane);
    QPointer<ProjectPageView> first = views.page();
    ASSERT_TRUE(first);
    EXPECT_FALSE(fading(first));
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(views.page(), first.data());
    EXPECT_FALSE(fading(first));

    showNewProject("Letters");
    ASSERT_TRUE(views.page());
    EXPECT_TRUE(fading(views.page()));
}

} // namespace
} // namespace lumera::test
