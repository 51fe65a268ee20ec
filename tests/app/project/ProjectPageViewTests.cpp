/*
 * Drives the project page as a user would, with clicks and keys, and checks both what it shows and
 * what it asks of its host. The host records requests as strings in calls, such as "newFolder
 * One", which the tests compare or clear between steps. Store changes reach an open page through
 * host.reload(), which updates it in place. Most tests use the Page fixture, whose show() opens
 * the page of Alpha or of one of its folders; the others build host and view themselves.
 */
#include "LibraryPageHost.h"
#include "app/style/ClimbedKeys.h"
#include "project/DropVeil.h"
#include "project/EmptyPage.h"
#include "project/LinkedFolderRow.h"
#include "project/PageHead.h"
#include "project/PageHeadContinue.h"
#include "project/PageNameField.h"
#include "project/PageRowsView.h"
#include "project/PageTools.h"
#include "project/ProjectPageView.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;

namespace {


struct Page {
    test::LibraryPageHost host;
    Project alpha;
    ProjectFolder one, two, three;
    // Declared after host so that it is destroyed first: a view closed in the middle of renaming
    // still calls the host.
    std::unique_ptr<ProjectPageView> view;

    Page() {
        alpha = host.store->createProject("Alpha", 0, test::someDay);
        one = host.store->createFolder("One", alpha.id, std::nullopt, test::someDay);
        two = host.store->createFolder("Two", alpha.id, one.id, test::someDay);
        three = host.store->createFolder("Three", alpha.id, two.id, test::someDay);
        host.reload();
    }
    // Points the host at the same place as the new view, then runs the event loop so that layout
    // is done before a test clicks. The previous view is destroyed here, so references and widgets
    // from an earlier show() must not be used afterwards.
    ProjectPageView& show(const std::optional<QUuid>& folder = std::nullopt) {
        host.show(host.project("Alpha").id, folder);
        view = std::make_unique<ProjectPageView>(host, host.project("Alpha").id, folder);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
};

TEST(ProjectPageView, AnEmptyFolderShowsTheEmptyPageWithItsButtons) {
    Page page;
    struct Case {
        std::optional<QUuid> folder;
        QString title;
        QString help;
        bool link;
        bool newFolder;
    };
    // One already holds Two and so isn't empty. Four is an empty folder on the second level, where
    // a new folder is still allowed; Three is an empty one on the third, where the button is there
    // but disabled.
    const ProjectFolder four = page.host.store->createFolder("Four", page.alpha.id, page.one.id, test::someDay);
    page.host.reload();
    for (const Case& c : {Case{four.id, "Empty folder", "Drag documents here, or drop files", false, true},
                          Case{page.three.id, "Empty folder", "Drag documents here, or drop files", false, false}}) {
        ProjectPageView& view = page.show(c.folder);
        ASSERT_TRUE(view.emptyPage());
        EXPECT_FALSE(view.tools());
        EXPECT_FALSE(view.continueCard());
        EXPECT_EQ(view.emptyPage()->titleLabel()->text(), c.title);
        EXPECT_EQ(view.emptyPage()->helpLabel()->text(), c.help);
        EXPECT_EQ(view.emptyPage()->linkButton() != nullptr, c.link);
        EXPECT_EQ(view.emptyPage()->newFolderButton()->isEnabled(), c.newFolder);
        EXPECT_FALSE(view.head()->countLine()) << "a page holding nothing has no count line";
    }
}

TEST(ProjectPageView, AnEmptyProjectNamesTheShortcutAndOffersToLinkAFolder) {
    test::LibraryPageHost host;
    const Project empty = host.store->createProject("Empty", 0, test::someDay);
    host.reload();
    host.show(empty.id, std::nullopt);
    ProjectPageView view(host, empty.id, std::nullopt);
    ASSERT_TRUE(view.emptyPage());
    EXPECT_EQ(view.emptyPage()->titleLabel()->text(), "Nothing here yet");
    EXPECT_EQ(view.emptyPage()->helpLabel()->text(),
              "Drop files or links, or press Ctrl+Alt+R in any app to read a selection");
    ASSERT_TRUE(view.emptyPage()->linkButton());
    QTest::mouseClick(view.emptyPage()->linkButton(), Qt::LeftButton);
    QTest::mouseClick(view.emptyPage()->newFolderButton(), Qt::LeftButton);
    QTest::mouseClick(view.emptyPage()->addButton(), Qt::LeftButton);
    // The dash stands for no folder: on the project's own page, new folders and files go to the
    // top level.
    EXPECT_EQ(host.calls, (QStringList{"chooseFolderToLink", "newFolder -", "chooseFiles -"}));
}

TEST(ProjectPageView, AFilterThatHidesEverythingKeepsTheToolsNotTheEmptyPage) {
    Page page;
    page.host.addDocument("Essay", page.alpha.id);
    page.host.reload();
    // Set before the view is built, so the filter field must take its text from the host.
    page.host.filterText = "nothing matches";
    ProjectPageView& view = page.show();
    EXPECT_TRUE(view.tools());
    EXPECT_FALSE(view.emptyPage());
    EXPECT_EQ(view.tools()->filterField()->text(), "nothing matches");
}

TEST(ProjectPageView, TheFirstDocumentReplacesTheEmptyPageWithTheToolsAndTheOffer) {
    Page page;
    ProjectPageView& view = page.show(page.one.id);
    // One holds the folder Two, so its page isn't empty even before a document arrives.
    EXPECT_FALSE(view.emptyPage());
    const QUuid essay = page.host.addDocument("Essay", page.alpha.id, 2380);
    // The document is added to the project first and then filed in One, the folder whose page is
    // open.
    page.host.store->moveDocument(essay, page.alpha.id, page.one.id);
    page.host.reload();
    ASSERT_TRUE(view.continueCard());
    EXPECT_EQ(view.continueCard()->lead(), "Next");
    // 2380 words at 238 a minute.
    EXPECT_EQ(view.continueCard()->time(), "10 min");
    EXPECT_EQ(view.continueCard()->accessibleName(), "Next: Essay");
    QTest::mouseClick(view.continueCard(), Qt::LeftButton);
    EXPECT_EQ(page.host.calls.last(), "open Essay");
    auto entry = page.host.store->loadEntry(essay);
    // A position above 0 turns the offer from "Next" into "Continue" and adds " left" to its time.
    entry->position = entry->document.blocks.empty() ? 0 : 3;
    page.host.store->save(*entry);
    page.host.reload();
    EXPECT_EQ(view.continueCard()->lead(), "Continue");
    EXPECT_TRUE(view.continueCard()->time().endsWith(" left"));
}

TEST(ProjectPageView, TheTrailLeadsBackUpAndOnlyTheProjectPageShowsLinkedFolders) {
    Page page;
    // A real directory on disk, removed when the test ends.
    QTemporaryDir disk;
    page.host.store->addFolder(FolderSource{disk.path(), 2}, page.alpha.id, test::someDay);
    page.host.reload();
    ProjectPageView& deep = page.show(page.three.id);
    const auto crumbs = deep.head()->crumbs();
    // The project comes first, then One and Two; the shown folder is the title and has no crumb.
    ASSERT_EQ(crumbs.size(), 3u);
    EXPECT_EQ(crumbs[0]->accessibleName(), "Back to Alpha");
    EXPECT_EQ(crumbs[2]->accessibleName(), "Back to Two");
    EXPECT_EQ(deep.head()->title()->text(), "Three");
    EXPECT_FALSE(deep.head()->linkedFolders());
    // Three is empty, so its page may have no tools at all; the null check lets either form pass
    // as long as no link button shows.
    EXPECT_FALSE(deep.tools() && deep.tools()->linkButton());
    QTest::mouseClick(crumbs[1], Qt::LeftButton);
    QTest::mouseClick(crumbs[0], Qt::LeftButton);
    EXPECT_EQ(page.host.calls, (QStringList{"folder One", "project Alpha"}));

    ProjectPageView& top = page.show();
    EXPECT_TRUE(top.head()->crumbs().empty());
    ASSERT_TRUE(top.head()->linkedFolders());
    EXPECT_EQ(top.head()->linkedFolders()->chips().size(), 1u);
    ASSERT_TRUE(top.tools());
    EXPECT_TRUE(top.tools()->linkButton());
}

TEST(ProjectPageView, ADoubleClickRenamesOnThePageAndEachWayOfEndingWritesOnce) {
    Page page;
    ProjectPageView& view = page.show(page.one.id);
    QTest::mouseClick(view.head()->title(), Qt::LeftButton);
    EXPECT_FALSE(page.host.renamed) << "a single click renames nothing";
    struct Case {
        // Return ends with 1, which keeps the name, and Escape with 0, which drops it. Both pass
        // on the draft "Ones".
        const char* name;
        std::function<void(PageNameField&)> end;
        QString call;
    };
    const std::vector<Case> cases{
        {"Return", [](PageNameField& f) { QTest::keyClick(f.editor(), Qt::Key_Return); }, "endRenaming 1 Ones"},
        {"Escape", [](PageNameField& f) { QTest::keyClick(f.editor(), Qt::Key_Escape); }, "endRenaming 0 Ones"},
    };
    for (const Case& c : cases) {
        page.host.calls.clear();
        QTest::mouseDClick(view.head()->title(), Qt::LeftButton);
        PageNameField* field = view.head()->nameField();
        ASSERT_TRUE(field) << c.name;
        // The second round starts from "One" again, so the Return of the first has not changed the
        // folder's name in this host.
        EXPECT_EQ(field->editor()->text(), "One");
        EXPECT_EQ(field->editor()->placeholderText(), "Folder");
        QTest::keyClicks(field->editor(), "s");
        c.end(*field);
        // The field leaving afterwards ends nothing more.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Widgets given to deleteLater go only when their DeferredDelete event is delivered, which
        // processEvents alone doesn't do here. Sending it now means a second endRenaming caused by
        // the field's removal would show up in the calls below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page.host.calls, (QStringList{"renameOnPage One", c.call})) << c.name;
        EXPECT_FALSE(view.head()->nameField());
        EXPECT_FALSE(view.head()->title()->isHidden());
    }
}

// What is typed into the page's fields stays there: climbing to the window, the arrows would
// move the page's choice of rows and Return would open one.
TEST(ProjectPageView, TheNameAndTheFilterKeepEveryKeyTypedIntoThem) {
    Page page;
    ProjectPageView& view = page.show(page.one.id);
    // Without an active window there is no focus widget, and the checks and key clicks below rely
    // on one.
    QApplication::setActiveWindow(&view);
    // Must be in place before the first key, as the final count covers both the name field and the
    // filter.
    lumera::testing::ClimbedKeys climbed(view);
    const Qt::Key typed[] = {Qt::Key_S, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown};
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::mouseDClick(view.head()->title(), Qt::LeftButton);
        ASSERT_TRUE(view.head()->nameField());
        EXPECT_EQ(QApplication::focusWidget(), view.head()->nameField()->editor())
            << "the name field has the keys as it shows";
        // Keys go to whichever widget has focus, not to the field by name, so a field that lost
        // focus midway would be noticed.
        for (const Qt::Key key : typed)
            QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), end);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.head()->nameField());
    }
    QLineEdit* filter = view.tools()->filterField();
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), filter);
    for (const Qt::Key key : typed)
        QTest::keyClick(filter, key);
    QTest::keyClick(filter, Qt::Key_Return);
    // Only the letter leaves text; the arrows, Page Down and Return add nothing.
    EXPECT_EQ(page.host.filterText, "s");
    EXPECT_EQ(climbed.keys.size(), 0);
}

TEST(ProjectPageView, LeavingThePageWithTheFieldOpenKeepsTheDraft) {
    Page page;
    page.show();
    QTest::mouseDClick(page.view->head()->title(), Qt::LeftButton);
    ASSERT_TRUE(page.view->head()->nameField());
    EXPECT_EQ(page.view->head()->nameField()->editor()->placeholderText(), "Project");
    // The draft lives in the host, so it can be set without typing. Destroying the view must end
    // the renaming with 1 and this text.
    page.host.draft = "Beta";
    page.view.reset();
    EXPECT_EQ(page.host.calls.last(), "endRenaming 1 Beta");
}

TEST(ProjectPageView, ToolsAddMakeFilterAndSortForThisPage) {
    Page page;
    page.host.addDocument("Essay", page.alpha.id);
    const QUuid filed = page.host.addDocument("Filed", page.alpha.id);
    // With a document in it, Three shows the tools instead of the empty page, and being on the
    // third level its new-folder button is disabled.
    page.host.store->moveDocument(filed, page.alpha.id, page.three.id);
    page.host.reload();
    ProjectPageView& deep = page.show(page.three.id);
    ASSERT_TRUE(deep.tools());
    EXPECT_FALSE(deep.tools()->newFolderButton()->isEnabled());
    QTest::mouseClick(deep.tools()->addButton(), Qt::LeftButton);
    EXPECT_EQ(page.host.calls.last(), "chooseFiles Three");

    ProjectPageView& view = page.show(page.one.id);
    PageTools* tools = view.tools();
    ASSERT_TRUE(tools);
    QTest::mouseClick(tools->newFolderButton(), Qt::LeftButton);
    EXPECT_EQ(page.host.calls.last(), "newFolder One");
    // The spaces reach the host untrimmed, though a listing treats them as no filter.
    QTest::keyClicks(tools->filterField(), "  ");
    EXPECT_EQ(page.host.filterText, "  ") << "the filter keeps what was typed";
    QTest::keyClick(tools->filterField(), Qt::Key_Escape);
    EXPECT_EQ(page.host.filterText, "");
    // The first Escape cleared the text. This one finds the field empty and must still be handled
    // there, which the repeated filter call shows.
    QTest::keyClick(tools->filterField(), Qt::Key_Escape);
    EXPECT_EQ(page.host.calls.last(), "filter []") << "Escape in an empty filter is taken too";
    // Return stays in the field: the window's keys never see it.
    bool reachedPage = false;
    // Qt passes a key press the field doesn't accept on to its parents, so a filter on the view
    // sees the keys that climb. It returns false to watch without swallowing them.
    struct Watch : QObject {
        bool* reached;
        explicit Watch(bool* r) : reached(r) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) *reached = true;
            return false;
        }
    } watch(&reachedPage);
    view.installEventFilter(&watch);
    QTest::keyClick(tools->filterField(), Qt::Key_Return);
    EXPECT_FALSE(reachedPage);
    // The watcher is taken off before the rest of the test, so later events no longer reach it.
    view.removeEventFilter(&watch);

    EXPECT_EQ(tools->sortButton()->accessibleName(), "Sort by Last opened");
    // The caller owns the menu, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(tools->sortMenu());
    ASSERT_EQ(menu->actions().size(), 4);
    // Item 0 is the current order, last opened, and item 2 is title.
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    page.host.calls.clear();
    menu->actions()[0]->trigger();
    EXPECT_TRUE(page.host.calls.isEmpty()) << "the current order's item changes nothing";
    menu->actions()[2]->trigger();
    EXPECT_EQ(page.host.calls, QStringList{"sort title"});
    EXPECT_EQ(tools->sortButton()->accessibleName(), "Sort by Title");
}

TEST(ProjectPageView, AClickOnTheBareColumnLetsTheChoiceGo) {
    Page page;
    page.host.addDocument("Essay", page.alpha.id);
    page.host.reload();
    ProjectPageView& view = page.show();
    auto* rows = new QWidget;
    // A fixed 120 pixels keeps the rows short, which leaves bare column at the height clicked
    // below.
    rows->setFixedHeight(120);
    auto* bar = new QWidget;
    view.setRowsView(rows);
    view.setChoiceBar(bar);
    page.host.choose(true);
    // The tools and the choice bar trade places over time, so the event loop runs for 400 ms
    // before visibility is checked.
    QTest::qWait(400);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(view.tools()->isVisible());
    page.host.calls.clear();
    // The point is in the coordinates of the view's inner widget, below the rows, so the click
    // lands on no row.
    QTest::mouseClick(view.widget(), Qt::LeftButton, {}, QPoint(500, 650));
    EXPECT_EQ(page.host.calls, QStringList{"clearChoice"});
    QTest::qWait(400);
    EXPECT_TRUE(view.tools()->isVisible());
    EXPECT_FALSE(bar->isVisible());
    // Once the tools are back, the rows must begin at least rowsAbove below the strip that holds
    // them, or they would sit underneath it.
    EXPECT_GE(rows->y(), view.tools()->parentWidget()->geometry().bottom() + ProjectPageView::rowsAbove);
}

TEST(ProjectPageView, TheVeilNamesTheFolderOnAFoldersPageAndTheProjectOtherwise) {
    Page page;
    // The heading is set when the page is built, so it can be read while the veil is still hidden.
    EXPECT_EQ(page.show(page.two.id).veil()->heading(), "Add to Two");
    EXPECT_EQ(page.show().veil()->heading(), "Add to Alpha");
    EXPECT_FALSE(page.view->veil()->isVisible());
}

} // namespace

namespace {

// The page with its real rows: a folder renamed on the page is edited over its row.
TEST(ProjectPageView, AFolderRenamedOnThePageIsEditedOverItsRow) {
    test::LibraryPageHost host;
    const Project alpha = host.store->createProject("Alpha", 0, test::someDay);
    const ProjectFolder essays = host.store->createFolder("Essays", alpha.id, std::nullopt, test::someDay);
    host.reload();
    host.show(alpha.id, std::nullopt);
    ProjectPageView view(host, alpha.id, std::nullopt);
    auto* rows = new PageRowsView(host);
    // The second argument tells the view where a folder's title lies, which is how it places the
    // name field. The lambda keeps the raw pointer, so rows must live as long as the view may call
    // it.
    view.setRowsView(rows, [rows](const QUuid& id) { return rows->titleRect(id); });
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.folderNameField());

    // Starts the renaming through the host, without a click. The folder is not the one the page
    // shows, so its row gets the field and the head keeps its title.
    host.renameOnPage(host.project("Alpha"), essays);
    PageNameField* field = view.folderNameField();
    ASSERT_TRUE(field);
    EXPECT_FALSE(view.head()->nameField()) << "the title stays: it is the folder's row that is renamed";
    // The field is a child of the rows, so its geometry is in their coordinates and can be
    // compared with rows->rect().
    EXPECT_EQ(field->parentWidget(), rows);
    EXPECT_TRUE(rows->rect().contains(field->geometry().center()));
    EXPECT_EQ(field->editor()->text(), "Essays");
    // Drops the entry made by renameOnPage, so the list below holds only what ending the edit
    // causes.
    host.calls.clear();
    QTest::keyClick(field->editor(), Qt::Key_Return);
    // Delivers the field's deferred deletion; an ending sent a second time on removal would make
    // the list longer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.calls, QStringList{"endRenaming 1 Essays"});
    EXPECT_FALSE(view.folderNameField());
}

} // namespace
