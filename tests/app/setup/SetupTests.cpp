/*
 * Checks the first-run setup from its plain parts up to the whole view. The step order, word
 * counts and summary texts are tested as functions, SetupProgress against a settings file, and
 * SetupView by clicking its named buttons. A click moves the progress, the progress is written to
 * the settings, and the view swaps in the widgets of the new step. Finishing calls back with true
 * for reading the sample and false for opening the projects. A FakeHost answers for accessibility,
 * and its trusted field takes effect in the widgets once changed() is emitted.
 */
#include "settings/CaptureShortcutRows.h"
#include "settings/SettingsHost.h"
#include "setup/SampleDocument.h"
#include "setup/SetupProgress.h"
#include "setup/SetupRail.h"
#include "setup/SetupSummary.h"
#include "setup/SetupView.h"
#include "settings/Preferences.h"
#include "style/FloatingStrip.h"
#include "style/Typography.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Aid = ReaderSettings::ReadingAid;

// Stays in the unnamed namespace because another test source defines a class with the same name in
// lumera; that keeps the two types apart. Unlike that one it stores no shortcuts, since setup only
// displays them.
class FakeHost : public SettingsHost {
public:
    QWidget* makeAgentsPage(QWidget* parent) override {
        auto* page = new QWidget(parent);
        // The name lets a test recognise this page inside the setup view.
        page->setObjectName("FakeAgentRows");
        return page;
    }
    bool accessibilityTrusted() const override { return trusted; }
    // Counts instead of setting a flag, so a request made twice for one click would show.
    void askForAccessibility() override { ++asked; }
    void watchAccessibility(bool on) override { watching = on; }
    QString applicationName() const override { return "Lumera"; }
    bool forgetting() const override { return false; }
    bool hasHighlightsOfRemovedDocuments() const override { return false; }
    void forgetRemovedDocumentsHighlights() override {}
    void forgetAll() override {}
    void eraseAndRestart() override {}
    UpdateModel* updates() override { return nullptr; }
    // save() keeps nothing, so the current combination is the default throughout.
    KeyCombo combo(Shortcut s) const override { return defaultCombo(s); }
    KeyCombo defaultCombo(Shortcut s) const override {
        return s == Shortcut::selection ? KeyCombo{15, 6144} : KeyCombo{37, 6144};
    }
    void save(const KeyCombo&, Shortcut) override {}
    void registerShortcuts() override {}
    void unregister(Shortcut) override {}

    bool trusted = false, watching = false;
    int asked = 0;
};

// Going back from the welcome and forward from ready stay where they are, so callers need no check
// at the ends. Each step must also survive being written as text and read again.
TEST(SetupSteps, BackAndForwardStopAtTheEndsAndUnknownNamesAreTheWelcome) {
    struct Case {
        SetupStep from, back, forward;
    };
    const Case cases[] = {
        {SetupStep::welcome, SetupStep::welcome, SetupStep::agents},
        {SetupStep::agents, SetupStep::welcome, SetupStep::page},
        {SetupStep::page, SetupStep::agents, SetupStep::capture},
        {SetupStep::capture, SetupStep::page, SetupStep::ready},
        {SetupStep::ready, SetupStep::capture, SetupStep::ready},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetupSteps::back(c.from), c.back) << SetupSteps::rawValue(c.from).toStdString();
        EXPECT_EQ(SetupSteps::forward(c.from), c.forward) << SetupSteps::rawValue(c.from).toStdString();
        EXPECT_EQ(SetupSteps::fromRaw(SetupSteps::rawValue(c.from)), c.from);
    }
    // Names are matched exactly: a capital letter, a leading space or an empty text each lead to
    // the welcome instead of a near match.
    for (const char* other : {"Agents", "", "done", " page"})
        EXPECT_EQ(SetupSteps::fromRaw(other), SetupStep::welcome) << other;
    // The welcome counts as step 0 and capture as step 3 of 3. Ready stands after the numbered
    // steps and is announced without a number.
    EXPECT_EQ(SetupSteps::announcement(SetupStep::welcome), "Lumera, step 0 of 3");
    EXPECT_EQ(SetupSteps::announcement(SetupStep::capture), "Capture, optional, step 3 of 3");
    EXPECT_EQ(SetupSteps::announcement(SetupStep::ready), "Ready");
    EXPECT_EQ(SetupSteps::text(SetupStep::ready, 3), "A sample to try: Why some customers got two receipts, 3 min.");
}

// file() opens the same path anew on each call, which lets a test close one QSettings object and
// continue with another, as a restart would. Returning it by value relies on guaranteed copy
// elision, as a QSettings object cannot be copied.
class SetupProgressTest : public ::testing::Test {
protected:
    QSettings file() { return QSettings(folder.filePath("setup.ini"), QSettings::IniFormat); }
    QTemporaryDir folder;
};

// Three moves forward reach capture at 3, and one back lands on page at 2. The step and the
// furthest point are therefore different values, and both have to be read back.
TEST_F(SetupProgressTest, TheStepAndTheFurthestReachedSurviveAQuit) {
    {
        QSettings settings = file();
        SetupProgress progress(settings);
        EXPECT_EQ(progress.step(), SetupStep::welcome);
        EXPECT_EQ(progress.reached(), 0);
        // The spy is attached after construction, so it counts only moves: three forward and one
        // back make 4.
        QSignalSpy moved(&progress, &SetupProgress::stepChanged);
        progress.forward();
        progress.forward();
        progress.forward();
        progress.back();
        EXPECT_EQ(moved.count(), 4);
        progress.go(SetupStep::page);
        EXPECT_EQ(moved.count(), 4) << "going to the current step moves nothing";
    }
    // By now the first progress and its settings are gone. A QSettings object writes what is
    // pending when it is destroyed, so this one finds the saved values.
    QSettings again = file();
    SetupProgress resumed(again);
    EXPECT_EQ(resumed.step(), SetupStep::page);
    EXPECT_EQ(resumed.reached(), 3) << "the furthest step is kept after going back";
    EXPECT_FALSE(resumed.done());
}

// Finishing resets the step but not the furthest point, so a setup opened again starts at the
// welcome with every step already counted as reached.
TEST_F(SetupProgressTest, FinishingMarksDoneGoesBackToTheWelcomeAndKeepsReached) {
    QSettings settings = file();
    settings.setValue("setupStep", "ready");
    settings.setValue("setupReached", 2);
    SetupProgress progress(settings);
    EXPECT_EQ(progress.step(), SetupStep::ready) << "ready without done still opens at ready";
    // Lifts the stored 2 to 4, the place of ready when the welcome is 0. Moving to a step nearer
    // the start afterwards must not bring it down.
    progress.raiseReached();
    EXPECT_EQ(progress.reached(), 4);
    progress.go(SetupStep::agents);
    EXPECT_EQ(progress.reached(), 4) << "never lowered";
    progress.finish();
    EXPECT_TRUE(progress.done());
    EXPECT_EQ(settings.value("setupStep").toString(), "welcome");
    EXPECT_EQ(progress.reached(), 4);
}

// A word is a piece between spaces with at least one letter or digit. Title, One, two, three, 4
// and é make 6, while the hash, the dashes and the asterisks do not count.
TEST(SampleDocument, WordsNeedALetterOrDigitAndMinutesAreAtLeastOne) {
    EXPECT_EQ(SampleDocument::countWords("# Title\n\nOne, two — three 4 -- ** é"), 6);
    EXPECT_EQ(SampleDocument::countWords(" \n\t "), 0);
    struct Case {
        int words, minutes;
    };
    // The cases fit 238 words a minute, rounded to the nearest minute: 357 words are exactly 1.5
    // and give 2, while 356 fall just short and give 1. Zero and 118 words would round to 0 and
    // are raised to 1.
    for (Case c : {Case{0, 1}, Case{118, 1}, Case{357, 2}, Case{356, 1}, Case{714, 3}, Case{2380, 10}})
        EXPECT_EQ(SampleDocument::minutes(c.words), c.minutes) << c.words;
}

TEST(SetupSummary, RowsNameWhatIsSetUp) {
    using H = AgentHarness;
    EXPECT_EQ(SetupSummary::agents(false, {}, std::nullopt), "None");
    // Claude Code is in the list and also switched on by the flag, but it is named once, with the
    // model behind it. The known model id is turned into a readable name.
    EXPECT_EQ(SetupSummary::agents(true, {H::claudeCode, H::codex}, QString("claude-sonnet-5-5")),
              "Claude Code \u00b7 Claude Sonnet 5.5, Codex");
    EXPECT_EQ(SetupSummary::agents(false, {H::claudeCode}, std::nullopt), "Claude Code");
    // The flag alone is enough to name Claude Code, even with an empty list. A model id that is
    // not recognised is shown as it is.
    EXPECT_EQ(SetupSummary::agents(true, {}, QString("my-own-model")), "Claude Code \u00b7 my-own-model");
    // The size is shown without its fraction, so 15.5 becomes 15 and not 16. With no reading aid
    // the third part is left out together with its dot.
    EXPECT_EQ(SetupSummary::page("Source Serif", 15.5, Aid::none), "Source Serif \u00b7 15 pt");
    EXPECT_EQ(SetupSummary::page("Literata", 18, Aid::speed), "Literata \u00b7 18 pt \u00b7 Speed read");
    EXPECT_EQ(SetupSummary::page("Literata", 18, Aid::guide), "Literata \u00b7 18 pt \u00b7 Guide");
    EXPECT_EQ(SetupSummary::capture(true, "Ctrl+Alt+R"), "Read selection \u00b7 Ctrl+Alt+R");
    // While capture is off the shortcut is not mentioned, even though one is passed in.
    EXPECT_EQ(SetupSummary::capture(false, "Ctrl+Alt+R"), "Optional \u00b7 Drop on the window");
}

// Builds a SetupView over two separate files, one for the setup state and one for the preferences.
// A test can write a state into settings before calling make(), and the view opens from it. The
// view is a local of the test, so it goes before the fixture members it refers to.
class SetupViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::registerDefaults();
        settings = std::make_unique<QSettings>(folder.filePath("setup.ini"), QSettings::IniFormat);
        preferences = std::make_unique<Preferences>(
            std::make_shared<QSettings>(folder.filePath("prefs.ini"), QSettings::IniFormat));
    }
    std::unique_ptr<SetupView> make() {
        // The callback appends to a list, so a setup that finished twice would leave two entries.
        auto view = std::make_unique<SetupView>(*settings, *preferences, Typography::shared(), host,
                                                [this](bool sample) { finished << sample; });
        // Clicks are aimed at positions inside the widgets, so the view needs a size and has to be
        // shown before the first one.
        view->resize(1280, 800);
        view->show();
        return view;
    }
    // Finds the button by object name and clicks its centre in its own coordinates. ASSERT_TRUE
    // requires a function without a result, and on a missing button it leaves this helper only.
    static void click(QWidget& view, const char* name) {
        auto* button = view.findChild<QWidget*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Preferences> preferences;
    FakeHost host;
    QList<bool> finished;
};

// Follows one path through the steps and checks at each that the old widgets are gone and the new
// ones present. The widgets are looked up again after every click because each step builds its
// own.
TEST_F(SetupViewTest, AFirstRunWalksFromTheWelcomeToTheSample) {
    auto view = make();
    EXPECT_TRUE(view->findChild<QWidget*>("SetupWelcome"));
    EXPECT_FALSE(view->findChild<QWidget*>("SetupFooter")) << "the welcome has no footer";
    click(*view, "SetupBegin");
    EXPECT_EQ(view->step(), SetupStep::agents);
    EXPECT_TRUE(view->findChild<QWidget*>("FakeAgentRows")) << "the agents step is the agent rows";
    EXPECT_TRUE(view->findChild<QWidget*>("SetupPreview"));
    click(*view, "SetupForward");
    EXPECT_TRUE(view->findChild<QWidget*>("SetupPage"));
    EXPECT_TRUE(view->findChild<QWidget*>("SampleMiniPage"));
    click(*view, "SetupForward");
    EXPECT_TRUE(view->findChild<CaptureShortcutRows*>());
    // Set by the time the page step has been left, and stored with the setup state rather than
    // with the preferences.
    EXPECT_TRUE(settings->value("memoryStated").toBool());
    click(*view, "SetupForward");
    EXPECT_EQ(view->step(), SetupStep::ready);
    EXPECT_FALSE(view->findChild<QWidget*>("SetupForward")) << "ready has no way forward but its buttons";
    // Ready is reached at 4. The step back to capture that follows does not end the setup.
    EXPECT_EQ(settings->value("setupReached").toInt(), 4);
    click(*view, "SetupBack");
    EXPECT_EQ(view->step(), SetupStep::capture);
    // The view stands at capture, so the first Return only moves on to ready. The second one
    // finishes with the sample, which is why the list holds a single true.
    view->enter();
    view->enter();
    EXPECT_EQ(finished, QList<bool>{true}) << "Return at ready reads the sample";
    EXPECT_TRUE(settings->value("setupDone").toBool());
    EXPECT_EQ(settings->value("setupStep").toString(), "welcome");
}

// Only the step is stored, without a furthest point, so the 2 read below comes from the view
// raising it when it appears.
TEST_F(SetupViewTest, ASetupLeftHalfWayOpensWhereItStoodAndTheRailGoesAnywhere) {
    settings->setValue("setupStep", "page");
    auto view = make();
    EXPECT_TRUE(view->findChild<QWidget*>("SetupPage"));
    EXPECT_EQ(settings->value("setupReached").toInt(), 2) << "appearing raises what was reached";
    auto* rail = view->findChild<SetupRail*>();
    ASSERT_TRUE(rail);
    // The rail's dot 3 belongs to ready, although ready is step 4 when counted from the welcome.
    // The click lands 24 pixels below the dot's centre and has to work there as well.
    const QPoint ready = rail->dotCentre(3).toPoint() + QPoint(0, 24);
    QTest::mouseClick(rail, Qt::LeftButton, {}, ready);
    // The rail jumps from page straight to ready, passing over capture.
    EXPECT_EQ(view->step(), SetupStep::ready);
    click(*view, "SetupOpenProjects");
    // False tells the caller to open the projects. Setup counts as done either way.
    EXPECT_EQ(finished, QList<bool>{false});
    EXPECT_TRUE(settings->value("setupDone").toBool());
}

// The summary has to follow the host while ready is on screen: the same view is read before and
// after accessibility is turned on.
TEST_F(SetupViewTest, ReadyOffersAWayBackToWhatIsNotSetUp) {
    settings->setValue("setupStep", "ready");
    auto view = make();
    auto* link = view->findChild<QWidget*>("SetUpLink");
    ASSERT_TRUE(link) << "capture is not set up while the desktop keeps accessibility off";
    host.trusted = true;
    emit host.changed();
    // Only agents may still want setting up now; capture reads as set.
    for (auto* detail : view->findChildren<QWidget*>("SetupSummaryCapture"))
        EXPECT_TRUE(detail->accessibleName().contains("Read selection"));
}

// Follows the three states in order. A click leads from ask to waiting, and only the host
// reporting trust leads from waiting to allowed.
TEST(CaptureShortcutRows, OpenSettingsAsksThenWaitsUntilTheBusIsOn) {
    FakeHost host;
    CaptureShortcutRows rows(host, true);
    rows.show();
    EXPECT_TRUE(host.watching) << "the bus is read while the rows show";
    EXPECT_EQ(rows.access(), CaptureShortcutRows::Access::ask);
    auto* open = rows.findChild<ReaderButton*>("OpenAccessibilitySettings");
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    EXPECT_EQ(host.asked, 1);
    // Asking changes nothing in the host yet: trusted is still false, so the rows wait instead of
    // taking the request for a grant.
    EXPECT_EQ(rows.access(), CaptureShortcutRows::Access::waiting);
    host.trusted = true;
    emit host.changed();
    EXPECT_EQ(rows.access(), CaptureShortcutRows::Access::allowed);
    EXPECT_TRUE(rows.findChild<QWidget*>("AccessAllowed"));
}

} // namespace
} // namespace lumera
