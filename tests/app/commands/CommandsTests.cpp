/*
 * Checks the table of commands that menus and shortcuts share, and the texts of the global
 * shortcuts. A command is looked up by its id, may carry keys and a condition, and runs its action
 * only while the condition holds. The fixture registers one command without a condition and one
 * that depends on `open`, and writes down what ran in `ran`.
 */
#include "commands/Commands.h"
#include "commands/GlobalShortcuts.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

struct Registry : ::testing::Test {
    QStringList ran;
    bool open = false;
    Commands commands;

    void SetUp() override {
        commands.add({"file", "Import File…", QKeySequence(Qt::CTRL | Qt::Key_O), "doc", {},
                      [this] { ran << "file"; }});
        // The condition reads `open` at the moment it is asked, so a test can enable the command
        // later just by setting the field.
        commands.add({"updates", "Check for Updates…", {}, {}, [this] { return open; },
                      [this] { ran << "updates"; }});
    }
};

} // namespace

TEST_F(Registry, RunsOnlyAKnownEnabledCommandAndALaterOneOfAnIdReplacesIt) {
    EXPECT_TRUE(commands.trigger("file"));
    EXPECT_FALSE(commands.trigger("updates")) << "disabled";
    EXPECT_FALSE(commands.trigger("missing"));
    EXPECT_EQ(ran, QStringList{"file"});

    // Adding under an existing id replaces the text, keys and action together; the old action must
    // not run again.
    commands.add({"file", "Import Files…", {}, {}, {}, [this] { ran << "replaced"; }});
    EXPECT_EQ(commands.find("file")->text, "Import Files…");
    commands.trigger("file");
    EXPECT_EQ(ran.last(), "replaced");
    EXPECT_EQ(commands.find("updates")->keysLabel(), "");
}

TEST_F(Registry, AMenuActionCarriesTheKeysAndAsksTheEnabledStateEachTimeTheMenuOpens) {
    QMenu menu;
    QAction* file = commands.addTo(menu, "file");
    // The hidden variant leaves the shortcut off this one action. The command itself keeps its
    // keys, so its label is still "Ctrl+O".
    QAction* quiet = commands.addTo(menu, "file", Commands::Keys::hidden);
    QAction* updates = commands.addTo(menu, "updates");
    ASSERT_TRUE(file && quiet && updates);
    EXPECT_EQ(commands.addTo(menu, "missing"), nullptr);
    EXPECT_EQ(file->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(quiet->shortcut().isEmpty());
    EXPECT_EQ(commands.find("file")->keysLabel(), "Ctrl+O");

    EXPECT_FALSE(updates->isEnabled());
    open = true;
    // Emitted by hand in place of opening the menu; this signal is what makes the actions ask for
    // their enabled state again.
    emit menu.aboutToShow();
    EXPECT_TRUE(updates->isEnabled());
    updates->trigger();
    file->trigger();
    EXPECT_EQ(ran, (QStringList{"updates", "file"}));
}

TEST(GlobalShortcutTexts, OnlyAChangedTextIsAnnounced) {
    GlobalShortcuts shortcuts;
    int told = 0;
    QObject::connect(&shortcuts, &GlobalShortcuts::textsChanged, [&] { ++told; });
    shortcuts.setTexts({"Ctrl+Alt+R", "Ctrl+Alt+L"});
    // The same pair a second time is no change, so the count stays at 1; a change in one of the
    // two texts is enough for the next signal.
    shortcuts.setTexts({"Ctrl+Alt+R", "Ctrl+Alt+L"});
    EXPECT_EQ(told, 1);
    shortcuts.setTexts({"Ctrl+Alt+R", ""});
    EXPECT_EQ(told, 2);
    EXPECT_EQ(shortcuts.texts().resume, "");
}
