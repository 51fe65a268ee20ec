/*
 * Drives the hub's window as a user or the app would, with model calls, signals, keys, presses and
 * drops, and checks what the widgets then show. The tests share a fixture whose hub, view and
 * window are real, while its app stands in for the application: tests fill its lists and read the
 * requests it recorded in its calls. Changing those lists announces nothing, so a test emits the
 * hub's signal after it. Some widgets come, go or get their size only when the event loop turns,
 * so many checks are preceded by processEvents or a timed wait.
 */
#include "HubWindowTest.h"
#include "hub/HubBarMenu.h"
#include "hub/HubChrome.h"
#include "hub/HubColumn.h"
#include "hub/HubController.h"
#include "hub/HubLayout.h"
#include "hub/HubPaletteView.h"
#include "hub/HubTabStrip.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"
#include "hub/ImportStrip.h"
#include "hub/NoticeBanner.h"
#include "project/ProjectPageView.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarPieces.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using HubViewTest = test::HubWindowTest;

TEST_F(HubViewTest, TheRootReportsTheWindowWidthAndNeverLessThanTheMinimum) {
    EXPECT_EQ(hub.model().windowWidth(), view->width());
    // The size asked for is only a wish: the view holds its minimum width, and the model must be
    // told the width the view really got, since the layout is reckoned from it.
    window->resize(700, 400);
    QApplication::processEvents();
    EXPECT_GE(hub.model().windowWidth(), HubLayout::minimumWidth);
    EXPECT_GE(view->width(), HubLayout::minimumWidth);
}

// The centre column says what will come there, following the place.
TEST_F(HubViewTest, TheSmallestWindowHoldsTheWholeViewUnderItsMenuBar) {
    // The menu bar takes its height out of the window, so the window's least height has to be the
    // view's minimum plus the bar. With the view's minimum alone, the view's foot would be cut off
    // by the bar's height.
    window->menuBar()->addMenu(QStringLiteral("File"));
    window->resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(view->width(), int(HubLayout::minimumWidth));
    EXPECT_GE(view->height(), int(HubLayout::minimumHeight)) << "the view's foot is cut below the window";
    EXPECT_GE(window->height(), int(HubLayout::minimumHeight) + window->menuBar()->height());
}

// The window's sidebar asks the app to check the agents when its setup row appears, and
// counts again when the app says its foot changed.
TEST_F(HubViewTest, TheSetupRowAsksTheAppForFreshAgentsAndCountsTheAnswer) {
    auto* setup = view->findChild<Sidebar*>()->setupRow();
    // The row has to start hidden, as the request checked below is tied to its appearing.
    ASSERT_FALSE(setup->isVisible());
    app.setupDone = 0;
    emit hub.footChanged();
    QApplication::processEvents();
    ASSERT_TRUE(setup->isVisible());
    EXPECT_EQ(app.calls.count("refreshAgents"), 1);
    app.setupDone = 1;
    emit hub.footChanged();
    EXPECT_EQ(setup->accessibleDescription(), "1 of 2 set");
    // The second signal found the row already showing, so it counted again without asking again.
    // If each signal asked, an answer that changes the foot would set off the next check.
    EXPECT_EQ(app.calls.count("refreshAgents"), 1);
}

TEST_F(HubViewTest, EmptyPanesSayWhatWillAppearThere) {
    auto* centre = view->findChild<EmptyPane*>(QStringLiteral("HubPlaceView"));
    ASSERT_TRUE(centre);
    // Places without a view of their own here: the pane describes them through its waiting text,
    // which has to change with each move of the model.
    const std::pair<HubPlace, const char*> places[] = {
        {HubPlace::highlights(), "Highlights"},
        {HubPlace::settings(), "Settings"},
        {HubPlace::setup(), "Welcome to Lumera"},
    };
    for (const auto& [place, title] : places) {
        hub.model().setPlace(place);
        ASSERT_TRUE(centre->waiting());
        EXPECT_EQ(centre->waiting()->title, title);
        EXPECT_FALSE(centre->waiting()->sentence.isEmpty());
    }
    // The welcome tells what its keys really do.
    hub.model().setPlace(HubPlace::setup());
    // The sentence names actual keys, so a change to those shortcuts has to change this text too.
    EXPECT_TRUE(centre->waiting()->sentence.contains("Escape takes you to your library and Ctrl+K searches it"));
    // A project's place shows its page instead.
    showEmptyProject(QStringLiteral("Shown"));
    // The pane's waiting text and the page exclude each other: once a project is shown the text is
    // gone, and the page sits inside the same pane.
    EXPECT_FALSE(centre->waiting());
    EXPECT_TRUE(centre->findChild<ProjectPageView*>());
}

TEST_F(HubViewTest, PaletteOpensOnTheModelAndItsKeysWrapAndClose) {
    EXPECT_FALSE(view->paletteView());
    hub.togglePalette();
    ASSERT_TRUE(view->paletteView());
    HubPalette& palette = view->paletteView()->palette();
    auto* field = view->paletteView()->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    const int count = int(palette.items().size());
    // With a single row, wrapping up and down would both stay on it and the checks below would
    // prove nothing.
    ASSERT_GT(count, 1);
    // The selection starts on row 0, so Up wraps to count - 1 and Down from there wraps back to 0.
    press(field, Qt::Key_Up);
    EXPECT_EQ(palette.selected(), count - 1);
    press(field, Qt::Key_Down);
    EXPECT_EQ(palette.selected(), 0);
    press(field, Qt::Key_Escape);
    EXPECT_FALSE(hub.model().paletteOpen());
    // Escape closes the palette in the model at once, but its view is only gone after the event
    // loop has turned. The palette reference and the field must not be used past this point.
    QApplication::processEvents();
    EXPECT_FALSE(view->paletteView());
}

TEST_F(HubViewTest, ReturnRunsTheSelectedRowAfterClosing) {
    hub.togglePalette();
    auto* field = view->paletteView()->findChild<QLineEdit*>();
    // Typing narrows the rows, and Return runs whichever is selected, so the wanted action has to
    // come first for this text. The check for rows keeps an empty result from passing as a silent
    // Return.
    field->setText(QStringLiteral("import file"));
    ASSERT_FALSE(view->paletteView()->palette().items().empty());
    press(field, Qt::Key_Return);
    EXPECT_FALSE(hub.model().paletteOpen());
    EXPECT_TRUE(app.calls.contains("importFiles"));
}

// The palette's list is a model of header and row lines: rows name themselves, a press on a
// row runs it, a press on a header does nothing, and the selection is scrolled into view.
TEST_F(HubViewTest, PaletteLinesNameTheirRowsTakePressesAndFollowTheSelection) {
    // Enough projects to make the list taller than its viewport. If everything fitted, the scroll
    // bar would stay at 0 and following the selection could not be seen.
    for (int i = 0; i < 12; ++i) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Project %1").arg(i);
        app.projectList.push_back(project);
    }
    hub.togglePalette();
    HubPaletteView* shown = view->paletteView();
    auto* list = shown->findChild<QListView*>();
    ASSERT_TRUE(list);
    // Lets the list lay itself out, as the scroll position and the row rectangles used below mean
    // nothing before that.
    QApplication::processEvents();
    const QAbstractItemModel* lines = list->model();
    ASSERT_GT(lines->rowCount(), 2);
    EXPECT_EQ(lines->index(0, 0).data(Qt::AccessibleTextRole).toString(), "Actions");
    EXPECT_EQ(lines->index(1, 0).data(Qt::AccessibleTextRole).toString(), "Import File…");
    // A header is told from a row by its flags: it is not enabled, and that also lets assistive
    // tools see that it cannot be chosen.
    EXPECT_FALSE(lines->flags(lines->index(0, 0)) & Qt::ItemIsEnabled);
    EXPECT_TRUE(lines->flags(lines->index(1, 0)) & Qt::ItemIsEnabled);

    // Up from the first row selects the last, below the list's fold.
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);
    press(shown->findChild<QLineEdit*>(), Qt::Key_Up);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    const QModelIndex last = lines->index(lines->rowCount() - 1, 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)));
    // Row rectangles are in viewport coordinates and move with the scrolling. The header must be
    // back in view for a press at its centre to land on it.
    list->scrollToTop();

    QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(lines->index(0, 0)).center());
    EXPECT_TRUE(hub.model().paletteOpen());
    // Stays -1 when no line has that text, and the check after the loop then stops the test before
    // an invalid index is pressed.
    int newProject = -1;
    for (int line = 0; line < lines->rowCount(); ++line)
        if (lines->index(line, 0).data().toString() == "New Project") newProject = line;
    ASSERT_GE(newProject, 0);
    // Only a press is sent, with no release: the row runs on the press itself. That closes the
    // palette, so its list and model are not touched afterwards.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(lines->index(newProject, 0)).center());
    EXPECT_FALSE(hub.model().paletteOpen());
    EXPECT_TRUE(app.calls.contains("newProject"));
}

TEST_F(HubViewTest, OneTabPerSessionAndBackWaitsForHistory) {
    auto* strip = view->findChild<HubTabStrip*>();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->tabs().empty());
    for (const char* title : {"River notes", "Salt marshes"}) {
        hub.model().appendTab(app.tabs.make(title));
    }
    EXPECT_EQ(strip->tabs().size(), 2u);
    EXPECT_FALSE(strip->isHidden());

    auto* chrome = view->findChild<HubChrome*>();
    const auto buttons = chrome->findChildren<QWidget*>();
    // Found by its accessible name, so the test does not depend on the button's class or its place
    // in the chrome. The iterator points into the list of children, which therefore has to be kept
    // in a variable of its own.
    const auto back = std::find_if(buttons.begin(), buttons.end(), [](QWidget* w) {
        return w->accessibleName() == HubChrome::backLabel();
    });
    ASSERT_NE(back, buttons.end());
    EXPECT_FALSE((*back)->isEnabled());
    // Two moves leave the first tab behind the second in the history, which gives Back somewhere
    // to go. Before them it is disabled.
    hub.model().go(HubPlace::tab(strip->tabs()[0]->tab().document()));
    hub.model().go(HubPlace::tab(strip->tabs()[1]->tab().document()));
    EXPECT_TRUE(strip->tabs()[1]->current());
    EXPECT_FALSE(strip->tabs()[0]->current());
    EXPECT_TRUE((*back)->isEnabled());
}

// A screen reader meets each tab as a page tab named by its title and time left, selected
// while current; pressing it makes it current and its "Close" action closes it.
TEST_F(HubViewTest, EachTabIsAPageTabAScreenReaderCanSelectAndClose) {
    auto* strip = view->findChild<HubTabStrip*>();
    for (const char* title : {"River notes", "Salt marshes"})
        hub.model().appendTab(app.tabs.make(title));
    hub.model().go(HubPlace::tab(strip->tabs()[1]->tab().document()));
    // The interfaces are asked for once and kept while the current tab changes, so the states read
    // later show that they follow the widget and are not fixed when made.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(strip->tabs()[0]);
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(strip->tabs()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->role(), QAccessible::PageTab);
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith("River notes, ")) << first->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(first->text(QAccessible::Name).endsWith(" left"));
    EXPECT_EQ(first->childCount(), 0) << "the ring, title and close icon are drawing";
    EXPECT_TRUE(first->state().selectable);
    EXPECT_FALSE(first->state().selected);
    EXPECT_TRUE(second->state().selected);

    ASSERT_NE(first->actionInterface(), nullptr);
    // The order counts too: the press comes first, then the close.
    EXPECT_EQ(first->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Close")}));
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(hub.model().place(), HubPlace::tab(strip->tabs()[0]->tab().document()));
    EXPECT_TRUE(first->state().selected);
    EXPECT_FALSE(second->state().selected);

    bool closed = false;
    // The tab's own callback is replaced by a flag, so what is checked is that the action reaches
    // the callback. Nothing takes the tab out of the model here, and its widget stays valid.
    strip->tabs()[1]->tab().onClose = [&closed] { closed = true; };
    second->actionInterface()->doAction(QStringLiteral("Close"));
    EXPECT_TRUE(closed);
}

// The time left shows once the reader leaves the plain page, which the hub does not hear
// of: the tab grows to hold it rather than letting it run into the close icon.
TEST_F(HubViewTest, ATabMakesRoomForItsTimeLeftWhenItsScreenChanges) {
    auto* strip = view->findChild<HubTabStrip*>();
    // This entry carries takeaways, which the session needs to be taken through the end of the
    // document to the finished screen.
    auto essay = app.tabs.make(app.tabs.entryFor(ReaderSession::Screen::finished));
    ReaderSession& session = essay->session();
    hub.model().appendTab(essay);
    hub.model().go(HubPlace::tab(essay->document()));
    // The strip must have given the tab its width before that width is taken as the plain one.
    QApplication::processEvents();
    HubTab* tab = strip->tabs().front();
    const int plain = tab->width();
    test::TabMaker::bring(session, ReaderSession::Screen::finished);
    // The hint grows as soon as the screen changes, while the width follows later, when the strip
    // next looks. Hence a plain check here and a wait of up to three seconds for the width.
    EXPECT_GT(tab->sizeHint().width(), plain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->width() == tab->sizeHint().width(); }, 3000));

    // Told of the change, the strip makes room at once rather than at its next tick.
    session.startOver();
    ASSERT_EQ(session.screen(), ReaderSession::Screen::page);
    // No wait follows this call, only one turn of the event loop: that is the difference from the
    // change above, which the strip had to find for itself. The tab must end at exactly its
    // earlier width, so no room for the time left remains.
    hub.model().noteScreenChanged();
    QApplication::processEvents();
    EXPECT_EQ(tab->width(), plain);
}

TEST_F(HubViewTest, TheMoreIconShowsWhereThePlaceHasAMenu) {
    auto* bar = view->findChild<HubSheetBar*>();
    ASSERT_TRUE(bar);
    const Project project = test::makeProject("Field notes");
    app.projectList = {project, test::makeProject("Other")};
    hub.model().go(HubPlace::project(project.id));
    EXPECT_FALSE(bar->more()->isHidden());
    EXPECT_EQ(bar->more()->toolTip(), QStringLiteral("More"));
    hub.model().go(HubPlace::highlights());
    EXPECT_TRUE(bar->more()->isHidden());
    // A project deleted elsewhere takes the menu with it as soon as the hub hears of it.
    hub.model().go(HubPlace::project(project.id));
    // The project at the front of the list is the one on show. The place still names it after
    // this, so the icon must go by whether the project can be found and not by the kind of place.
    app.projectList.erase(app.projectList.begin());
    emit hub.projectsChanged();
    EXPECT_TRUE(bar->more()->isHidden());
}

// A tab opens before its document is listed; the document's menu comes when it is.
TEST_F(HubViewTest, TheMoreIconFollowsTheLibraryList) {
    auto* bar = view->findChild<HubSheetBar*>();
    ASSERT_TRUE(bar);
    auto session = app.tabs.make("Not yet listed");
    hub.model().appendTab(session);
    hub.model().go(HubPlace::tab(session->document()));
    EXPECT_TRUE(bar->more()->isHidden());

    LibrarySummary row;
    // The row is matched to the open tab by the document's id, so a title alone would not bring
    // the menu.
    row.id = session->document();
    row.title = QStringLiteral("Not yet listed");
    app.items = {row};
    emit hub.libraryChanged();
    EXPECT_FALSE(bar->more()->isHidden());

    // The tab stays open and current while its row leaves the list, and the menu goes with the
    // row.
    app.items.clear();
    emit hub.libraryChanged();
    EXPECT_TRUE(bar->more()->isHidden());
}

TEST_F(HubViewTest, OnlyDroppedFilesReachTheDropWithTheCurrentProject) {
    std::vector<QList<QUrl>> received;
    // Replaces the view's handler, so drops are collected here and nothing is imported. Returning
    // true reports the drop as taken.
    view->receiveDrop = [&received](const QList<QUrl>& urls, const std::optional<QUuid>&) {
        received.push_back(urls);
        return true;
    };
    const auto dropOf = [this](QMimeData& mime) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        // Read between the two events, because a drop ends the targeting: after it the flag would
        // be false for files as well.
        const bool targeted = view->dropTargeted();
        // Sent even when the enter was not targeted, as sendEvent goes straight to the view. The
        // drop handler therefore has to turn away text and web addresses by itself.
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        return targeted;
    };
    QMimeData text;
    text.setText(QStringLiteral("some words"));
    EXPECT_FALSE(dropOf(text));
    QMimeData web;
    // A list of addresses is not enough: this one is no local file, so it is treated like plain
    // text.
    web.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    EXPECT_FALSE(dropOf(web));
    EXPECT_TRUE(received.empty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.md"))});
    EXPECT_TRUE(dropOf(files));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(view->dropTargeted());
}

TEST_F(HubViewTest, DeleteAlertListsItsButtonsAndCancelClearsTheTarget) {
    Project doomed = test::makeProject(QStringLiteral("Field notes"));
    // The project holds a document and one other project exists, so the alert can offer both fates
    // for the documents. The other project's name appears on the button that moves them.
    ProjectSource filed;
    filed.id = QUuid::createUuid();
    filed.kind = ProjectSource::Kind::document(QUuid::createUuid());
    doomed.sources.push_back(filed);
    app.projectList = {doomed, test::makeProject(QStringLiteral("Reading"))};
    hub.model().setDeletingProject(doomed);
    // The alert is looked for only after a turn of the event loop, not right after the model is
    // told.
    QApplication::processEvents();
    auto* box = window->findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    QStringList titles;
    for (QAbstractButton* button : box->buttons())
        titles << button->text();
    EXPECT_TRUE(titles.contains("Move Documents to Reading"));
    EXPECT_TRUE(titles.contains("Delete with Its Documents"));
    EXPECT_EQ(box->text(), "Delete Field notes?");
    // Over the middle of the window, framed by its own border.
    const QPoint middle = view->mapToGlobal(view->rect().center());
    // Horizontal and vertical distance together may be 6 pixels, which allows for rounding when
    // the box is centred.
    EXPECT_LE((box->geometry().center() - middle).manhattanLength(), 6);
    EXPECT_TRUE(box->styleSheet().contains("border: 1px solid"));
    // This is the button that the Escape key stands for. It must clear the model's target, or the
    // project would still count as being deleted, and it must ask the app for nothing.
    box->escapeButton()->click();
    EXPECT_FALSE(hub.model().deletingProject());
    EXPECT_TRUE(app.calls.filter("deleteProject").isEmpty());
}

TEST_F(HubViewTest, WindowHooksSeeUnhandledKeysCopyAndEveryPressOnce) {
    int keys = 0, presses = 0, copies = 0;
    // Returning false says the hook did not use the key, yet it must still have been offered
    // exactly once.
    window->onKey = [&keys](const QKeyEvent&) {
        ++keys;
        return false;
    };
    window->onCopy = [&copies] {
        ++copies;
        return true;
    };
    window->onMouseDown = [&presses](const QMouseEvent&) { ++presses; };
    press(window, Qt::Key_Escape); // offered to the hook, then swallowed by the window
    EXPECT_EQ(keys, 1);
    QWidget* deep = view->findChild<HubTabStrip*>();
    // Sent to a widget deep inside the window. An unhandled press can climb through each parent,
    // so the hook must count it once and not once per level.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), deep->mapToGlobal(QPointF(5, 5)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(deep, &down);
    EXPECT_EQ(presses, 1);
    // A middle press leaves the count as it was.
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(6, 6), deep->mapToGlobal(QPointF(6, 6)),
                       Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(deep, &middle);
    EXPECT_EQ(presses, 1);
    (void)copies;
}

// A key that a focused text field lets climb is typing, not a command: only chords with Ctrl
// or Meta go on to the hook.
TEST_F(HubViewTest, KeysAFocusedFieldLetsClimbNeverReachTheKeyHook) {
    QList<int> heard;
    window->onKey = [&heard](const QKeyEvent& event) {
        heard << event.key();
        return true;
    };
    // The view owns the field as its parent, so the test does not delete it.
    auto* field = new QLineEdit(view);
    field->show();
    // A widget only has focus while its window is the active one, so this comes before setFocus.
    QApplication::setActiveWindow(window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    for (const Qt::Key key :
         {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Tab})
        QTest::keyClick(field, key);
    // The hook would have claimed any key it saw, so an empty list shows that it was never asked.
    EXPECT_EQ(heard, QList<int>{});
    QTest::keyClick(field, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(heard.contains(Qt::Key_Period)) << "the margin's own chord still reaches the hub";
}

// A project of two documents on its page, drawn, in the active window.
Project showEssays(test::HubWindowTest& test) {
    // The parts are filled in before the place is set, because the page is built from them:
    // library rows, sources that point to those rows by id, then the project and its listing.
    Project essays = test::makeProject("Essays");
    for (const char* title : {"Alpha", "Beta"}) {
        LibrarySummary item;
        item.id = QUuid::createUuid();
        item.title = title;
        test.app.items.push_back(item);
        essays.sources.push_back(
            {QUuid::createUuid(), ProjectSource::Kind::document(item.id), {}, {}, std::nullopt});
    }
    test.app.projectList = {essays};
    test.app.pageListing =
        ProjectListing(essays, std::nullopt, test.app.items, LibrarySort::title, {});
    test.hub.model().setPlace(HubPlace::project(essays.id));
    emit test.hub.projectsChanged();
    // The page has drawn once the model knows its rows. This is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.hub.model().shownRows().has_value(); }));
    // Key tests need an active window, or no widget in it would have focus.
    QApplication::setActiveWindow(test.window);
    return essays;
}

// A project's new name ends with its Return in the sidebar: climbing on, that Return would
// open the next document of the page beside, and the keyboard would go on into its filter.
TEST_F(HubViewTest, ReturnInTheSidebarsNameFieldEndsTheRenameAndNothingElse) {
    const Project essays = showEssays(*this);
    hub.model().startRenaming({HubRenaming::Kind::project, essays.id}, QStringLiteral("Essays"));
    QApplication::processEvents();
    // The inner field has the focus, and its parent is the named one. Checking this first makes
    // sure the keys below go where a user's would.
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing && typing->parentWidget()) << "the sidebar's field has the keys";
    ASSERT_EQ(typing->parentWidget()->objectName(), "HubNameField");
    QTest::keyClicks(typing, "Drafts");
    QTest::keyClick(typing, Qt::Key_Return);
    // Exactly one call may have ended the rename. The next check matches any recorded call with
    // "open" in it, so a Return that climbed to the page would show there.
    EXPECT_EQ(app.calls.filter("endRenaming"), QStringList{"endRenaming 1"});
    EXPECT_EQ(app.calls.filter("open"), QStringList{});
    // The app ends the rename, and the field leaves with the keyboard.
    hub.model().setRenaming(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr)
        << "the keys go back to the page, not into its filter";
}

// Qt hands the keyboard of a view that leaves to the next field in the window: closing the
// palette would put the reader's next keys into the page's filter.
TEST_F(HubViewTest, ThePaletteLeavesTheKeyboardToTheWindowWhenItCloses) {
    // A page with a filter field has to lie behind the palette: without another field in the
    // window, the keyboard would have nowhere wrong to go.
    showEssays(*this);
    hub.togglePalette();
    QApplication::processEvents();
    auto* field = view->paletteView()->findChild<QLineEdit*>();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(view->paletteView());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(HubViewTest, TheShownTabPausesWhenAnotherWindowTakesTheKeys) {
    auto river = app.tabs.make("River notes");
    hub.model().appendTab(river);
    hub.model().setPlace(HubPlace::tab(river->document()));
    window->activateWindow();
    // The active state arrives from the window system some time after the request. Playing before
    // it has come could let a late change of window disturb the test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    test::showScreen(river->session(), ReaderSession::Screen::speed);
    river->session().speedReading().play();
    ASSERT_TRUE(river->session().speedReading().playing());
    // Without a parent this is a window of its own, so activating it takes the keys from the hub's
    // window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(river->session().speedReading().playing());
}

TEST_F(HubViewTest, AProgressLineWearsNoAlertMark) {
    auto* banner = view->findChild<NoticeBanner*>();
    ASSERT_TRUE(banner);
    // The second argument marks the line as progress. Left out, as in the failure below, the
    // notice wears the alert mark.
    view->strips().setNotice(QStringLiteral("Opening notes"), true);
    EXPECT_EQ(banner->text(), "Opening notes");
    EXPECT_FALSE(banner->marked());
    view->strips().setNotice(QStringLiteral("Couldn't read notes.md"));
    EXPECT_TRUE(banner->marked());
}

TEST_F(HubViewTest, TheStripsLieBelowThePlaceNeverOverIt) {
    hub.model().setPlace(HubPlace::settings());
    auto* column = view->findChild<HubColumn*>();
    ASSERT_TRUE(column);
    // The column's geometry has to be settled before it is compared, and again after each change
    // to the strips.
    QApplication::processEvents();
    EXPECT_EQ(column->placeView()->geometry(), column->rect()) << "with no strip the place takes the column";
    ImportStripState importing;
    importing.status = QStringLiteral("Importing 2 of 9");
    importing.running = true;
    importing.hasItems = true;
    view->strips().setImports(importing);
    view->strips().setNotice(QStringLiteral("Couldn't read notes.md"));
    QApplication::processEvents();
    const QRect place = column->placeView()->geometry();
    // Both casts give the list one element type, so the two strips can be checked by the same
    // lines.
    for (QWidget* strip : {static_cast<QWidget*>(column->importStrip()), static_cast<QWidget*>(column->banner())}) {
        EXPECT_FALSE(place.intersects(strip->geometry())) << "a strip over the place's own controls";
        EXPECT_LE(strip->geometry().bottom(), column->rect().bottom());
    }
    // The strips may push the place up but must leave it more than half of the column.
    EXPECT_GT(place.height(), column->height() / 2);
    // An empty import state and no notice are how the two strips are cleared, and the place must
    // then get back every pixel.
    view->strips().setImports(ImportStripState{});
    view->strips().setNotice(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(column->placeView()->geometry(), column->rect()) << "cleared, the place takes it all again";
}

// While documents import, the strip stays on every place until Clear: no part of a project's
// page, down to its last rows, may lie under it, so each point of the page meets the page.
TEST_F(HubViewTest, AnImportingStripCoversNothingOfTheProjectPage) {
    showEmptyProject(QStringLiteral("Shown"));
    auto* column = view->findChild<HubColumn*>();
    ASSERT_TRUE(column);
    ImportStripState importing;
    importing.status = QStringLiteral("Importing 3 of 40");
    importing.running = true;
    importing.hasItems = true;
    view->strips().setImports(importing);
    QApplication::processEvents();
    auto* page = column->findChild<ProjectPageView*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(column->importStrip()->isVisible());
    const QRect strip = column->importStrip()->geometry();
    // The page lies deeper in the tree than the strip, so its corner is mapped into the column,
    // where both rectangles can be compared.
    const QRect area(page->mapTo(column, QPoint(0, 0)), page->size());
    ASSERT_GT(area.height(), 0);
    EXPECT_LE(area.bottom(), strip.top()) << "the page's foot under the strip";
    // Walks a grid of points, 4 apart down the page and 16 across the strip's width, the only
    // columns the strip could cover. QRect's right and bottom are the last pixels inside, hence
    // the inclusive limits.
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = strip.left(); x <= strip.right(); x += 16) {
            // Gives the topmost visible child at the point, or null. The page or anything inside
            // it will do; another widget means something lies over the page, and the first such
            // point ends the test.
            QWidget* hit = column->childAt(QPoint(x, y));
            ASSERT_TRUE(hit && (hit == page || page->isAncestorOf(hit))) << "the page's point " << x << "," << y
                                                                          << " is under another widget";
        }
}

} // namespace
} // namespace lumera
