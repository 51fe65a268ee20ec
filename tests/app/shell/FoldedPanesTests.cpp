// The window's own keys while the side panes fold for reading, through the menu bar of the
// real window: the sidebar peeks beside the page, hiding the margin gives the page its room,
// and Esc reaches the window after the menu bar held the keyboard.

#include "ShellTestSupport.h"
#include "aids/SpeedReadStage.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "hub/HubBarMenu.h"
#include "hub/HubChrome.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "hub/HubView.h"
#include "hub/ReadingTab.h"
#include "hub/SidebarPeek.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginHead.h"
#include "margin/MarginHeadButton.h"
#include "shell/LumeraApp.h"
#include "sidebar/Sidebar.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

namespace lumera::testing {
namespace {

class FoldedPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        support.emplace(folder.path());
        QSettings().setValue("foldPanes", true);
        app = std::make_unique<LumeraApp>(folder.path());
        wait(app->model().start());
        const auto added = wait(app->model().library().add(threeSections()));
        wait(app->model().opening().open(added.entry, true));
        tab = app->hub().model().tab(added.entry.document.id);
        ASSERT_TRUE(tab);
        tab->session().go(0);
        ASSERT_EQ(tab->session().screen(), ReaderSession::Screen::page);
        window = app->hub().window();
        ASSERT_TRUE(window);
        window->resize(1440, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        view = window->findChild<HubView*>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(app->hub().model().foldsPanes());
    }
    void TearDown() override {
        // The margin's display is the program's one: the next case finds it as it was.
        MarginDisplay::shared().setShow(MarginShow::margin);
        tab.reset();
        app.reset();
    }
    void press(int key) { QTest::keyClick(window, Qt::Key(key), Qt::ControlModifier); }

    QTemporaryDir folder;
    std::optional<ScratchSupport> support;
    std::unique_ptr<LumeraApp> app;
    std::shared_ptr<ReadingTab> tab;
    QWidget* window = nullptr;
    HubView* view = nullptr;
};

TEST_F(FoldedPanesTest, Ctrl1PeeksTheSidebarOverThePageAndTakesItAway) {
    EXPECT_EQ(view->sidebarPeek(), nullptr);
    press(Qt::Key_1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const SidebarPeek* peek = view->sidebarPeek();
            return peek && peek->isVisible() && peek->x() == 0 && peek->width() > 0;
        },
        10000));
    SidebarPeek* peek = view->sidebarPeek();
    EXPECT_TRUE(peek->sidebar()->isVisible());
    EXPECT_EQ(peek->height(), view->height());
    EXPECT_TRUE(app->hub().model().foldsPanes()) << "the page stays folded beneath it";

    QPointer<SidebarPeek> leaving(peek);
    press(Qt::Key_1);
    EXPECT_EQ(view->sidebarPeek(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }, 10000));

    // Going anywhere closes it too.
    press(Qt::Key_1);
    ASSERT_TRUE(view->sidebarPeek());
    app->hub().model().go(HubPlace::highlights());
    EXPECT_EQ(view->sidebarPeek(), nullptr);
}

// At this width the folded column and the page's sides are narrower than the sidebar.
TEST_F(FoldedPanesTest, ThePeekingSidebarLeavesThePageUncovered) {
    window->resize(1280, 800);
    auto* page = window->findChild<SectionPage*>();
    ASSERT_TRUE(page);
    const auto textLeft = [&] { return page->reader()->page()->pageOrigin().x(); };
    QWidget* companion = view->companionColumn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->width() == 1280 && companion->isVisible(); }, 10000));
    const double alone = textLeft();

    press(Qt::Key_1);
    SidebarPeek* peek = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            peek = view->sidebarPeek();
            return peek && peek->x() == 0 && peek->isVisible();
        },
        10000));
    const int covered = peek->geometry().right() + 1;
    // The text's left edge with its gutter, where a line's marks are drawn.
    const auto gutterLeft = [&] { return textLeft() - SectionCanvas::gutter; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return gutterLeft() >= covered; }, 10000))
        << "the page's text and its gutter: " << gutterLeft() << " under a sidebar to " << covered
        << ", the text at " << alone << " before";
    // Done moving: nothing stirs for a while.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const double text = textLeft();
            const int margin = companion->x();
            QTest::qWait(300);
            return textLeft() == text && companion->x() == margin;
        },
        10000));
    EXPECT_GE(view->centreColumn()->mapTo(view, QPoint(0, 0)).x(), covered) << "the page's sheet";
    EXPECT_GE(gutterLeft(), covered);
    EXPECT_GE(companion->x(), textLeft() + page->reader()->page()->pageWidth()) << "the margin beside the text";

    press(Qt::Key_1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return textLeft() == alone; }, 10000))
        << "the page goes back when the peek goes: " << textLeft() << " for " << alone;
}

// Once its menus close the menu bar keeps the keyboard, as nothing else in the window held it,
// and takes every Esc for itself: a click elsewhere takes the keyboard back, on the stage too,
// and the bar, no longer walked through, gives Esc to the window.
TEST_F(FoldedPanesTest, EscLeavesSpeedReadingAfterTheMenuBarHeldTheKeyboard) {
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QAction* read = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == "Read") read = action;
    ASSERT_TRUE(read);
    ReaderSession& session = tab->session();
    const auto key = [&](Qt::Key which) { QTest::keyClick(window->windowHandle(), which); };
    const auto useTheMenu = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(read).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
        // This platform does not give the window back its activation when the menu closes.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_EQ(QApplication::focusWidget(), bar) << "the bar holds the keyboard";
    };

    useTheMenu();
    QWidget* margin = view->companionColumn();
    QTest::mouseClick(margin, Qt::LeftButton, {}, margin->rect().center());
    key(Qt::Key_R);
    ASSERT_EQ(session.screen(), ReaderSession::Screen::speed);
    key(Qt::Key_Escape);
    EXPECT_EQ(session.screen(), ReaderSession::Screen::page) << "after a click in the margin";

    useTheMenu();
    key(Qt::Key_R);
    ASSERT_EQ(session.screen(), ReaderSession::Screen::speed);
    auto* stage = window->findChild<SpeedReadStage*>();
    ASSERT_TRUE(stage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isVisible() && stage->width() > 0; }, 5000));
    QTest::mouseClick(stage, Qt::LeftButton, {}, stage->rect().center());
    EXPECT_NE(QApplication::focusWidget(), bar) << "the stage's click takes the keyboard back";
    key(Qt::Key_Space);
    EXPECT_FALSE(session.speedReading().playing()) << "the stage's keys reach the window";
    key(Qt::Key_Tab);
    EXPECT_EQ(session.screen(), ReaderSession::Screen::page) << "Tab goes to the page, not to a control";

    key(Qt::Key_R);
    useTheMenu();
    key(Qt::Key_Escape);
    EXPECT_EQ(session.screen(), ReaderSession::Screen::speed) << "the first Esc ends the walk through the bar";
    ASSERT_EQ(QApplication::focusWidget(), bar);
    key(Qt::Key_Escape);
    EXPECT_EQ(session.screen(), ReaderSession::Screen::page) << "the idle bar's Esc is the window's";
}

TEST_F(FoldedPanesTest, Ctrl3HidesTheMarginAndGivesThePageItsRoom) {
    QWidget* companion = view->companionColumn();
    QWidget* centre = view->centreColumn();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return companion->isVisible() && companion->width() > 0; }, 10000));
    const int pageWidth = centre->width();
    const int marginRoom = companion->width();
    QWidget* more = window->findChild<HubSheetBar*>()->more();
    const auto inView = [&](QWidget* widget) { return QRect(widget->mapTo(view, QPoint()), widget->size()); };
    const QRect moreBeside = inView(more);

    press(Qt::Key_3);
    EXPECT_EQ(MarginDisplay::shared().show(), MarginShow::off);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !companion->isVisible() && centre->width() == pageWidth + marginRoom; },
        10000))
        << centre->width() << " wide, was " << pageWidth << " beside " << marginRoom;
    // The way back stays on screen, at the end of the bar.
    auto* head = window->findChild<MarginHead*>();
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->isVisible());
    EXPECT_TRUE(head->showButton()->isVisible());
    EXPECT_LE(head->geometry().right(), view->width());
    EXPECT_GT(head->geometry().left(), view->width() / 2);
    // "Show Claude" stands alone: the tab's More menu stays over the page where it stood.
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(inView(more), moreBeside) << "at " << inView(more).left() << ", was at " << moreBeside.left();

    press(Qt::Key_3);
    EXPECT_EQ(MarginDisplay::shared().show(), MarginShow::margin);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return companion->isVisible() && companion->width() == marginRoom &&
                   centre->width() == pageWidth;
        },
        10000));
}

} // namespace
} // namespace lumera::testing
