// The sidebar's tree on screen (offscreen): clicks, the row menus, the name field's ways
// of ending a rename, and which drags it takes.

#include "LibraryHost.h"
#include "app/style/ClimbedKeys.h"
#include "sidebar/AccountRow.h"
#include "sidebar/NameField.h"
#include "sidebar/RowDrag.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarPieces.h"
#include "sidebar/SidebarRowDelegate.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// Runs the whole sidebar offscreen against a LibraryHost and judges it by what the widgets show
// and by the strings the host logs in its calls list. The fixture opens a project in which One
// holds Two and Two holds Three, down to the deepest level allowed, with a document beside them.
// Input goes in as synthetic events, while state is pushed through the host, by its setters or its
// footChanged signal. Pending events are then often processed before the next check. The final
// test stands outside the fixture, as it covers only static text helpers.
struct SidebarView : ::testing::Test {
    LibraryHost host;
    Project alpha = host.store->createProject("Alpha", 0, day());
    ProjectFolder one = host.store->createFolder("One", alpha.id, std::nullopt, day());
    ProjectFolder two = host.store->createFolder("Two", alpha.id, one.id, day());
    ProjectFolder three = host.store->createFolder("Three", alpha.id, two.id, day());
    QUuid document = host.addDocument("Essay", alpha.id);
    std::unique_ptr<Sidebar> sidebar;
    // Borrowed from the sidebar, which owns it; null until SetUp has run.
    SidebarTreeView* tree = nullptr;

    void SetUp() override {
        host.open = {alpha.id};
        sidebar = shownSidebar(host);
        tree = sidebar->tree();
    }
    // Gives -1 for an id whose line is folded away, so lineRect is only meaningful for a line on
    // show.
    int rowOf(const QUuid& id) const {
        const auto& lines = tree->treeModel().lines();
        for (std::size_t row = 0; row < lines.size(); ++row)
            if (lines[row].id == id) return int(row);
        return -1;
    }
    QRect lineRect(const QUuid& id) const { return tree->visualRect(tree->treeModel().index(rowOf(id))); }
    void click(const QPoint& at) {
        QTest::mouseMove(tree->viewport(), at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Deletes the menu once its entries are read, so a menu passed in must not be used again.
    // Separators are listed as "-".
    static QStringList titles(QMenu* menu) {
        QStringList shown;
        for (QAction* action : menu->actions()) shown << (action->isSeparator() ? "-" : action->text());
        delete menu;
        return shown;
    }
};

TEST_F(SidebarView, AClickGoesToTheLineAndTheChevronFoldsWithoutGoing) {
    click(lineRect(document).center());
    click(lineRect(one.id).center());
    EXPECT_EQ(host.calls, QStringList({"open " + document.toString(), "folder " + one.id.toString()}));
    const QRect line = lineRect(one.id);
    // The rectangle is relative to the line, so the line's corner is added to reach the viewport's
    // coordinates.
    click(line.topLeft() + SidebarMetrics::chevronRect(1, line.height()).center().toPoint());
    EXPECT_TRUE(host.folded.contains(one.id));
    EXPECT_EQ(host.calls.size(), 2) << "the chevron does not go to the folder";
    EXPECT_EQ(rowOf(two.id), -1);
}

TEST_F(SidebarView, TheAddMenuOffersANewFolderOnlyWhereItStaysWithinThreeLevels) {
    using Part = SidebarPointer::Part;
    // A folder added to Two would be on the third level, which is still allowed; one added to
    // Three would be on a fourth, so there the menu offers the import alone.
    EXPECT_EQ(titles(tree->menuFor(rowOf(alpha.id), Part::add)), QStringList({"Import File…", "New Folder"}));
    EXPECT_EQ(titles(tree->menuFor(rowOf(two.id), Part::add)), QStringList({"Import File…", "New Folder"}));
    EXPECT_EQ(titles(tree->menuFor(rowOf(three.id), Part::add)), QStringList({"Import File…"}));
    EXPECT_EQ(titles(tree->menuFor(rowOf(three.id), Part::more)), QStringList({"folder Three"}));
    EXPECT_EQ(titles(tree->menuFor(rowOf(document), Part::more)), QStringList({"document Essay"}));
    EXPECT_EQ(titles(tree->menuFor(rowOf(alpha.id), Part::more)), QStringList({"project Alpha"}));
}

// The end function gets the fixture as well as the edit, because some endings come from the host
// or the sidebar and not from the field. In the expected call, 1 marks the endings that keep the
// typed name and 0 marks Escape.
struct RenameCase {
    const char* name;
    std::function<void(SidebarView&, QLineEdit*)> end;
    QString expected;
};

TEST_F(SidebarView, ARenameEndsOnceWhicheverWayItEnds) {
    const RenameCase cases[] = {
        {"Return, then the focus leaves",
         [](SidebarView&, QLineEdit* edit) {
             // Return ends the rename, and the loss of focus right after could end it a second
             // time. The single expected call shows that it does not.
             QTest::keyClick(edit, Qt::Key_Return);
             edit->clearFocus();
         },
         "endRenaming 1 Two b"},
        {"the focus leaves", [](SidebarView&, QLineEdit* edit) { edit->clearFocus(); }, "endRenaming 1 Two b"},
        {"Escape, then the focus leaves",
         [](SidebarView&, QLineEdit* edit) {
             QTest::keyClick(edit, Qt::Key_Escape);
             edit->clearFocus();
         },
         "endRenaming 0 Two b"},
        {"the line goes away",
         [](SidebarView& test, QLineEdit*) { test.host.setFoldedFolders({test.one.id}); },
         "endRenaming 1 Two b"},
        {"the sidebar hides", [](SidebarView& test, QLineEdit*) { test.sidebar->hide(); },
         "endRenaming 1 Two b"},
    };
    for (const RenameCase& c : cases) {
        host.calls.clear();
        // Undoes what an earlier case may have left behind: one folds One over the renamed line,
        // and the last hides the sidebar.
        host.setFoldedFolders({});
        sidebar->show();
        sidebar->activateWindow();
        host.startRenaming({SidebarHost::Renaming::Kind::folder, two.id}, "Two");
        // Gives the sidebar a turn of the event loop to put the field up before it is looked for.
        QApplication::processEvents();
        NameField* field = tree->nameField();
        ASSERT_TRUE(field) << c.name;
        QLineEdit* edit = field->editor();
        EXPECT_EQ(edit->text(), "Two");
        EXPECT_EQ(edit->placeholderText(), "Folder");
        EXPECT_EQ(field->geometry(), lineRect(two.id)) << "the field stands in the line";
        edit->setFocus();
        // Puts the cursor at the end and drops any selection, so the typing appends and gives "Two
        // b" rather than replacing "Two".
        edit->end(false);
        QTest::keyClicks(edit, " b");
        // The host has the draft before the rename ends, not only when it is finished.
        EXPECT_EQ(host.draft, "Two b");
        c.end(*this, edit);
        QApplication::processEvents();
        // Compares the whole list, so a second endRenaming, or any other call, fails the case.
        EXPECT_EQ(host.calls, QStringList{c.expected}) << c.name;
        EXPECT_FALSE(tree->nameField()) << c.name;
    }
}

// A new folder's name is typed straight into its field, and the key that ends the rename
// ends there: climbing on to the window, Return would open a document of the page beside.
TEST_F(SidebarView, TheNameFieldTakesTheKeysAsItShowsAndKeepsTheKeyThatEndsIt) {
    struct Case {
        const char* name;
        Qt::Key key;
        QString expected;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, "endRenaming 1 Drafts"},
        {"Enter", Qt::Key_Enter, "endRenaming 1 Drafts"},
        {"Escape", Qt::Key_Escape, "endRenaming 0 Drafts"},
    };
    lumera::testing::ClimbedKeys climbed(*sidebar);
    for (const Case& c : cases) {
        host.calls.clear();
        climbed.keys.clear();
        // Without an active window no widget holds the keyboard focus, and focusWidget below would
        // be null.
        QApplication::setActiveWindow(sidebar.get());
        host.startRenaming({SidebarHost::Renaming::Kind::folder, two.id}, "Untitled folder");
        QApplication::processEvents();
        ASSERT_TRUE(tree->nameField()) << c.name;
        // The keys go to whichever widget has the focus and not to the field directly, so the test
        // also shows that the field took the focus by itself.
        QWidget* typing = QApplication::focusWidget();
        ASSERT_EQ(typing, tree->nameField()->editor()) << c.name;
        // Nothing touches the selection first. The old name has to be selected already, or the
        // text would be added to "Untitled folder" instead of replacing it.
        QTest::keyClicks(typing, "Drafts");
        // A single-line edit has no use for Down, so it is a key that would normally climb to the
        // parent. It must be held back as well.
        QTest::keyClick(typing, Qt::Key_Down);
        QTest::keyClick(typing, c.key);
        QApplication::processEvents();
        EXPECT_EQ(host.calls, QStringList{c.expected})
            << c.name << ": the typed name replaced the old one";
        EXPECT_EQ(climbed.keys.size(), 0) << c.name;
        EXPECT_FALSE(tree->nameField()) << c.name;
    }
}

TEST_F(SidebarView, RowsAreTakenOnlyFromThisProgramsOwnDrags) {
    std::unique_ptr<QMimeData> rows(RowDrag::payload({document}));
    // The second argument says whether the drag began in this program. Rows need it to be true,
    // while files are taken from elsewhere too.
    EXPECT_TRUE(tree->accepts(rows.get(), true, rowOf(one.id)));
    EXPECT_FALSE(tree->accepts(rows.get(), false, rowOf(one.id)))
        << "a drag from another program never moves rows";
    EXPECT_FALSE(tree->accepts(rows.get(), true, rowOf(document))) << "documents take no drops";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.md")});
    EXPECT_TRUE(tree->accepts(&files, false, rowOf(alpha.id)));
    QMimeData text;
    text.setText(RowDrag::text({document}));
    // The text holds the same id as the row payload, but as plain text it does not count as a row.
    EXPECT_FALSE(tree->accepts(&text, false, rowOf(one.id)));
}

TEST_F(SidebarView, TheFootShowsTheUpdateOnlyWhileOneIsFound) {
    EXPECT_FALSE(sidebar->updateRow()->isVisible());
    EXPECT_FALSE(sidebar->setupRow()->isVisible()) << "setup is done in this library";
    // Setting the field emits nothing, so the signal has to follow for the foot to read it.
    host.update = "1.5 (30)";
    emit host.footChanged();
    ASSERT_TRUE(sidebar->updateRow()->isVisible());
    EXPECT_EQ(sidebar->updateRow()->accessibleDescription(), "Version 1.5 (30)");
    QTest::mouseClick(sidebar->updateRow(), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{"checkForUpdates"});
    EXPECT_EQ(sidebar->accountRow()->statusText(), "Not connected");
}

// The agent half of the count is only as fresh as the last check, so the row asks for one
// each time it comes on screen, and only then: the answer arriving must not ask again.
TEST_F(SidebarView, TheSetupRowChecksTheAgentsEachTimeItComesOnScreen) {
    // An empty optional hides the row and a number shows it, even 0. Events are processed before
    // returning so that a request the row makes a little later is still counted.
    auto foot = [&](std::optional<int> done) {
        host.setupDone = done;
        emit host.footChanged();
        QApplication::processEvents();
    };
    auto refreshes = [&] { return host.calls.count("refreshAgents"); };
    ASSERT_FALSE(sidebar->setupRow()->isVisible());
    EXPECT_EQ(refreshes(), 0) << "a hidden row asks nothing";

    foot(0);
    ASSERT_TRUE(sidebar->setupRow()->isVisible());
    EXPECT_EQ(sidebar->setupRow()->accessibleDescription(), "0 of 2 set");
    EXPECT_EQ(refreshes(), 1);
    foot(1); // the check's answer
    EXPECT_EQ(sidebar->setupRow()->accessibleDescription(), "1 of 2 set");
    EXPECT_EQ(refreshes(), 1) << "an answer while shown asks again: it would never stop";

    foot(std::nullopt);
    EXPECT_FALSE(sidebar->setupRow()->isVisible());
    // A full count of 2 still brings the row back: it is the empty optional that hides it, not the
    // work being done.
    foot(2);
    EXPECT_EQ(refreshes(), 2) << "shown again";
    // Here nothing about the row's own state changes. It goes off screen and returns with its
    // parent, and that must count as coming on screen too.
    sidebar->hide();
    sidebar->show();
    QApplication::processEvents();
    EXPECT_EQ(refreshes(), 3) << "the window came back with the row in it";
}

// The search box's label sinks as it is pressed and grows back, never jumping, even when
// the pointer leaves it held.
TEST_F(SidebarView, APressSinksTheSearchBoxAndLettingGoOrLeavingGrowsItBack) {
    auto* search = sidebar->findChild<SearchBox*>();
    ASSERT_TRUE(search);
    EXPECT_EQ(SidebarPress::scaleOf(*search), 1.0);
    QTest::mousePress(search, Qt::LeftButton, {}, search->rect().center());
    // Read straight after the press, when the label must still be on its way down. A jump to 0.97
    // would fail here.
    EXPECT_GT(SidebarPress::scaleOf(*search), 0.97);
    QTRY_COMPARE_WITH_TIMEOUT(SidebarPress::scaleOf(*search), 0.97, 2000);
    // Sent while the button is still down, so the label has to grow back without waiting for the
    // release.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(search, &leave);
    EXPECT_LT(SidebarPress::scaleOf(*search), 1.0);
    QTRY_COMPARE_WITH_TIMEOUT(SidebarPress::scaleOf(*search), 1.0, 2000);
    // The release lands inside the box again, yet the press was already given up when the pointer
    // left, so nothing runs.
    QTest::mouseRelease(search, Qt::LeftButton, {}, search->rect().center());
    EXPECT_TRUE(host.calls.isEmpty()) << "a press let go of elsewhere runs nothing";
}

// The tree's last 22 points fade out over whatever lies beneath it; every line above them is
// drawn as it is.
TEST_F(SidebarView, TheTreesLastPointsFadeOutOverWhatLiesBeneath) {
    QWidget backdrop;
    QPalette colours = backdrop.palette();
    // The colour is known exactly, so the blend can be worked out for each pixel and anything
    // drawn over it can be told apart.
    const QColor beneath(30, 120, 200);
    colours.setColor(QPalette::Window, beneath);
    backdrop.setPalette(colours);
    backdrop.setAutoFillBackground(true);
    SidebarTreeModel model(host);
    // A separate view, laid straight on the backdrop so that nothing else lies between them. It is
    // declared after both the model and the backdrop, so it is destroyed first and the backdrop
    // never deletes a child that lives on the stack.
    SidebarTreeView view(host, model, &backdrop);
    ASSERT_GE(model.rowCount(), 4);
    const int line = SidebarMetrics::rowHeight();
    // The band takes the lower half of the third line and what shows of the fourth.
    const int height = 3 * line + 11;
    backdrop.resize(260, height);
    view.setGeometry(0, 0, 260, height);
    backdrop.show();
    QApplication::processEvents();
    const QImage faded = backdrop.grab().toImage();
    auto* delegate = static_cast<SidebarRowDelegate*>(view.itemDelegate());
    // Puts the band far below the view, so no line reaches it and this picture shows each one
    // unfaded.
    delegate->setFadeBand(1e9, 1e9);
    const QImage whole = backdrop.grab().toImage();
    // Every line drawn aside as the band's are, and faded by no visible amount.
    delegate->setFadeBand(0, 1e9);
    const QImage aside = backdrop.grab().toImage();
    ASSERT_EQ(faded.size(), whole.size());
    // The picture is in device pixels while the line and fade heights are in points, so rows of
    // pixels are converted with this ratio.
    const double ratio = faded.devicePixelRatio();
    int seen = 0;
    for (int y = 0; y < faded.height(); ++y) {
        // The share of the line that should still show, measured from the pixel's centre to the
        // bottom edge. At ratio 1 the last row is 0.5 points up, giving 0.5 / 22, about 0.02; ten
        // rows higher it is 10.5 / 22, about 0.48; above the band it is held at 1.
        const double shown = std::clamp((height - (y + 0.5) / ratio) / SidebarMetrics::fade, 0.0, 1.0);
        for (int x = 0; x < faded.width(); ++x) {
            const QColor got = faded.pixelColor(x, y);
            // The first two lines lie wholly above the band and are drawn straight on.
            if (y < 2 * line * ratio) {
                // Has to match exactly, as these lines are not blended at all. ASSERT ends the
                // test at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(got, whole.pixelColor(x, y)) << x << "," << y;
                continue;
            }
            const QColor drawn = aside.pixelColor(x, y);
            // Counts the pixels in the band where a line really drew something. Over bare
            // background the blend would hold even if no fade took place.
            if (shown < 1 && drawn != beneath) ++seen;
            // Mixes the line's colour with the one beneath and allows 2 steps for rounding. With
            // red 230 over 30 at a share of 0.5 the mix is 130, so 128 to 132 passes.
            const auto near = [&](int over, int under, int value) {
                return std::abs(under + (over - under) * shown - value) <= 2;
            };
            ASSERT_TRUE(near(drawn.red(), beneath.red(), got.red()) && near(drawn.green(), beneath.green(), got.green()) &&
                        near(drawn.blue(), beneath.blue(), got.blue()))
                << x << "," << y << " " << shown << " " << qPrintable(drawn.name()) << " " << qPrintable(got.name());
        }
    }
    // The band held lines to fade, not only what lies beneath.
    EXPECT_GT(seen, 50);
}

TEST(AccountRow, TheFirstNameIsTheFirstWordOfTheFullNameElseTheLogin) {
    // Only the text before the first comma counts, and its first word is taken: "ada lovelace,,,"
    // gives "ada". Blank text there, as in "   ,Room 4", falls back to the login. "Grace" keeps
    // its capital although the login is "grace", which shows where it came from.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ada lovelace,,,", "ada", "ada"},
        {"Grace Hopper", "grace", "Grace"},
        {"   ,Room 4", "alan", "alan"},
        {"", "alan", "alan"},
        {"Émile", "e", "Émile"},
    };
    for (const auto& [gecos, login, first] : cases)
        EXPECT_EQ(AccountRow::firstName(QString::fromUtf8(gecos), login), QString::fromUtf8(first)) << gecos;
    EXPECT_EQ(AccountRow::initial("ada"), "A");
    // With no agent the tooltip ends after the shortcut, without trailing spaces; otherwise the
    // agent's text follows after two spaces.
    EXPECT_EQ(AccountRow::toolTipText(std::nullopt), "Settings  Ctrl+,");
    EXPECT_EQ(AccountRow::toolTipText(QString("Claude Code · Opus")), "Settings  Ctrl+,  Claude Code · Opus");
    EXPECT_EQ(AccountRow::accessibleText("ada", std::nullopt), "Settings, ada, not connected");
}

} // namespace
} // namespace lumera::test
