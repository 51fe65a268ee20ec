/*
 * Checks how global hot keys are read from settings, shown as labels, saved and performed, against
 * a desktop host that records what it is told. HotKeys works through static calls, so the fixture
 * hands it the host and commands before each test and takes them away afterwards. The settings are
 * scratch ones, and a stored combination is text of the form key:modifiers in decimal.
 */
#include "shell/DesktopHost.h"
#include "shell/HotKeys.h"
#include "shell/ShellCommands.h"

#include "app/shell/RecordingDesktopHost.h"
#include "app/shell/ScratchSettings.h"

#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

using test::RecordingDesktopHost;

class HotKeysTest : public ::testing::Test {
protected:
    void SetUp() override { HotKeys::setDesktopHost(&desktop, &commands); }
    // HotKeys keeps pointers to fixture members, so they are cleared before those members are
    // destroyed.
    void TearDown() override { HotKeys::setDesktopHost(nullptr, nullptr); }

    test::NativeScratchSettings settings;
    RecordingDesktopHost desktop;
    // Declared after desktop because it is built from it, and members are initialised in order of
    // declaration.
    const Commands commands = shellCommands(desktop);
};

} // namespace

TEST_F(HotKeysTest, FreshSettingsGiveDefaultsThatAvoidTheScreenLockChord) {
    HotKeys::refreshLabels();
    EXPECT_EQ(desktop.selectionLabel, "Ctrl+Alt+R");
    EXPECT_EQ(desktop.resumeLabel, "Ctrl+Alt+Shift+L");
    // This pair is Ctrl+Alt+L, and the default for resume differs from it by Shift.
    EXPECT_NE(HotKeys::combo(HotKeys::Action::resume), (KeyCombo{37, 6144}));
}

TEST_F(HotKeysTest, UnreadableStoredTextFallsBackAndIsKept) {
    // The first text has a field too many, the second a key that is no number.
    for (const char* stored : {"15:6144:1", "R:6144"}) {
        QSettings().setValue("selectionHotKey", stored);
        EXPECT_EQ(HotKeys::combo(HotKeys::Action::selection), HotKeys::defaultCombo(HotKeys::Action::selection));
        EXPECT_EQ(QSettings().value("selectionHotKey").toString(), stored);
    }
}

TEST_F(HotKeysTest, ChosenScreenLockChordIsHonoured) {
    QSettings().setValue("resumeHotKey", "37:6144");
    HotKeys::refreshLabels();
    EXPECT_EQ(desktop.resumeLabel, "Ctrl+Alt+L");
}

TEST_F(HotKeysTest, SavingStoresTheTextAndRenewsTheLabel) {
    HotKeys::refreshLabels();
    // No refreshLabels follows: save itself has to renew the desktop's label. Control with shift
    // makes 4608, hence "40:4608".
    HotKeys::save(KeyCombo{40, KeyCombo::control | KeyCombo::shift}, HotKeys::Action::resume);
    EXPECT_EQ(QSettings().value("resumeHotKey").toString(), "40:4608");
    EXPECT_EQ(desktop.resumeLabel, "Ctrl+Shift+K");
    EXPECT_EQ(HotKeys::label(HotKeys::Action::resume), "Ctrl+Shift+K");
}

TEST_F(HotKeysTest, PerformRunsTheActionOrSaysThereIsNothingToResume) {
    HotKeys::perform(HotKeys::Action::selection);
    EXPECT_EQ(desktop.calls.count("readSelection"), 1);
    HotKeys::perform(HotKeys::Action::resume);
    EXPECT_EQ(desktop.notices, QStringList{"Nothing to resume"});
    desktop.tabOpen = true;
    HotKeys::perform(HotKeys::Action::resume);
    // With a tab open the count stays at 1, so no second notice was given.
    EXPECT_EQ(desktop.notices.size(), 1);
}

TEST_F(HotKeysTest, ActionsByRawValue) {
    EXPECT_EQ(HotKeys::actionFrom(1), HotKeys::Action::selection);
    EXPECT_EQ(HotKeys::actionFrom(2), HotKeys::Action::resume);
    // 0 and 3 lie just outside the valid values 1 and 2.
    EXPECT_EQ(HotKeys::actionFrom(0), std::nullopt);
    EXPECT_EQ(HotKeys::actionFrom(3), std::nullopt);
}
