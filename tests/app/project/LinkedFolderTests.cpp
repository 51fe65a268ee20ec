/*
 * Tests the chips that stand for a project's linked folders: their texts, their menus, how they
 * learn that a folder is gone, and how they leave the row. `Linked` sets up real directories on
 * disk and links them in a store. A menu action reaches the host, which changes the store, and the
 * test then hands the row the new project with `setProject`. Chips leave at once in a row that was
 * never shown and fade out in one on screen, so the tests of motion first show the row and wait
 * for its window.
 */
#include "LibraryPageHost.h"
#include "project/LinkedFolder.h"
#include "project/LinkedFolderReveal.h"
#include "project/LinkedFolderRow.h"
#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/WidgetEffect.h"

#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <gtest/gtest.h>

using namespace lumera;

namespace {


// The first entry is the folder's path, so callers compare from `mid(1)` on.
QStringList titles(QMenu* menu) {
    QStringList all;
    for (QAction* action : menu->actions()) all << action->text();
    return all;
}

TEST(LinkedFolder, NamesPathsAndHelpReadAsTheReaderExpects) {
    EXPECT_EQ(LinkedFolder::displayName("/home/ada/notes/"), "notes");
    EXPECT_EQ(LinkedFolder::displayName("/home/ada/notes"), "notes");
    EXPECT_EQ(LinkedFolder::shownPath("/home/ada/notes", "/home/ada"), "~/notes");
    // "/home/adam" begins with the text "/home/ada" but is not inside it, so the home must match
    // up to a path separator.
    EXPECT_EQ(LinkedFolder::shownPath("/home/adam/notes", "/home/ada"), "/home/adam/notes");
    EXPECT_EQ(LinkedFolder::shownPath("/srv/notes", "/home/ada"), "/srv/notes");
    // Fixes the thousands separator: 1234 reads "1,234" on a machine of any locale. The default is
    // set back at the end of the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LinkedFolder::help(1, false), "1 file. Claude can read them when you ask in the margin");
    EXPECT_EQ(LinkedFolder::help(0, false), "0 files. Claude can read them when you ask in the margin");
    EXPECT_EQ(LinkedFolder::help(1234, false), "1,234 files. Claude can read them when you ask in the margin");
    EXPECT_EQ(LinkedFolder::help(1234, true), "Not found. Locate it, or unlink");
    QLocale::setDefault(QLocale::system());
}

// One project with three linked folders that all exist at first, "file" among them; a test removes
// or replaces them as it needs.
struct Linked {
    test::LibraryPageHost host;
    QTemporaryDir disk;
    Project alpha;

    Linked() {
        alpha = host.store->createProject("Alpha", 0, test::someDay);
        for (const char* name : {"kept", "gone", "file"}) QDir(disk.path()).mkdir(name);
        // A day apart, so the project keeps them in this order.
        int later = 0;
        // `later` grows before it is multiplied, so the folders are dated one, two and three days
        // after the base time.
        for (const char* name : {"kept", "gone", "file"})
            host.store->addFolder(FolderSource{disk.filePath(name), 3}, alpha.id,
                                  Date::fromUnixSeconds(1'700'000'000 + 86400 * ++later));
        host.reload();
        // Read again after the reload, because the copy from `createProject` was taken before the
        // folders were linked.
        alpha = host.project("Alpha");
    }
    // The chips once each has heard whether its folder stands.
    std::vector<LinkedFolder*> checkedChips(LinkedFolderRow& row) {
        auto chips = row.chips();
        for (LinkedFolder* chip : chips) {
            // Connected before the check starts. `wait` returns true only for a signal that
            // arrives while it waits, so the answer has to come through the event loop.
            QSignalSpy heard(chip, &LinkedFolder::checked);
            chip->check();
            EXPECT_TRUE(heard.wait(5000));
        }
        return chips;
    }
};

TEST(LinkedFolder, AFolderGoneFromDiskTurnsMissingAndOffersLocate) {
    Linked linked;
    QDir(linked.disk.filePath("gone")).removeRecursively();
    // A path now holding a plain file still counts as present.
    QDir(linked.disk.filePath("file")).removeRecursively();
    QFile plain(linked.disk.filePath("file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    LinkedFolderRow row(linked.alpha, linked.host);
    const auto chips = linked.checkedChips(row);
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_FALSE(chips[0]->missing());
    EXPECT_TRUE(chips[1]->missing());
    EXPECT_FALSE(chips[2]->missing());
    EXPECT_EQ(chips[1]->toolTip(), "Not found. Locate it, or unlink");
    EXPECT_EQ(chips[1]->accessibleName(), "gone, linked folder");
    // These menus are held by the test and deleted when it ends.
    std::unique_ptr<QMenu> present(chips[0]->menu());
    std::unique_ptr<QMenu> missing(chips[1]->menu());
    EXPECT_EQ(titles(present.get()).mid(1), (QStringList{"Show in Files", "Unlink"}));
    EXPECT_EQ(titles(missing.get()).mid(1), (QStringList{"Locate…", "Unlink"}));
    EXPECT_FALSE(missing->actions().first()->isEnabled()) << "the path heads the menu";
    // Entry 1 is "Locate…", after the path.
    missing->actions()[1]->trigger();
    EXPECT_EQ(linked.host.calls.last(), "locate gone");
}

TEST(LinkedFolder, UnlinkRemovesTheChipAtOnceAndTheOthersKeepTheirPlaces) {
    Linked linked;
    LinkedFolderRow row(linked.alpha, linked.host);
    auto chips = linked.checkedChips(row);
    // Kept to show below that the row reuses this very chip and does not build a new one for the
    // same folder.
    LinkedFolder* last = chips[2];
    // The menu goes with its chip.
    QMenu* menu = chips[1]->menu();
    menu->actions().last()->trigger();
    EXPECT_EQ(linked.host.calls.last(), "unlink gone");
    ASSERT_EQ(linked.host.project("Alpha").linkedFolders().size(), 2u);
    // The unlink has already reached the store and the host's list; here the row is given the
    // shorter project.
    row.setProject(linked.host.project("Alpha"));
    chips = row.chips();
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[1], last) << "a chip still linked is kept, with its answer";
}

// On screen an unlinked chip fades where it stood, taking no clicks, and the chip after it
// slides into the place left.
TEST(LinkedFolder, OnScreenAnUnlinkedChipFadesAndTheNextSlidesIntoItsPlace) {
    // With motion reduced the chips would not animate. The setting is shared by the whole process,
    // so it is set here and not assumed.
    AppearanceState::shared().setReduceMotion(false);
    Linked linked;
    LinkedFolderRow row(linked.alpha, linked.host);
    row.resize(600, LinkedFolderRow::rowHeight);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    auto chips = row.chips();
    ASSERT_EQ(chips.size(), 3u);
    // Becomes null when the chip is deleted at the end of its fade, which is how the test sees it
    // go.
    QPointer<LinkedFolder> gone = chips[1];
    LinkedFolder* last = chips[2];
    const int goneAt = gone->x(), lastAt = last->x();
    // The temporary pointer deletes the menu at the end of this statement, after `trigger()` has
    // run the action.
    std::unique_ptr<QMenu>(gone->menu())->actions().last()->trigger();
    row.setProject(linked.host.project("Alpha"));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(WidgetEffect::find(gone) && WidgetEffect::find(gone)->fading());
    // Read before the event loop runs again, so the slide has had no time to move it.
    EXPECT_EQ(last->x(), lastAt) << "it starts from where it stood";
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(last->x(), goneAt, 2000);
    EXPECT_EQ(row.chips().size(), 2u);
}

// A chip unlinked while it slides stops where it is and fades out there.
TEST(LinkedFolder, AChipUnlinkedWhileItSlidesFadesWhereItIs) {
    AppearanceState::shared().setReduceMotion(false);
    Linked linked;
    LinkedFolderRow row(linked.alpha, linked.host);
    row.resize(600, LinkedFolderRow::rowHeight);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    auto chips = row.chips();
    ASSERT_EQ(chips.size(), 3u);
    QPointer<LinkedFolder> last = chips[2];
    std::unique_ptr<QMenu>(chips[1]->menu())->actions().last()->trigger();
    row.setProject(linked.host.project("Alpha"));
    // No events run between the two unlinks, so the chip is caught at the very start of its slide.
    const int sliding = last->x();
    std::unique_ptr<QMenu>(last->menu())->actions().last()->trigger();
    row.setProject(linked.host.project("Alpha"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Half the duration is time enough for a slide still running to shift the chip.
    QTest::qWait(Motion::quick.milliseconds() / 2);
    // On a slow machine the fade may be over by now and the chip deleted, so its place is compared
    // only while it exists.
    if (last) {
        EXPECT_EQ(last->x(), sliding) << "out of the row, it has no place to slide to";
    }
    QTRY_VERIFY_WITH_TIMEOUT(!last, 2000);
    EXPECT_EQ(row.chips().size(), 1u);
}

TEST(LinkedFolder, ShowInFilesOpensTheFolderWhenNoFileManagerAnswers) {
    Linked linked;
    std::vector<QUrl> opened;
    LinkedFolderReveal::setOpener([&opened](const QUrl& url) { opened.push_back(url); });
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Nothing listens at this address, so asking a file manager over D-Bus fails and the reveal
    // has to fall back to the opener set above.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    LinkedFolderRow row(linked.alpha, linked.host);
    std::unique_ptr<QMenu> menu(linked.checkedChips(row)[0]->menu());
    menu->actions()[1]->trigger();
    // The fallback may come only after the failed call, so events are run for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened.size() == 1; }, 5000));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(linked.disk.filePath("kept")));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    LinkedFolderReveal::setOpener({});
}

} // namespace
