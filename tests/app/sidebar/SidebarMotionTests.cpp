// The tree in motion (offscreen): a fold glides the lines into place unless the reader wants
// still motion, a drag held at an edge scrolls, and screen readers fold and open lines.

#include "LibraryHost.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"
#include "style/Appearance.h"

#include <QAccessible>
#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// Drives a real sidebar, built over a LibraryHost, with synthetic mouse, drag and accessibility
// events, and checks both what the tree animates and what the host records. SetUp files one
// document two folders deep, opens the project and shows the sidebar. The tests then look rows up
// by id at the moment of use, because a fold renumbers the lines below it. The reduce-motion
// switch is shared state outside the fixture, so it is put back to false both before and after a
// test. Effects that take time are polled with the QTRY macros, while their starting values are
// read straight after the event.
Date motionDay() { return Date::fromUnixSeconds(1'700'000'000); }

// Members initialise in declaration order: the host has to come first because the others call its
// store, and One before Two, which needs its id. The sidebar is declared after the host and so is
// destroyed before it.
struct TreeMotion : ::testing::Test {
    LibraryHost host;
    Project alpha = host.store->createProject("Alpha", 0, motionDay());
    ProjectFolder one = host.store->createFolder("One", alpha.id, std::nullopt, motionDay());
    ProjectFolder two = host.store->createFolder("Two", alpha.id, one.id, motionDay());
    ProjectFolder empty = host.store->createFolder("Empty", alpha.id, std::nullopt, motionDay());
    QUuid essay = host.addDocument("Essay", alpha.id);
    QUuid inTwo = host.addDocument("Filed", alpha.id);
    std::unique_ptr<Sidebar> sidebar;
    SidebarTreeView* tree = nullptr;

    void SetUp() override {
        AppearanceState::shared().setReduceMotion(false);
        // Filed was added at Alpha's top level. It moves into Two before the sidebar is built, so
        // the first layout already has a folder within a folder with a document to hide.
        host.store->moveDocument(inTwo, alpha.id, two.id);
        host.open = {alpha.id};
        sidebar = shownSidebar(host);
        tree = sidebar->tree();
    }
    void TearDown() override { AppearanceState::shared().setReduceMotion(false); }
    int rowOf(const QUuid& id) const { return tree->treeModel().rowOf(kindOf(id), id); }
    // An id that is neither the project nor one of the two documents counts as a folder, so a new
    // document in the fixture has to be added here or its row is looked up under the wrong kind.
    SidebarLine::Kind kindOf(const QUuid& id) const {
        if (id == alpha.id) return SidebarLine::Kind::project;
        return id == essay || id == inTwo ? SidebarLine::Kind::document : SidebarLine::Kind::folder;
    }
    QRect lineRect(const QUuid& id) const { return tree->visualRect(tree->treeModel().index(rowOf(id))); }
    // The chevron's rectangle is relative to the line's own corner, so the corner is added to get
    // viewport coordinates. The pointer is moved there first because a synthetic click does not
    // send a move of its own. The tests use this for One, which sits at depth 1.
    void clickChevron(const QUuid& folder) {
        const QRect line = lineRect(folder);
        const QPoint at = line.topLeft() + SidebarMetrics::chevronRect(1, line.height()).center().toPoint();
        QTest::mouseMove(tree->viewport(), at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Children of the list are addressed by row, so an interface should be fetched again after a
    // fold instead of being kept.
    QAccessibleInterface* lineAccess(const QUuid& id) const {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree);
        return list ? list->child(rowOf(id)) : nullptr;
    }
};

TEST_F(TreeMotion, AFoldGlidesTheLinesBelowFromWhereTheyStoodAndFadesWhatItHides) {
    const int height = SidebarMetrics::rowHeight();
    // Taken before the click, as the row changes with it: Alpha, One, Two, Filed and Empty stand
    // above Essay, so it goes from row 5 to row 3.
    const int essayBefore = rowOf(essay);
    clickChevron(one.id);
    ASSERT_TRUE(host.folded.contains(one.id));
    const int essayAfter = rowOf(essay);
    ASSERT_EQ(essayBefore - essayAfter, 2) << "Two and the document in it are folded away";
    ASSERT_TRUE(tree->lineMotion().running());
    // A positive offset draws a line below its final place. Essay moved up two rows, so the glide
    // has to begin two row heights down and run to 0.
    EXPECT_NEAR(tree->lineMotion().offset(essayAfter), 2.0 * height, 0.5)
        << "the document starts where it stood";
    QStringList passing;
    for (const auto& line : tree->lineMotion().passing()) passing << line.line.title;
    EXPECT_EQ(passing, QStringList({"Two", "Filed"})) << "the hidden lines fade where they stood";
    QTRY_VERIFY_WITH_TIMEOUT(!tree->lineMotion().running(), 2000);
    EXPECT_EQ(tree->lineMotion().offset(essayAfter), 0);
    EXPECT_TRUE(tree->lineMotion().passing().empty());

    // Unfolding brings the hidden lines back fading in.
    clickChevron(one.id);
    ASSERT_TRUE(tree->lineMotion().running());
    EXPECT_LT(tree->lineMotion().opacity(rowOf(two.id)), 0.5);
    // The sign is now reversed: Essay's row grows from 3 to 5, so it starts two heights above its
    // new place.
    EXPECT_NEAR(tree->lineMotion().offset(rowOf(essay)), -2.0 * height, 0.5);
}

TEST_F(TreeMotion, TheMarkAndChevronCrossFadeAsThePointerComesAndGoes) {
    // Looks the row up at each call, so the share is still read from the right line after a
    // reload.
    auto share = [&](const QUuid& id) { return tree->pointerState().chevronShare(rowOf(id)); };
    QTest::mouseMove(tree->viewport(), lineRect(one.id).center());
    EXPECT_LT(share(one.id), 0.5) << "the chevron fades in, it does not jump";
    QTRY_COMPARE_WITH_TIMEOUT(share(one.id), 1.0, 2000);
    host.reload();
    EXPECT_EQ(share(one.id), 1.0) << "a rebuild under a still pointer fades nothing again";

    QTest::mouseMove(tree->viewport(), lineRect(essay).center());
    EXPECT_GT(share(one.id), 0.5) << "the line left keeps its chevron a moment";
    QTRY_COMPARE_WITH_TIMEOUT(share(one.id), 0.0, 2000);

    // Coming back half way through a fade goes on from where it stood.
    QTest::mouseMove(tree->viewport(), lineRect(one.id).center());
    QTRY_VERIFY_WITH_TIMEOUT(share(one.id) > 0.2, 2000);
    QTest::mouseMove(tree->viewport(), lineRect(essay).center());
    // Read just after the pointer left a chevron that was only partly faded in. A fade-out that
    // first dropped to 0 would fail here.
    EXPECT_GT(share(one.id), 0.2);

    AppearanceState::shared().setReduceMotion(true);
    QTest::mouseMove(tree->viewport(), lineRect(two.id).center());
    EXPECT_EQ(share(two.id), 1.0) << "still motion swaps them at once";
    // One's chevron was still fading when the switch was set, so this also shows that a fade
    // already under way ends at once.
    EXPECT_EQ(share(one.id), 0.0);
}

TEST_F(TreeMotion, UnderStillMotionAndForUnchangedLinesNothingGlides) {
    AppearanceState::shared().setReduceMotion(true);
    clickChevron(one.id);
    ASSERT_TRUE(host.folded.contains(one.id));
    EXPECT_FALSE(tree->lineMotion().running());
    // Motion has to be back on before the reload; with it off, the last check would hold whatever
    // the rebuild did.
    AppearanceState::shared().setReduceMotion(false);
    host.reload();
    EXPECT_FALSE(tree->lineMotion().running()) << "a rebuild that moves nothing plays nothing";
}

TEST_F(TreeMotion, ScreenReadersSeeEachLineAndFoldOrOpenItAtOnce) {
    // The name joins the title with the count of documents below it, or with a document's unread
    // state: One reads "One, 1" for Filed, which lies inside Two. The value is the fold state,
    // left blank for a folder with nothing in it, though such a folder still offers Fold.
    struct Case {
        QUuid id;
        QString name, value;
        QStringList actions;
    };
    const Case cases[] = {
        {alpha.id, "Alpha, 2", "Open", {QAccessibleActionInterface::pressAction(), "Fold"}},
        {one.id, "One, 1", "Open", {QAccessibleActionInterface::pressAction(), "Fold"}},
        {empty.id, "Empty", "", {QAccessibleActionInterface::pressAction(), "Fold"}},
        {essay, "Essay, Unread", "", {QAccessibleActionInterface::pressAction()}},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* line = lineAccess(c.id);
        ASSERT_TRUE(line) << c.name.toStdString();
        EXPECT_EQ(line->text(QAccessible::Name), c.name);
        EXPECT_EQ(line->text(QAccessible::Value), c.value) << c.name.toStdString();
        EXPECT_EQ(line->role(), QAccessible::Button);
        ASSERT_TRUE(line->actionInterface());
        EXPECT_EQ(line->actionInterface()->actionNames(), c.actions) << c.name.toStdString();
        // Goes the other way round, from line to index, so that parent and child agree on the row.
        EXPECT_EQ(line->parent()->indexOfChild(line), rowOf(c.id));
    }

    lineAccess(one.id)->actionInterface()->doAction("Fold");
    QTRY_VERIFY(host.folded.contains(one.id));
    EXPECT_FALSE(tree->lineMotion().running()) << "a screen reader's fold is not animated";
    // Fetched anew after the fold, since the value and the last action's name should now have
    // changed.
    QAccessibleInterface* folded = lineAccess(one.id);
    EXPECT_EQ(folded->text(QAccessible::Value), "Folded");
    EXPECT_EQ(folded->actionInterface()->actionNames().last(), "Open");
    folded->actionInterface()->doAction("Open");
    QTRY_VERIFY(!host.folded.contains(one.id));

    lineAccess(essay)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(host.calls, QStringList{"open " + essay.toString()});
    host.setPlace({SidebarHost::Place::Kind::tab, essay});
    EXPECT_TRUE(lineAccess(essay)->state().selected);
}

TEST_F(TreeMotion, ADragHeldAtAnEdgeScrollsTheTreeAndStopsWhenItMovesAway) {
    for (int i = 0; i < 60; ++i) host.addDocument(QStringLiteral("Paper %1").arg(i, 2, 10, QChar('0')), alpha.id);
    host.reload();
    sidebar->resize(260, 400);
    QApplication::processEvents();
    QScrollBar* bar = tree->verticalScrollBar();
    // Without enough papers to overflow the 400 point height there would be nothing to scroll, and
    // the checks below would mean nothing.
    ASSERT_GT(bar->maximum(), 0);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.md")});
    QWidget* port = tree->viewport();
    // Sends one move event and no more. The scrolling that follows must therefore be kept up by
    // the tree itself while the pointer rests.
    const auto hold = [&](QPoint at) {
        QDragMoveEvent move(at, Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
    };
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(port, &enter);
    EXPECT_EQ(tree->edgeScrollStep(QPoint(100, port->height() / 2)), 0);
    // Compares a point 1 pixel from the bottom with one almost a whole row up from it.
    EXPECT_GT(tree->edgeScrollStep(QPoint(100, port->height() - 1)),
              tree->edgeScrollStep(QPoint(100, port->height() - SidebarMetrics::rowHeight() + 2)))
        << "nearer the edge, faster";

    hold(QPoint(100, port->height() - 3));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 40, 2000);
    hold(QPoint(100, port->height() / 2));
    const int stopped = bar->value();
    QTest::qWait(100);
    EXPECT_EQ(bar->value(), stopped) << "away from the edge it stands still";

    hold(QPoint(100, 2));
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, 3000);
    EXPECT_EQ(tree->edgeScrollStep(QPoint(100, 2)), 0) << "at the top there is nowhere to go";

    hold(QPoint(100, port->height() - 3));
    QDragLeaveEvent leave;
    QApplication::sendEvent(port, &leave);
    // Read after the leave event, so whatever the hold had already scrolled is not counted against
    // it.
    const int left = bar->value();
    QTest::qWait(100);
    EXPECT_EQ(bar->value(), left) << "a drag that left scrolls nothing";
}

} // namespace
} // namespace lumera::test
