/*
 * Checks what the hub's menus offer in each state and what their items do when triggered. A test
 * puts projects and library rows into the fixture's fake app, moves the hub model to a place where
 * that matters, and has a menu builder fill a HubMenu. It reads the menu back as plain strings and
 * triggers items found by their text. Effects show in two places: app.calls lists requests to the
 * app in order, and the hub model holds questions and renames that wait for the reader. The menu
 * bar tests at the end draw real widgets and switch the shared theme.
 */
#include "FakeApp.h"
#include "HubTestSupport.h"
#include "hub/HubBarMenu.h"
#include "hub/HubChrome.h"
#include "hub/HubController.h"
#include "hub/HubMenus.h"

#include "style/Appearance.h"
#include "style/Palette.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;

namespace {

// A menu as the reader reads it: titles, "-" for a divider, a submenu's title with "›".
QStringList entries(const QMenu& menu) {
    QStringList out;
    // Separators are actions too, so they are sorted out before any text is read. An item with a
    // submenu keeps its own text and gains the mark, so "Move To" reads as "Move To ›".
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << action->text() + QStringLiteral(" ›");
        else
            out << action->text();
    }
    return out;
}

// Compares the whole text and returns the first match, or null when there is none; tests use that
// null to show that an item is not offered. A key after a tab is part of the text, so "Close Tab"
// does not find "Close Tab\tCtrl+W".
QAction* find(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text || action->text() == text + QStringLiteral(" ›")) return action;
    return nullptr;
}

// Null has two meanings here: no item has this title, or the item has no menu below it. Callers
// that go on to use the result assert it first where either could happen.
QMenu* submenu(const QMenu& menu, const QString& title) {
    QAction* action = find(menu, title);
    return action ? action->menu() : nullptr;
}

// Each call makes a new id, so two rows with the same title are still different documents. The
// finished and read dates stay unset unless a test sets them.
LibrarySummary summaryOf(const QString& title, int position = 0) {
    LibrarySummary row;
    row.id = QUuid::createUuid();
    row.title = title;
    row.position = position;
    return row;
}

// The folder goes into the project as a copy, so changing the returned one later does not reach
// the project. Projects are copied again into app.projectList, which is why tests add all folders
// before they fill that list.
ProjectFolder folderIn(Project& project, const QString& name,
                       const std::optional<QUuid>& parent = std::nullopt) {
    ProjectFolder folder{QUuid::createUuid(), name, parent, Date{}};
    project.folders.push_back(folder);
    return folder;
}

// Without a folder the document sits at the top of the project, which is the place "Move To" then
// checks for it.
void fileDocument(Project& project, const QUuid& document,
                  const std::optional<QUuid>& folder = std::nullopt) {
    project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(document), {},
                               Date{}, folder});
}

// The page gets an id of its own, apart from its document's id. The movePage calls name pages by
// this id, while library rows are matched by the document's.
ProjectPage filePage(Project& project, const QUuid& document,
                     const std::optional<QUuid>& parent = std::nullopt) {
    ProjectPage page{QUuid::createUuid(), document, parent, Date{}, std::nullopt};
    project.pages.push_back(page);
    return page;
}

// A new fixture is built for each test, so menu starts empty. Tests that fill more than one menu
// make further HubMenu objects, so that entries() reads the result of one filling alone.
struct Menus : HubOnFakeApp {
    HubMenu menu;

    void fillDocument(const LibrarySummary& row) {
        HubDocumentMenu{row, hub.model(), hub}.fill(menu);
    }
};

TEST_F(Menus, TheDocumentMenuSaysWhereTheReaderIs) {
    struct Case {
        int position;
        bool finished;
        bool read;
        QString first;
        QString second;
    };
    // The last two rows share position 12 and differ only in being finished and read, so a
    // position above zero is not enough for "Resume".
    const std::vector<Case> cases{
        {0, false, false, "Open", "Mark as Read"},
        {12, false, false, "Resume", "Mark as Read"},
        {12, true, true, "Open", "Mark as Unread"},
    };
    for (const Case& c : cases) {
        HubMenu shown;
        LibrarySummary row = summaryOf("Essay", c.position);
        if (c.finished) row.finishedAt = Date{5};
        if (c.read) row.read.readAt = Date{6};
        HubDocumentMenu{row, hub.model(), hub}.fill(shown);
        const QStringList items = entries(shown);
        // Stops before the indexing below if the menu came out shorter than two items.
        ASSERT_GE(items.size(), 2);
        EXPECT_EQ(items[0], c.first);
        EXPECT_EQ(items[1], c.second);
    }
}

TEST_F(Menus, ADocumentOutsideEveryProjectHasNoPageItemsAndEndsDestructive) {
    const LibrarySummary row = summaryOf("Loose");
    fillDocument(row);
    EXPECT_EQ(entries(menu), (QStringList{"Open", "Mark as Read", "-", "Move To ›", "-", "Delete",
                                          "Forget Document…"}));
    EXPECT_TRUE(HubMenu::isDestructive(find(menu, "Delete")));
    EXPECT_TRUE(HubMenu::isDestructive(find(menu, "Forget Document…")));
    EXPECT_FALSE(HubMenu::isDestructive(find(menu, "Open")));
    // No projects: an empty Move To.
    EXPECT_TRUE(submenu(menu, "Move To")->actions().isEmpty());

    // The whole call list is compared afterwards, so each of these three triggers must record
    // exactly one call, in this order.
    find(menu, "Mark as Read")->trigger();
    find(menu, "Open")->trigger();
    find(menu, "Delete")->trigger();
    EXPECT_EQ(app.calls, (QStringList{"setRead " + row.id.toString() + " 1", "openSummary Loose",
                                      "deleteDocument " + row.id.toString()}));
}

TEST_F(Menus, MoveToChecksWhereTheDocumentIsAndMovesElsewhere) {
    const LibrarySummary row = summaryOf("Filed");
    // Home gets the document and no folders, Other gets two folders and no document. That gives
    // one project of each shape that "Move To" can show.
    Project home = makeProject("Home");
    fileDocument(home, row.id);
    Project other = makeProject("Other");
    const ProjectFolder notes = folderIn(other, "Notes");
    const ProjectFolder inner = folderIn(other, "Inner", notes.id);
    app.projectList = {home, other};
    fillDocument(row);

    QMenu* move = submenu(menu, "Move To");
    ASSERT_TRUE(move);
    // A project without folders is a plain item that moves straight to it. One with folders opens
    // a submenu, where its top needs an item of its own.
    EXPECT_EQ(entries(*move), (QStringList{"Home", "Other ›"}));
    QAction* here = find(*move, "Home");
    // The place the document is already in is checked and disabled, so it can be seen but not
    // chosen again.
    EXPECT_TRUE(here->isChecked());
    EXPECT_FALSE(here->isEnabled());
    QMenu* elsewhere = submenu(*move, "Other");
    EXPECT_EQ(entries(*elsewhere), (QStringList{"Top of Other", "-", "Notes", "Notes / Inner"}));
    EXPECT_FALSE(find(*elsewhere, "Top of Other")->isChecked());
    // A nested folder is listed by its path, but the recorded move names only the document, the
    // project and the innermost folder's id.
    find(*elsewhere, "Notes / Inner")->trigger();
    EXPECT_EQ(app.calls.back(), QStringLiteral("move %1 %2 %3")
                                    .arg(row.id.toString(), other.id.toString(), inner.id.toString()));
}

// Depth is added to the level of each candidate folder, and the sum may be at most three. A and D
// are at level 1, B at 2 and C at 3. With depth 1, B still fits (2 + 1 = 3) and C does not (3 + 1
// = 4); with depth 3 even A is too deep (1 + 3 = 4).
TEST(MoveMenu, OffersOnlyFoldersThatKeepWithinThreeLevels) {
    Project project = makeProject("P");
    const ProjectFolder a = folderIn(project, "A");
    const ProjectFolder b = folderIn(project, "B", a.id);
    folderIn(project, "C", b.id);
    const ProjectFolder d = folderIn(project, "D");
    struct Case {
        qint64 depth;
        QSet<QUuid> skip;
        QStringList paths;
    };
    const std::vector<Case> cases{
        {0, {}, {"A", "A / B", "A / B / C", "D"}},
        {1, {}, {"A", "A / B", "D"}},
        {2, {}, {"A", "D"}},
        {3, {}, {}},
        // A skipped folder hides everything below it too.
        {0, {a.id}, {"D"}},
        {0, {b.id, d.id}, {"A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QUuid, QString>> into;
        // Starting from no parent walks the project from its top level. Results are appended to
        // into as pairs of folder id and full path, each parent ahead of what lies below it.
        HubMoveMenu::collectFolders(std::nullopt, project, c.skip, c.depth, into);
        QStringList paths;
        for (const auto& [id, path] : into) paths << path;
        EXPECT_EQ(paths, c.paths) << "depth " << c.depth;
    }
}

TEST_F(Menus, PagesNestOneLevel) {
    Project project = makeProject("Research");
    const LibrarySummary top = summaryOf("Top page");
    const LibrarySummary resting = summaryOf("Resting page");
    const LibrarySummary lone = summaryOf("Lone page");
    // This document gets a page in the project but no row in app.items, so there is no title for
    // it. The menu then shows it as "Page".
    const QUuid missing = QUuid::createUuid();
    const ProjectPage topPage = filePage(project, top.id);
    const ProjectPage restingPage = filePage(project, resting.id, topPage.id);
    const ProjectPage lonePage = filePage(project, lone.id);
    const ProjectPage missingPage = filePage(project, missing);
    // Both lists are set only after every page is filed, because the fake app holds its own copy
    // of the project.
    app.projectList = {project};
    app.items = {top, resting, lone};

    // A page with a page under it is offered no parent.
    {
        HubMenu shown;
        HubDocumentMenu{top, hub.model(), hub}.fill(shown);
        // Nesting goes one level deep: since Resting page lies under it, moving this page below
        // another would make two. It is at the top already, so there is nothing to move out of
        // either.
        EXPECT_FALSE(find(shown, "Nest Under"));
        EXPECT_FALSE(find(shown, "Move Out of Page"));
    }
    // A resting page may leave, or move under another top-level page, its parent among them.
    {
        HubMenu shown;
        HubDocumentMenu{resting, hub.model(), hub}.fill(shown);
        QMenu* nest = submenu(shown, "Nest Under");
        ASSERT_TRUE(nest);
        // The resting page itself is left out of its own choices, while its present parent stays
        // among them.
        EXPECT_EQ(entries(*nest), (QStringList{"Top page", "Lone page", "Page"}));
        find(shown, "Move Out of Page")->trigger();
        // The dash at the end of the call stands for no parent, which puts the page at the top
        // level.
        EXPECT_EQ(app.calls.back(), "movePage " + restingPage.id.toString() + " -");
        // The untitled entry has to lead to the right page as well, so the call is checked for the
        // id of the page whose document has no row.
        find(*nest, "Page")->trigger();
        EXPECT_EQ(app.calls.back(),
                  "movePage " + restingPage.id.toString() + " " + missingPage.id.toString());
    }
    // A top-level page without pages under it may nest.
    {
        HubMenu shown;
        HubDocumentMenu{lone, hub.model(), hub}.fill(shown);
        EXPECT_TRUE(submenu(shown, "Nest Under"));
        EXPECT_FALSE(find(shown, "Move Out of Page"));
    }
    (void)lonePage;
}

TEST_F(Menus, CloseTabClosesEveryTabOfTheDocument) {
    // Both tabs are made from this one entry and so share a document id, which is what the menu
    // item closes by. The third tab has another document and must stay open.
    const LibraryEntry twice = app.tabs.entry("Twice");
    auto first = app.tabs.make(twice);
    auto second = app.tabs.make(twice);
    auto other = app.tabs.make("Other");
    hub.model().appendTab(first);
    hub.model().appendTab(other);
    hub.model().appendTab(second);
    LibrarySummary row = summaryOf("Twice");
    // summaryOf gave the row a fresh id that no tab has. Without this line the menu would belong
    // to a document that is not open.
    row.id = first->document();

    // Shown on another place, the item carries no key: the key closes the shown tab.
    hub.model().go(HubPlace::tab(other->document()));
    fillDocument(row);
    ASSERT_TRUE(find(menu, "Close Tab"));
    HubMenu onItsTab;
    // The key is decided when a menu is filled, so the model goes to the tab first and a second
    // menu is filled there. The first menu keeps the text without the key.
    hub.model().go(HubPlace::tab(row.id));
    HubDocumentMenu{row, hub.model(), hub}.fill(onItsTab);
    ASSERT_TRUE(find(onItsTab, "Close Tab\tCtrl+W"));

    // One trigger closes both tabs of the document, although a tab of another document was shown
    // when this menu was filled.
    find(menu, "Close Tab")->trigger();
    EXPECT_TRUE(first->session().isClosed());
    EXPECT_TRUE(second->session().isClosed());
    EXPECT_FALSE(other->session().isClosed());
}

TEST_F(Menus, ForgetAsksWithWhatGoesAlong) {
    const LibrarySummary row = summaryOf("Doomed");
    // These counts become the words of the question, with the plural chosen for each: 2 gives
    // "highlights" and 1 gives "note".
    app.counts = ForgetCounts{{}, 2, 1};
    fillDocument(row);
    find(menu, "Forget Document…")->trigger();
    EXPECT_EQ(hub.model().forgettingAlso(), QStringLiteral("2 highlights and 1 note"));
    // The document is held in an optional, so this has to stop the test before the next line reads
    // through it.
    ASSERT_TRUE(hub.model().forgettingDocument());
    EXPECT_EQ(hub.model().forgettingDocument()->id, row.id);
    EXPECT_TRUE(app.library == nullptr); // nothing forgotten by asking
    EXPECT_FALSE(app.calls.contains("forget Doomed"));
}

TEST_F(Menus, ForgetWithNothingAlongAsksWithoutWords) {
    const LibrarySummary row = summaryOf("Bare");
    // Words left from an earlier question are planted here, so the test shows that they are
    // cleared and not merely never set.
    hub.model().setForgettingAlso(QStringLiteral("from before"));
    app.counts = ForgetCounts{};
    fillDocument(row);
    find(menu, "Forget Document…")->trigger();
    EXPECT_EQ(hub.model().forgettingAlso(), std::nullopt);
    ASSERT_TRUE(hub.model().forgettingDocument());
}

TEST_F(Menus, ForgetThatCannotCountAsksNothing) {
    const LibrarySummary row = summaryOf("Unreadable");
    // An empty optional is how the fake app says that counting failed, which differs from a
    // ForgetCounts whose counts are all zero.
    app.counts.reset();
    fillDocument(row);
    find(menu, "Forget Document…")->trigger();
    // The failure is reported to the reader in place of the question, and the model is left with
    // neither a document nor words.
    EXPECT_EQ(app.calls.back(), QStringLiteral("reportNothingForgotten"));
    EXPECT_FALSE(hub.model().forgettingDocument());
    EXPECT_FALSE(hub.model().forgettingAlso());
}

TEST_F(Menus, OnItsPageAProjectOffersOnlyDeleteAndNeverTheLastProject) {
    const Project only = makeProject("Only");
    app.projectList = {only};
    // The last argument is true for the menu on the project's own page and false for the one in
    // the tree, which has more items.
    HubProjectMenu{only, hub.model(), hub, true}.fill(menu);
    EXPECT_EQ(entries(menu), QStringList{"Delete…"});
    // The item stays in the menu of the last project and is only disabled, so the menu is never
    // empty.
    EXPECT_FALSE(find(menu, "Delete…")->isEnabled());

    const Project second = makeProject("Second");
    // The second project joins the list before its menu is filled, and with two of them the same
    // item becomes enabled.
    app.projectList.push_back(second);
    HubMenu two;
    HubProjectMenu{second, hub.model(), hub, true}.fill(two);
    QAction* remove = find(two, "Delete…");
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(HubMenu::isDestructive(remove));
    remove->trigger();
    ASSERT_TRUE(hub.model().deletingProject());
    EXPECT_EQ(hub.model().deletingProject()->id, second.id);
    EXPECT_TRUE(app.calls.isEmpty()); // only the question is raised
}

TEST_F(Menus, InTheTreeAProjectAlsoMakesAddsAndRenames) {
    Project untitled = makeProject(Project::untitled);
    app.projectList = {untitled, makeProject("Other")};
    // The project bears the default name, which matters for the rename draft below. The second
    // project in the list keeps this one from being the last.
    HubProjectMenu{untitled, hub.model(), hub, false}.fill(menu);
    EXPECT_EQ(entries(menu),
              (QStringList{"New Folder", "Add Document…", "Rename", "-", "Delete…"}));
    find(menu, "Rename")->trigger();
    EXPECT_EQ(hub.model().renaming(), HubRenaming::project(untitled.id));
    EXPECT_EQ(hub.model().renameDraft(), QString()); // an untitled name is not offered
    find(menu, "Add Document…")->trigger();
    // Adding a document opens the palette and ties it to this project, so that what is picked
    // there has a target.
    EXPECT_EQ(hub.model().paletteProject(), untitled.id);
    EXPECT_TRUE(hub.model().paletteOpen());
}

TEST_F(Menus, AFolderMovesButNeverIntoItself) {
    Project project = makeProject("P");
    const ProjectFolder top = folderIn(project, "Top");
    const ProjectFolder child = folderIn(project, "Child", top.id);
    const ProjectFolder sibling = folderIn(project, "Sibling");
    app.projectList = {project};

    // With true as the last argument the folder is on its own page, where importing, renaming and
    // making folders are not in this menu.
    HubFolderMenu{child, project, hub.model(), hub, true}.fill(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Move To ›", "-", "Delete Folder"}));
    // Two steps down: "Move To" lists the projects, and P has a submenu because it has folders.
    // Sibling comes before Top there although it was added later, so the list does not follow the
    // order of adding.
    QMenu* move = submenu(*submenu(menu, "Move To"), "P");
    ASSERT_TRUE(move);
    // Its own place is checked; it and what lies below it are not offered.
    EXPECT_EQ(entries(*move), (QStringList{"Top of P", "-", "Sibling", "Top"}));
    EXPECT_TRUE(find(*move, "Top")->isChecked());
    find(*move, "Sibling")->trigger();
    EXPECT_EQ(app.calls.back(), QStringLiteral("moveFolder %1 %2 %3")
                                    .arg(child.id.toString(), project.id.toString(),
                                         sibling.id.toString()));
    find(menu, "Delete Folder")->trigger();
    EXPECT_EQ(app.calls.back(), "deleteFolder " + child.id.toString());
}

TEST_F(Menus, InTheTreeADeepFolderMakesNoFolderBelowIt) {
    Project project = makeProject("P");
    const ProjectFolder a = folderIn(project, "A");
    const ProjectFolder b = folderIn(project, "B", a.id);
    const ProjectFolder c = folderIn(project, "C", b.id);
    app.projectList = {project};
    // C is at level 3, the deepest allowed, so "New Folder" is missing from its menu. A is at
    // level 1 and has room below it, so its menu starts with that item.
    HubFolderMenu{c, project, hub.model(), hub, false}.fill(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Import File…", "Rename", "Move To ›", "-", "Delete Folder"}));
    HubMenu top;
    HubFolderMenu{a, project, hub.model(), hub, false}.fill(top);
    EXPECT_EQ(entries(top).first(), QStringLiteral("New Folder"));
    find(top, "Import File…")->trigger();
    EXPECT_EQ(app.calls.back(), QStringLiteral("chooseFilesToAdd %1 %2")
                                    .arg(project.id.toString(), a.id.toString()));
}

TEST_F(Menus, TheMoreMenuFollowsThePlace) {
    Project project = makeProject("P");
    const ProjectFolder folder = folderIn(project, "F");
    const LibrarySummary listed = summaryOf("Listed");
    app.projectList = {project, makeProject("Q")};
    app.items = {listed};
    // Goes to the place first, since the bar picks its menu by where the model is. moreMenu may
    // return an empty function, meaning no menu at all; "(none)" makes that differ from a menu
    // with no items.
    const auto more = [this](const HubPlace& place) {
        hub.model().go(place);
        HubMenu shown;
        if (const auto fill = HubSheetBar::moreMenu(hub.model(), hub)) fill(shown);
        else shown.addAction(QStringLiteral("(none)"));
        return entries(shown);
    };
    // A tab gets a menu only if its document is in app.items; the random id on the next line has
    // no row, so it gets none.
    EXPECT_EQ(more(HubPlace::tab(listed.id)).first(), QStringLiteral("Open"));
    EXPECT_EQ(more(HubPlace::tab(QUuid::createUuid())), QStringList{"(none)"});
    EXPECT_EQ(more(HubPlace::project(project.id)), QStringList{"Delete…"});
    EXPECT_EQ(more(HubPlace::project(QUuid::createUuid())), QStringList{"(none)"});
    EXPECT_EQ(more(HubPlace::folder(folder.id, project.id)),
              (QStringList{"Move To ›", "-", "Delete Folder"}));
    EXPECT_EQ(more(HubPlace::folder(QUuid::createUuid(), project.id)), QStringList{"(none)"});
    // A folder is looked up inside its project, so a known folder id with an unknown project finds
    // nothing, just as an unknown folder in a known project does.
    EXPECT_EQ(more(HubPlace::folder(folder.id, QUuid::createUuid())), QStringList{"(none)"});
    for (const HubPlace& place : {HubPlace::highlights(), HubPlace::settings(), HubPlace::setup()})
        EXPECT_EQ(more(place), QStringList{"(none)"});
}


// The colour most pixels of a rectangle of the picture have.
QColor menuBarCommonColour(const QImage& image, const QRect& area) {
    // Alpha is forced to full, so pixels that differ only in alpha count as one colour.
    std::map<QRgb, int> counts;
    // QRect's right and bottom are the last pixels inside it, hence the inclusive ends. The area
    // must hold at least one pixel and lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

TEST(MenuBar, ATitleUnderThePointerWearsTheRowsWashInEitherTheme) {
    for (const char* theme : {"light", "dark"}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(theme));
        QMenuBar bar;
        dressMenuBar(bar);
        auto* file = new HubMenu(QStringLiteral("File"), &bar);
        file->addAction(QStringLiteral("Open…"));
        bar.addMenu(file);
        bar.resize(300, bar.sizeHint().height());
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        const QRect title = bar.actionGeometry(file->menuAction());
        // The move is sent straight to the bar, so the test does not depend on where the real
        // pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(title.center()), bar.mapToGlobal(QPointF(title.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        // Makes sure the title took the hover before its pixels are read; otherwise a wrong colour
        // would say nothing about the wash.
        ASSERT_EQ(bar.activeAction(), file->menuAction()) << theme;
        const QImage shot = bar.grab().toImage();
        const double scale = shot.devicePixelRatio();
        // Geometry is in logical units and the grab in device pixels, so each value is scaled: a
        // left edge of 10 at scale 2 starts at (10 + 2) * 2 = 24 and spans 4 * 2 = 8 pixels. The
        // strip lies just inside the title's left edge, and taking its commonest colour keeps a
        // few stray pixels from deciding the result.
        const QRect inside(QPoint(int((title.left() + 2) * scale), int((title.top() + 3) * scale)),
                           QSize(int(4 * scale), int((title.height() - 6) * scale)));
        EXPECT_EQ(menuBarCommonColour(shot, inside).rgb(), Palette::color(Palette::wash).rgb()) << theme;
        // A dropped menu's chosen row wears the same wash, not the style's selection colour.
        EXPECT_TRUE(file->styleSheet().contains(Palette::color(Palette::wash).name(QColor::HexArgb))) << theme;
    }
    // The appearance state is shared and outlives this test, so the light theme is put back for
    // whatever runs next.
    AppearanceState::shared().setTheme(QStringLiteral("light"));
}

// Made in one theme, shown in the other: the menus of the bar and a menu of its own take the
// new theme's ink at once, and keep it when the bar is dressed again.
TEST(MenuBar, MenusTakeTheNewInkWhenTheThemeChanges) {
    for (const auto& [from, to] : {std::pair{"light", "dark"}, std::pair{"dark", "light"}}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(from));
        QMenuBar bar;
        dressMenuBar(bar);
        auto* file = new HubMenu(QStringLiteral("File"), &bar);
        file->addAction(QStringLiteral("Open…"));
        bar.addMenu(file);
        // This menu has no parent and is never added to the bar, so it cannot get the new colours
        // through the bar.
        HubMenu alone;
        alone.addAction(QStringLiteral("Rename"));
        AppearanceState::shared().setTheme(QString::fromLatin1(to));
        const QColor ink = Palette::color(Palette::ink);
        for (QMenu* menu : {static_cast<QMenu*>(file), static_cast<QMenu*>(&alone)}) {
            // The menus have never been shown, and this makes the style finish setting them up
            // before their palette is read.
            menu->ensurePolished();
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                EXPECT_EQ(menu->palette().color(role).rgb(), ink.rgb()) << from << " to " << to << " role " << role;
            // Drawn, its words stand out from its card.
            menu->adjustSize();
            const QImage drawn = menu->grab().toImage();
            // Finds the pixel whose grey is furthest from the card's. If the card's grey were 30
            // and the words reached 220, this would be 190 and pass; words still in the old ink
            // would stay close to the card and fail.
            int inkiest = 0;
            const QColor card = Palette::color(Palette::card);
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    inkiest = std::max(inkiest, std::abs(qGray(drawn.pixel(x, y)) - qGray(card.rgb())));
            EXPECT_GT(inkiest, 120) << from << " to " << to;
        }
    }
    AppearanceState::shared().setTheme(QStringLiteral("light"));
}

} // namespace
