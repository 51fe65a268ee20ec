/*
 * Drives the settings widgets with clicks, keys and accessibility actions, then checks what
 * reached the preference files and the host. Small widgets are tested alone; the pages share a
 * fixture that gives each test its own ini file, a Preferences over it and a FakeHost. Input runs
 * through a widget into Preferences, Typography or ShortcutRecording, and many expectations read
 * the QSettings object or the host's tables rather than the widget. FakeHost's fields are plain
 * data, so a test that changes one emits changed() before it looks at the widgets again.
 * ShortcutRecording::shared() and AppearanceState::shared() live longer than one test.
 */
#include "settings/AppearanceSettings.h"
#include "settings/ChoiceCards.h"
#include "settings/DataControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsMenu.h"
#include "style/SettingsPills.h"
#include "settings/SettingsRow.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutRecording.h"
#include "settings/SettingsTabs.h"
#include "settings/SettingsView.h"
#include "style/Appearance.h"
#include "style/FloatingStrip.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Shortcut = SettingsHost::Shortcut;

// The application around the settings, as a table the test reads and changes.
class FakeHost : public SettingsHost {
public:
    // The page belongs to the parent passed in, so Qt deletes it together with that parent.
    QWidget* makeAgentsPage(QWidget* parent) override { return new QWidget(parent); }
    bool accessibilityTrusted() const override { return trusted; }
    void askForAccessibility() override {}
    void watchAccessibility(bool on) override { watching = on; }
    QString applicationName() const override { return "Lumera Dev"; }
    bool forgetting() const override { return busy; }
    bool hasHighlightsOfRemovedDocuments() const override { return removed; }
    // The forget and erase actions only leave a word in ran, so an empty list proves that none of
    // them was started.
    void forgetRemovedDocumentsHighlights() override { ran << "removed"; }
    void forgetAll() override { ran << "all"; }
    void eraseAndRestart() override { ran << "erase"; }
    UpdateModel* updates() override { return nullptr; }
    // A saved combination wins over the default. Because only save() fills stored, a missing entry
    // means nothing was recorded, even though combo() still gives an answer.
    KeyCombo combo(Shortcut s) const override {
        auto found = stored.find(s);
        return found != stored.end() ? found->second : defaultCombo(s);
    }
    // The two defaults must differ, since the clash and swap tests rely on each shortcut starting
    // with keys of its own. The pair 15 and 6144 reads as Ctrl+Alt+R in the recorder field.
    KeyCombo defaultCombo(Shortcut s) const override {
        return s == Shortcut::selection ? KeyCombo{15, 6144} : KeyCombo{37, 6144};
    }
    // Storing and logging happen together, so a test can check both the value kept and its place
    // among the register and unregister calls.
    void save(const KeyCombo& combo, Shortcut s) override {
        stored[s] = combo;
        ran << "save " + combo.text();
    }
    void registerShortcuts() override { ran << "register"; }
    // The log carries the enum's numeric value: Shortcut::selection gives "unregister 1".
    // Reordering the enum would change the text that the recording test looks for.
    void unregister(Shortcut s) override { ran << QString("unregister %1").arg(int(s)); }

    // Answers the widgets get from the host. Setting one here tells nobody; the widgets catch up
    // when changed() is emitted.
    bool trusted = false, watching = false, busy = false, removed = false;
    std::map<Shortcut, KeyCombo> stored;
    // The calls in the order they came, so last() shows which one finished a sequence.
    QStringList ran;
};

// A stand-alone widget that SettingsGroup judges by its settingsRow property alone. With false it
// behaves like a block of other content between rows. It has no parent here; the group it is added
// to takes it over.
QWidget* row(bool isRow) {
    auto* widget = new QWidget;
    widget->setProperty("settingsRow", isRow);
    return widget;
}

// The group holds row A, a non-row, row B and row C. A rule needs a row on both sides, so the
// non-row suppresses the one above itself and the one above B.
TEST(SettingsGroup, RulesFallOnlyBetweenAdjacentRows) {
    SettingsGroup group(QString("Title"), std::nullopt, true);
    group.add(new SettingsRow("A", nullptr));
    group.add(row(false)); // a grid of cards
    group.add(new SettingsRow("B", nullptr));
    group.add(new SettingsRow("C", nullptr));
    group.show();
    // Entry i tells whether a rule is drawn above child i. The first child never has one here, and
    // only C at index 3 follows another row directly.
    EXPECT_EQ(group.rules(), (std::vector<bool>{false, false, false, true}));
}

// The detail text is kept while a failure covers it. Clearing the failure with nullopt must bring
// the same detail back without a second setDetail call.
TEST(SettingsRow, AFailureTakesThePlaceOfTheDetail) {
    SettingsRow row("Launch at login", nullptr);
    row.setDetail(QString("Detail"));
    EXPECT_EQ(row.secondLine(), "Detail");
    row.setFailure(QString("Could not write"));
    EXPECT_EQ(row.secondLine(), "Could not write");
    EXPECT_TRUE(row.showsFailure());
    row.setFailure(std::nullopt);
    EXPECT_EQ(row.secondLine(), "Detail");
    row.setSub(true);
    // Switching a row off disables the widget itself, and that must not undo its sub-row state or
    // let it shrink below the minimum height.
    row.setOff(true);
    EXPECT_FALSE(row.isEnabled());
    EXPECT_TRUE(row.isSub());
    EXPECT_GE(row.minimumSize().height(), int(SettingsRow::minimumHeight));
}

// A stored value may match none of the offered options. The pills then report index -1 and the
// menu an empty label, rather than falling back to the first option.
TEST(SettingsControls, ASelectionMatchingNoOptionSelectsNothing) {
    SettingsPills pills({{"a", "A"}, {"b", "B"}});
    pills.setSelection("zzz");
    EXPECT_EQ(pills.selectedIndex(), -1);
    SettingsMenu menu;
    menu.setOptions({{1, "One"}, {2, "Two"}});
    // The options carry the values 1 and 2, so 3 matches neither. Selection goes by value and not
    // by position.
    menu.setSelection(3);
    EXPECT_EQ(menu.shownLabel(), "");
    menu.setSelection(2);
    EXPECT_EQ(menu.shownLabel(), "Two");
    pills.show();
    // pillRect gives positions that depend on the laid out widget, which is why the pills are
    // shown before the click. Index 1 is the second pill, "b".
    QTest::mouseClick(&pills, Qt::LeftButton, {}, pills.pillRect(1).center().toPoint());
    EXPECT_EQ(pills.selection(), "b");
}

// Gives each test its own preference file in a temporary folder. The members are destroyed in
// reverse order, so the QSettings object can still write its file before the folder is removed.
class SettingsPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::registerDefaults();
        // Preferences shares this QSettings object, so a value written through file is what
        // Preferences reads, and the other way round, with no reload in between.
        file = std::make_shared<QSettings>(folder.filePath("prefs.ini"), QSettings::IniFormat);
        preferences = std::make_unique<Preferences>(file);
        // The shared recorder is one object for the whole run. Each test points it at its own host
        // before anything uses it.
        ShortcutRecording::shared().setHost(&host);
    }
    QTemporaryDir folder;
    std::shared_ptr<QSettings> file;
    std::unique_ptr<Preferences> preferences;
    FakeHost host;
};

// Covers both directions between the view and the settingsTab value: a click on a tab writes it,
// and a write from elsewhere moves the view.
TEST_F(SettingsPlaceTest, TheTabIsThePreference) {
    // The view writes tab names in lower case, such as "general". The capitalised "Agents" is
    // therefore not accepted as a tab, and the view opens on Reading.
    file->setValue("settingsTab", "Agents");
    SettingsView view(*preferences, host);
    view.resize(800, 600);
    EXPECT_EQ(view.shownTab(), SettingsTab::reading);
    EXPECT_EQ(view.tabs()->selection(), SettingsTab::reading);
    QTest::mouseClick(view.tabs(), Qt::LeftButton, {},
                      view.tabs()->tabRect(SettingsTab::general).center().toPoint());
    EXPECT_EQ(file->value("settingsTab").toString(), "general");
    EXPECT_EQ(view.shownTab(), SettingsTab::general);
    EXPECT_TRUE(host.watching) << "the General tab watches the permission while it shows";
    preferences->set("settingsTab", "appearance"); // opened on a tab from elsewhere
    EXPECT_EQ(view.shownTab(), SettingsTab::appearance);
    // Leaving General has to end the watch also when the change came from the preference and not
    // from a click.
    EXPECT_FALSE(host.watching);
}

// Two rules are checked: an action only opens a question until it is confirmed, and while the host
// is busy forgetting no further forget can be started.
TEST_F(SettingsPlaceTest, ForgetActionsAskFirstAndWaitForOneAnother) {
    SettingsGroup group(QString("Data"), std::nullopt, false);
    auto* data = new DataControls(host, &group);
    group.show();
    auto* forgetAll = group.findChild<ReaderButton*>("ForgetAll");
    auto* reset = group.findChild<ReaderButton*>("Reset");
    auto* removed = group.findChild<ReaderButton*>("ForgetRemoved");
    ASSERT_TRUE(forgetAll && reset && removed);
    // isVisibleTo asks whether the button would show if the group did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(removed->isVisibleTo(&group)) << "no highlight of a removed document";
    // Emitting clicked() runs the connected code directly, without a position or a mouse event.
    // The second question replaces the first, which leaves reset as the one being asked.
    emit forgetAll->clicked();
    emit reset->clicked();
    EXPECT_EQ(data->asking(), DataControls::Ask::reset) << "only one confirmation at a time";
    // Nullopt withdraws the question. Both buttons were pressed by now, yet ran must still be
    // empty.
    data->setAsking(std::nullopt);
    EXPECT_TRUE(host.ran.isEmpty()) << "nothing runs before its confirmation";

    host.removed = true;
    host.busy = true;
    // Both fields are set before the single signal, so the controls go straight to the state where
    // the removed-documents button is visible but disabled.
    emit host.changed();
    EXPECT_TRUE(removed->isVisibleTo(&group));
    EXPECT_FALSE(forgetAll->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(removed->isEnabled()) << "a second forget never overlaps a running one";
    host.busy = false;
    emit host.changed();
    EXPECT_TRUE(removed->isEnabled());
}

// handle() takes whether Escape was pressed and the combination, if there is a usable one. It
// returns true when it used up the key, which includes refused keys, and action() tells which
// shortcut is still being recorded.
TEST_F(SettingsPlaceTest, RecordingRefusesClashesAndStoresTheNewShortcut) {
    ShortcutRecording& recording = ShortcutRecording::shared();
    QWidget window;
    window.show();
    // Recording is tied to a native window, and windowHandle() is null until the widget has been
    // shown.
    ASSERT_TRUE(window.windowHandle());
    recording.start(Shortcut::selection, window.windowHandle());
    EXPECT_TRUE(host.ran.contains("unregister 1")) << "its key is free while it is recorded";
    EXPECT_TRUE(recording.handle(false, std::nullopt)) << "a key without Ctrl, Alt or Super beeps";
    EXPECT_EQ(recording.action(), Shortcut::selection);
    // Resume still has its default of 37 and 6144 here. Selection may not take the same keys, so
    // recording goes on instead of ending.
    EXPECT_TRUE(recording.handle(false, KeyCombo{37, 6144})) << "Resume's keys beep";
    EXPECT_EQ(recording.action(), Shortcut::selection);
    EXPECT_TRUE(recording.handle(false, KeyCombo{40, 6144}));
    EXPECT_FALSE(recording.action());
    EXPECT_EQ(host.stored[Shortcut::selection], (KeyCombo{40, 6144}));
    EXPECT_EQ(recording.current(Shortcut::selection), (KeyCombo{40, 6144}));
    // Register has to come after the save, or the old keys would be grabbed again.
    EXPECT_EQ(host.ran.last(), "register") << "both keys are grabbed again at once";

    recording.start(Shortcut::resume, window.windowHandle());
    // The combination 53 and 6144 would otherwise be a free one. The Escape flag has to win over
    // it, so nothing is stored for resume.
    EXPECT_TRUE(recording.handle(true, KeyCombo{53, 6144}));
    EXPECT_FALSE(recording.isRecording()) << "Escape cancels, whatever is held";
    EXPECT_EQ(host.stored.count(Shortcut::resume), 0u);
    EXPECT_FALSE(recording.handle(false, KeyCombo{1, 6144})) << "nothing is recorded now";
}

// Restoring a default must not leave both shortcuts on the same keys. Selection moves from 40 back
// to 15, and resume, which held 15, receives the 40 that selection gave up.
TEST_F(SettingsPlaceTest, RestoringSwapsWhenTheOtherHoldsTheDefault) {
    ShortcutRecording recording;
    recording.setHost(&host);
    // Selection leaves its default before resume takes it, so 15 is not held by both at any
    // moment.
    recording.save(KeyCombo{40, 6144}, Shortcut::selection);
    recording.save(KeyCombo{15, 6144}, Shortcut::resume);
    recording.restore(Shortcut::selection);
    EXPECT_EQ(recording.current(Shortcut::selection), (KeyCombo{15, 6144}));
    EXPECT_EQ(recording.current(Shortcut::resume), (KeyCombo{40, 6144}));
    EXPECT_EQ(host.stored[Shortcut::resume], (KeyCombo{40, 6144}));
}

TEST_F(SettingsPlaceTest, TheRecorderFieldShowsWhatItRecords) {
    ShortcutRecording recording; // combos saved in this run stay for the run: a fresh state
    recording.setHost(&host);
    QWidget window;
    // The field keeps using the recorder, so the recorder is declared before the window. The
    // window and its child field are then destroyed first.
    auto* field = new ShortcutRecorder(recording, Shortcut::selection, &window);
    window.show();
    EXPECT_EQ(field->fieldText(), "Ctrl+Alt+R");
    EXPECT_FALSE(field->showsRestore()) << "the default needs no restore";
    QTest::mouseClick(field, Qt::LeftButton, {}, field->fieldRect().center().toPoint());
    EXPECT_TRUE(field->isRecording());
    EXPECT_EQ(field->fieldText(), QString::fromUtf8("Type shortcut…"));
    EXPECT_FALSE(field->showsRestore());
    // Nothing touches the field here. It has to follow the recorder's own change, both in its text
    // and in showing the restore arrow.
    recording.handle(false, KeyCombo{40, 6144});
    EXPECT_EQ(field->fieldText(), "Ctrl+Alt+K");
    EXPECT_TRUE(field->showsRestore());
    // A few editing keys keep their usual job while recording. Ctrl+C is let through, but
    // Ctrl+Shift+Z and Ctrl+R are not, so holding Ctrl is not enough.
    EXPECT_TRUE(ShortcutRecording::passesThrough(Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(ShortcutRecording::passesThrough(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(ShortcutRecording::passesThrough(Qt::Key_R, Qt::ControlModifier));
}

// A screen reader meets the field and the restore arrow as buttons of their own: the field's
// press records, the arrow's restores the default and the arrow goes with it.
TEST_F(SettingsPlaceTest, TheRestoreArrowIsAButtonOfItsOwn) {
    ShortcutRecording recording;
    recording.setHost(&host);
    QWidget window;
    auto* field = new ShortcutRecorder(recording, Shortcut::selection, &window);
    window.show();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(read, nullptr);
    // Counts the children again on every call, because the restore arrow is a child only while the
    // shortcut differs from its default.
    const auto names = [read] {
        QStringList all;
        for (int i = 0; i < read->childCount(); ++i) all << read->child(i)->text(QAccessible::Name);
        return all;
    };
    EXPECT_EQ(names(), QStringList{"Ctrl+Alt+R"}) << "the default needs no restore";
    read->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(field->isRecording());
    recording.handle(false, KeyCombo{40, 6144});
    // An assertion that ends the test is needed here, since child(1) below exists only when the
    // arrow is present.
    ASSERT_EQ(names(), (QStringList{"Ctrl+Alt+K", "Restore Ctrl+Alt+R"}));
    QAccessibleInterface* restore = read->child(1);
    EXPECT_EQ(restore->role(), QAccessible::Button);
    EXPECT_EQ(restore->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Pressing the arrow makes its child disappear, so the restore interface is not used after
    // this line.
    restore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recording.current(Shortcut::selection), recording.defaultCombo(Shortcut::selection));
    EXPECT_FALSE(field->isRecording()) << "restoring records nothing";
    EXPECT_EQ(names(), QStringList{"Ctrl+Alt+R"});
}

} // namespace
} // namespace lumera

namespace lumera {
namespace {

// The page works on two stores: theme and wordFont live in the preferences file, faces and sizes
// in type.ini. Restoring resets the look in both, but leaves wordFont alone.
TEST_F(SettingsPlaceTest, TheLookFollowsTheThemeAtOnceAndRestoreBringsBackTheDefaults) {
    QSettings typeFile(folder.filePath("type.ini"), QSettings::IniFormat);
    // Typography works on the typeFile object given to it, so typeFile is declared first and
    // outlives it.
    Typography type(typeFile);
    AppearanceSettings page(*preferences, type);
    page.show();
    auto pills = page.findChildren<SettingsPills*>();
    ASSERT_FALSE(pills.empty());
    SettingsPills* theme = pills.front();
    // The theme pills are the first on the page, and index 2 is the dark one.
    QTest::mouseClick(theme, Qt::LeftButton, {}, theme->pillRect(2).center().toPoint());
    EXPECT_EQ(file->value("theme").toString(), "dark");
    EXPECT_TRUE(AppearanceState::shared().isDark()) << "the whole application turns dark at once";

    // Each value is moved away from its default first, for example size 20 against 15, so that an
    // untouched value could not pass for a restored one.
    type.setReadingFamily(QString("DejaVu Serif"));
    type.setReadingSize(20);
    type.setInterfaceSize(16);
    type.setCodeFamily(QString("DejaVu Sans Mono"));
    type.setWideSpacing(true);
    preferences->set("wordFont", "serif");
    auto* restore = page.findChild<ReaderButton*>("RestoreDefaults");
    ASSERT_TRUE(restore);
    emit restore->clicked();
    EXPECT_EQ(typeFile.value("readingFace").toString(), "sourceSerif");
    EXPECT_EQ(typeFile.value("readingSize").toDouble(), 15);
    EXPECT_EQ(typeFile.value("interfaceFace").toString(), "sourceSans");
    EXPECT_EQ(typeFile.value("interfaceSize").toDouble(), 13);
    // A chosen family is removed rather than overwritten. While the key existed it would take the
    // place of the face just restored.
    EXPECT_FALSE(typeFile.contains("readingFamily"));
    EXPECT_FALSE(typeFile.contains("codeFamily"));
    EXPECT_FALSE(type.wideSpacing());
    EXPECT_EQ(file->value("theme").toString(), "system");
    EXPECT_EQ(file->value("wordFont").toString(), "serif") << "the speed-read face is not the page's";
    EXPECT_EQ(AppearanceState::shared().theme(), "system");
}

// Each interface card names the font it draws: the system card the desktop's, which the
// shipped stand-in for the system font on the "Inter" card is not.
TEST_F(SettingsPlaceTest, TheInterfaceCardsNameTheirOwnFonts) {
    QSettings typeFile(folder.filePath("type.ini"), QSettings::IniFormat);
    Typography type(typeFile);
    AppearanceSettings page(*preferences, type);
    const auto cards = page.findChildren<ChoiceCards*>();
    ASSERT_EQ(cards.size(), 2);
    // The page holds two sets of cards, and the second is the interface one. The size check above
    // guards this index.
    QAccessibleInterface* interfaceCards = QAccessible::queryAccessibleInterface(cards[1]);
    ASSERT_TRUE(interfaceCards);
    QStringList names;
    for (int i = 0; i < interfaceCards->childCount(); ++i)
        names << interfaceCards->child(i)->text(QAccessible::Name);
    const QString desktop = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    // If the desktop itself used Inter, two cards would carry the same name and the comparison
    // below could not tell them apart.
    ASSERT_NE(desktop, "Inter") << "this desktop's font is not the stand-in";
    EXPECT_EQ(names, (QStringList{"Source Sans", desktop, "Inter"}));
}

// A family picked by name overrides the face, so no card may look chosen: the result is an invalid
// QVariant. Without a family the face's own name comes back.
TEST(AppearanceSettings, AChosenFamilyDeselectsTheFaceCards) {
    EXPECT_FALSE(AppearanceSettings::cardSelection(ReadingFace::literata, QString("Noto Serif")).isValid());
    EXPECT_EQ(AppearanceSettings::cardSelection(ReadingFace::literata, std::nullopt).toString(), "literata");
}

} // namespace
} // namespace lumera

namespace lumera {
namespace {

// A key as the X server sends it: its hardware code (K is 45 on a PC keyboard) and the
// modifiers held.
void press(QWidget* target, int key, quint32 x11Code, Qt::KeyboardModifiers held) {
    // The hardware code goes in as the native scan code. The two zeros leave the native virtual
    // key and native modifiers empty.
    QKeyEvent event(QEvent::KeyPress, key, held, x11Code, 0, 0);
    // sendEvent delivers the key before it returns, so the next expectation already sees its
    // effect.
    QApplication::sendEvent(target, &event);
}

// Sends real key events instead of calling handle(), which also covers choosing the window and
// translating hardware codes.
TEST_F(SettingsPlaceTest, KeysOfTheRecordingWindowAreRecordedAndOthersPass) {
    ShortcutRecording recording;
    recording.setHost(&host);
    QWidget window, other;
    // The key goes to a child widget, while recording was started with the window's handle. Keys
    // count by the window they arrive in, not by the exact widget.
    auto* inside = new QWidget(&window);
    window.show();
    other.show();
    recording.start(Shortcut::resume, window.windowHandle());
    press(&other, Qt::Key_K, 45, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(recording.isRecording()) << "another window's key passes untouched";
    press(inside, Qt::Key_C, 54, Qt::ControlModifier);
    EXPECT_TRUE(recording.isRecording()) << "Ctrl+C keeps copying";
    // This 37 is the hardware code of the Ctrl key and has nothing to do with the 37 in resume's
    // default combination, which uses the other numbering.
    press(inside, Qt::Key_Control, 37, Qt::ControlModifier);
    EXPECT_TRUE(recording.isRecording()) << "a modifier on its way to a key";
    press(inside, Qt::Key_K, 45, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recording.isRecording());
    EXPECT_EQ(host.stored[Shortcut::resume], (KeyCombo{40, 6144})) << "stored in the Mac numbering: K is 40";
}

} // namespace
} // namespace lumera
