/*
 * Sends key events through a small widget into the hub's key handler, then checks whether the hub
 * claimed the key and what the key did. The reader tests compare a snapshot of the current tab
 * from before and after a press, so an unexpected side effect fails a test just as a missing
 * effect does. The project page tests look at the hub's model and at the calls the fake app
 * recorded. Both fixtures attach the app to the hub before they set a place, and later steps build
 * on that order. The snapshots read whichever tab the fixture currently holds, so a test that
 * opens another document has to replace that tab too.
 */
#include "../panes/BookSample.h"
#include "FakeApp.h"
#include "HubTestSupport.h"
#include "hub/HubController.h"
#include "reader/GuideState.h"
#include "style/Typography.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using Screen = ReaderSession::Screen;
using Style = ReaderSession::Style;
using Place = HubPlace;

namespace {

// A window whose unclaimed keys go to the hub, as the hub window's key hook does.
class KeyWindow : public QWidget {
public:
    explicit KeyWindow(HubController& hub) : hub_(hub) {}
    // One entry for each key press event that arrived, oldest first. Releases add nothing.
    std::vector<bool> answers;

protected:
    // The base class is not called, so a key the hub declines stops here and shows up as a false
    // entry.
    void keyPressEvent(QKeyEvent* event) override { answers.push_back(hub_.handleKey(*event)); }

private:
    // Held by reference, so the hub has to outlive the window; the fixtures declare the hub first
    // for that reason.
    HubController& hub_;
};

// What a key may change of a tab, read before and after it.
struct TabLook {
    ReaderSession::Style style;
    ReaderSession::Screen screen;
    ReaderSession::Phase phase;
    int position;
    // The speed reading rate. The guide has a rate of its own that is not part of this snapshot,
    // so a key that changes the guide's speed does not show up under this name.
    int wpm;
    bool aloud;
    bool source;
    std::optional<QString> claim;
    std::optional<int> takeaway;
    std::optional<int> choice;
    bool keys;
    // Empty while the guide is off.
    std::optional<GuideState::Pace> pace;
    MarginFocus focus;
    MarginShow shown;
    // This and the other counts below are running totals taken from the fakes. A key shows up as a
    // change when it adds an entry; what the entry says is not compared.
    std::size_t hints;
    std::size_t highlights;
    int reads;
    qsizetype appCalls;

    // The names of what differs from `before`, in this order.
    QStringList changedFrom(const TabLook& before) const {
        QStringList names;
        // The order of these rows is the order of the names in the tests' expectations. R on the
        // finished screen differs in screen, phase and position, and the joined result has to read
        // "screen phase position"; moving a row would break such strings.
        const std::pair<const char*, bool> parts[] = {
            {"style", style != before.style},       {"screen", screen != before.screen},
            {"phase", phase != before.phase},       {"position", position != before.position},
            {"wpm", wpm != before.wpm},
            {"aloud", aloud != before.aloud},       {"source", source != before.source},
            {"claim", claim != before.claim},       {"takeaway", takeaway != before.takeaway},
            {"choice", choice != before.choice},    {"keys", keys != before.keys},
            {"guide", pace != before.pace},         {"focus", !(focus == before.focus)},
            {"margin", shown != before.shown},      {"hint", hints != before.hints},
            {"highlight", highlights != before.highlights}, {"read", reads != before.reads},
            {"app", appCalls != before.appCalls},
        };
        for (const auto& [name, differs] : parts)
            if (differs)
                names << QString::fromLatin1(name);
        return names;
    }
};

// The order of the members matters. The hub is built from the scratch settings and the window from
// the hub. On the way out the tab pointer is released first, then the window, then the hub, and
// the app the hub points to goes after them.
struct ReaderKeys : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    KeyWindow window{hub};
    std::shared_ptr<ReadingTab> tab;
    // The place the hub shows before a tab is opened, and the one Escape is expected to return to.
    Place library = projectPlace();
    // Sections the reader marked read, as the library would record them.
    int sectionsMarked = 0;

    ReaderKeys() {
        // Attached before anything is opened, because the hub has its tabs made by the app.
        hub.setApp(&app);
        app.projectList.push_back(makeProject("P"));
        hub.model().setPlace(library);
        // A test that opens nothing itself therefore starts on the page of an uncited document
        // that has not been laid out.
        open(Screen::page);
    }

    // Opens a tab through the hub and brings it to `screen`; it becomes the current tab.
    // A cited page is laid out, so that its claims are on the screen.
    void open(Screen screen, bool cited = false) {
        hub.open(app.tabs.entryFor(screen, cited), 300, false, {});
        // The fake app lists the tabs it made, so the last one is the tab the hub has just opened.
        tab = app.tabs.made.back();
        // Set again for each new tab. Tests that call the hub's own open skip this step, so on
        // their tabs a section marked read does not count in the snapshot.
        tab->setOnMark([this](const TokenRange&, const std::vector<TokenRange>&) { ++sectionsMarked; });
        if (cited)
            layOut();
        // Comes last, so that the move to a section made by the layout is already over when the
        // screen is chosen.
        TabMaker::bring(tab->session(), screen);
    }
    void layOut() {
        // The size belongs to the shared typography and not to the tab, so it is set here instead
        // of relying on what an earlier test left there.
        Typography::shared().setReadingSize(15);
        session().setPaneSize({800, 600});
        session().goToSection(0);
    }
    ReaderSession& session() { return tab->session(); }
    MarginModel& margin() { return tab->margin(); }

    // The values are listed in the order of the fields of TabLook, with nothing but that order to
    // tie them together. A new field needs an entry there, a row in changedFrom and a value at the
    // same spot here. The cast on the hint count is needed because braces do not allow a signed
    // size to narrow into an unsigned field.
    TabLook look() {
        ReaderSession& s = session();
        return {s.style(), s.screen(), s.phase(), s.position(), s.speedReading().wpm(), s.readAloud().readingAloud(), s.sourcePane().showsSource(),
                s.sourcePane().shownClaim(), s.selectedTakeaway(), s.overviewChoice(), s.keysOpen(),
                s.guide().pace(), margin().focus(), app.tabs.display.show(),
                std::size_t(app.tabs.host.captured.size()), app.tabs.host.toggled.size(),
                sectionsMarked, app.calls.size()};
    }

    // Sends one key to the window and answers whether the hub took it.
    bool press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // With a modifier, QTest first sends the press of the modifier key itself, so one call can
        // add several answers. The last answer is the one for the key that was asked for.
        QTest::keyClick(&window, key, mods);
        return window.answers.back();
    }
    // What one key changed of the tab.
    QStringList changes(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const TabLook before = look();
        // The answer is dropped here; a test that needs it as well reads the window's answers
        // afterwards.
        press(key, mods);
        return look().changedFrom(before);
    }
};

// While a figure is open the hub claims keys it does not act on, so that none of them works on the
// page behind the figure. Shift+F and Escape are the two that close it.
TEST_F(ReaderKeys, AFigureOnTheStageSwallowsEveryKey) {
    Document figured = lumera::testing::sectionedDocument();
    // Appended as the last block, which is why the figure is opened by the index size minus one.
    figured.blocks.push_back(Block{"f1", Block::Kind::embed(Block::Embed::math), {lumera::Run{"x^2"}}, {}, {}, {}});
    hub.open(app.tabs.stored(figured), 300, false, {});
    tab = app.tabs.made.back();
    showScreen(session(), Screen::page);
    margin().openPageFigure(int(figured.blocks.size()) - 1);
    ASSERT_TRUE(margin().pageFigure());

    // One snapshot covers all five presses that follow, so a change made by one of them would be
    // found in the comparison after the last.
    const TabLook before = look();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_H, Qt::Key_R})
        EXPECT_TRUE(press(key)) << key;
    EXPECT_TRUE(press(Qt::Key_F, Qt::ControlModifier));
    EXPECT_EQ(look().changedFrom(before), QStringList()) << "nothing acted";
    EXPECT_TRUE(margin().pageFigure());

    EXPECT_TRUE(press(Qt::Key_F, Qt::ShiftModifier));
    EXPECT_FALSE(margin().pageFigure());
    margin().openPageFigure(int(figured.blocks.size()) - 1);
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(margin().pageFigure());
    // Closing by Escape also leaves the hub with its closing motion, which is checked after the
    // figure has been opened a second time.
    EXPECT_EQ(hub.motion(), HubMotion::close);
}

// A table of single presses. Each row names the screen to start from, whether the hub takes the
// key, and the complete list of what the key changes.
TEST_F(ReaderKeys, LettersDependOnStyleAndScreen) {
    struct Case {
        Screen screen;
        // Also means that the page is laid out, since open does that for a cited document.
        bool citations;
        Qt::Key key;
        // Kept apart from the change, because a key can be taken and still do nothing: the left
        // bracket in the first section is claimed although there is no earlier section to go to.
        bool taken;
        QString changed; // what the key changed, by TabLook's names; empty: nothing
    };
    // Without words chosen on the page, Claude's letters ask the reader for some.
    const std::vector<Case> cases{
        {Screen::page, false, Qt::Key_R, true, "style screen"},
        {Screen::page, false, Qt::Key_Tab, true, "style screen"},
        {Screen::page, false, Qt::Key_A, true, "aloud"},
        {Screen::page, false, Qt::Key_E, true, "hint"},
        {Screen::page, false, Qt::Key_V, true, "hint"},
        {Screen::page, false, Qt::Key_C, true, "focus"},
        {Screen::page, false, Qt::Key_W, true, "hint"},
        {Screen::page, false, Qt::Key_H, true, "hint"},
        {Screen::page, false, Qt::Key_Q, true, "hint"},
        {Screen::page, false, Qt::Key_M, true, "read"},
        {Screen::page, false, Qt::Key_S, false, ""},
        {Screen::page, true, Qt::Key_S, true, "source claim"},
        {Screen::page, true, Qt::Key_BracketRight, true, "source claim"},
        {Screen::page, false, Qt::Key_BracketLeft, true, ""}, // already in the first section
        {Screen::page, false, Qt::Key_BracketRight, true, "position"},
        {Screen::page, false, Qt::Key_O, false, ""},
        {Screen::page, false, Qt::Key_End, false, ""},
        {Screen::speed, true, Qt::Key_A, false, ""},
        {Screen::speed, true, Qt::Key_S, false, ""},
        {Screen::speed, true, Qt::Key_BracketRight, false, ""},
        {Screen::speed, false, Qt::Key_E, false, ""},
        {Screen::speed, false, Qt::Key_M, false, ""},
        {Screen::speed, false, Qt::Key_R, true, "style screen"},
        {Screen::speed, false, Qt::Key_Up, true, "wpm"}, // the stage's own keys
        {Screen::speed, false, Qt::Key_X, false, ""},
        {Screen::speed, false, Qt::Key_H, true, "highlight"},
        {Screen::previously, false, Qt::Key_S, false, ""},
        {Screen::previously, false, Qt::Key_Left, true, "screen"},
        {Screen::previously, false, Qt::Key_Return, true, "screen"},
        {Screen::overview, true, Qt::Key_S, false, ""},
        {Screen::finished, false, Qt::Key_R, true, "screen phase position"},
        {Screen::finished, false, Qt::Key_Space, false, ""},
        {Screen::takeaways, false, Qt::Key_Space, true, "screen phase"},
        {Screen::takeaways, false, Qt::Key_Down, true, "takeaway"},
        {Screen::takeaways, false, Qt::Key_Up, true, "takeaway"},
        {Screen::takeaways, false, Qt::Key_H, true, "highlight"},
        {Screen::takeaways, false, Qt::Key_R, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh tab for each row, so a style or screen changed by one key does not leak into the
        // next. The fakes' totals do carry over, which is harmless because they are compared
        // before and after one press.
        open(c.screen, c.citations);
        // Emptied so that the answer read below can only come from this row's key.
        window.answers.clear();
        const QStringList changed = changes(c.key);
        EXPECT_EQ(window.answers.back(), c.taken) << int(c.screen) << " key " << c.key;
        // Joined with spaces, so no change gives an empty string, and turned into standard strings
        // so that a failure prints readable text.
        EXPECT_EQ(changed.join(' ').toStdString(), c.changed.toStdString())
            << int(c.screen) << " key " << c.key;
    }
}

TEST_F(ReaderKeys, ShiftedLettersActAsLetters) {
    // Both presses go to the same tab. The focus that C changed is already in the snapshot taken
    // before R, so R reports style and screen alone.
    EXPECT_EQ(changes(Qt::Key_C, Qt::ShiftModifier), QStringList{"focus"});
    EXPECT_EQ(changes(Qt::Key_R, Qt::ShiftModifier), (QStringList{"style", "screen"}));
}

TEST_F(ReaderKeys, QuestionMarkOpensTheKeysListOnThePageOnly) {
    // Built by hand to carry the text "?" along with Shift, and given straight to the hub, so it
    // adds no entry to the window's answers.
    QKeyEvent question(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?");
    EXPECT_TRUE(hub.handleKey(question));
    EXPECT_TRUE(session().keysOpen());
    EXPECT_EQ(hub.motion(), HubMotion::brief);
    // The new tab shows another screen, where the same event is declined.
    open(Screen::previously);
    EXPECT_FALSE(hub.handleKey(question));
}

TEST_F(ReaderKeys, TheOverviewMovesItsChoiceWithinTheSections) {
    // Gives sections 0 to 4, so 4 is where moving down has to stop.
    hub.open(app.tabs.stored(lumera::testing::blocksOf(5)), 300, false, {});
    tab = app.tabs.made.back();
    session().goToSection(3);
    session().openOverview();
    ASSERT_EQ(session().screen(), Screen::overview);
    // The overview starts its choice at the current section, 3. The first Down moves it to 4; the
    // second is still taken but leaves it at 4.
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(session().overviewChoice(), 4);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(session().overviewChoice(), 4);
    // Return opens the chosen section, so the reader ends up in section 4 although the overview
    // was opened from section 3.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(session().screen(), Screen::page);
    EXPECT_EQ(tab->sectionAtPosition(), 4);

    session().goToSection(3);
    session().openOverview();
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(session().overviewChoice(), 2);

    // A position 77 tokens into section 3. If choosing the current section jumped to its start,
    // those 77 tokens would be lost and the position check below would fail.
    const int inside = session().plan().sections[3].tokens.lower + 77;
    session().go(inside);
    session().openOverview();
    session().setOverviewChoice(3); // the current section: read on where the reader is
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_EQ(session().screen(), Screen::page);
    EXPECT_EQ(session().position(), inside);
    session().openOverview();
    EXPECT_TRUE(press(Qt::Key_Left));
    // Home works on the page but is left alone here.
    EXPECT_FALSE(press(Qt::Key_Home));
}

TEST_F(ReaderKeys, TheOverviewWithAnOutlineOnlyReadsOn) {
    hub.open(app.tabs.stored(lumera::testing::book(12, 3, 520)), 300, false, {});
    tab = app.tabs.made.back();
    ASSERT_TRUE(session().outline()) << "a document of this length reads as a book";
    ASSERT_EQ(session().screen(), Screen::overview);
    // The snapshot holds the overview's choice, so an empty list also shows that the arrow moved
    // no choice.
    EXPECT_EQ(changes(Qt::Key_Left), QStringList());
    EXPECT_EQ(changes(Qt::Key_Up), QStringList());
    // Down closes the overview and changes nothing else; the position stays at the start, where
    // the reader already was.
    EXPECT_EQ(changes(Qt::Key_Down), QStringList{"screen"});
    EXPECT_EQ(session().position(), 0);
}

TEST_F(ReaderKeys, TheGuideTakesTheArrowsAndSpace) {
    layOut();
    GuideState& guide = session().guide();
    // Set directly, so the test does not depend on a stored pace.
    guide.setPace(GuideState::Pace::timed);
    const int speed = guide.wpm();
    EXPECT_TRUE(press(Qt::Key_Up));
    // Speeds are compared with each other and not with fixed numbers, so the size of one step can
    // change without breaking the test.
    const int faster = guide.wpm();
    EXPECT_GT(faster, speed);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_LT(guide.wpm(), faster);
    // Space stops a running guide and starts a stopped one.
    const bool running = guide.playing();
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_NE(guide.playing(), running);
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_EQ(guide.playing(), running);
    EXPECT_EQ(session().position(), 0) << "the arrows moved the guide, not the page";

    // With the stepped pace the guide still takes Space and Up, and after Up the hub is left with
    // its quick motion.
    guide.setPace(GuideState::Pace::steps);
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(hub.motion(), HubMotion::quick);
    // Taken after the guide's own keys, so that the comparison shows the effect of Right alone.
    const TabLook before = look();
    EXPECT_TRUE(press(Qt::Key_Right)); // not the guide's: pages
    EXPECT_EQ(look().changedFrom(before), QStringList{"position"});
}

TEST_F(ReaderKeys, GTurnsTheGuideOnAtTheStoredPace) {
    // Nothing has been stored in this test yet, so the guide comes on at its default pace, steps.
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(session().guide().pace(), GuideState::Pace::steps);
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(session().guide().pace(), std::nullopt);
    // Written while the guide is off. The next G reads the setting as it turns the guide on, so
    // the new pace applies without opening the tab again.
    hub.model().settings().setValue("guidePace", "timed");
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(session().guide().pace(), GuideState::Pace::timed);
}

TEST_F(ReaderKeys, SectionKeysMoveBetweenSections) {
    layOut(); // going back looks at where the page is scrolled, which needs the pane's size
    const auto& sections = session().plan().sections;
    // The tab reports no section at position 0, and the fallback counts that as the first one.
    const auto at = [&] { return tab->sectionAtPosition().value_or(0); };
    // Alt with an arrow and the brackets do the same work, so the test mixes them: from 0 to 1, on
    // to 2, and back to 1.
    EXPECT_TRUE(press(Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(at(), 1);
    EXPECT_TRUE(press(Qt::Key_BracketRight));
    EXPECT_EQ(at(), 2);
    EXPECT_TRUE(press(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(at(), 1);
    EXPECT_TRUE(press(Qt::Key_Home));
    // Checked by token and not by section, because Home has to reach the section's very first
    // token.
    EXPECT_EQ(session().position(), sections[0].tokens.lower);
    EXPECT_FALSE(press(Qt::Key_Return)); // only a card takes Return
}

TEST_F(ReaderKeys, PageKeysScrollAndPage) {
    layOut();
    session().goToSection(1);
    // If the section fitted the pane there would be nothing to scroll and the directions below
    // would mean nothing.
    ASSERT_TRUE(session().pageScrolls());
    const auto offset = [&] { return session().scroll().offset(); };
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int direction; // +1 down the page, -1 up
    };
    // Each step up follows a step down, so there is text above to go back to. Starting with an
    // upward key would begin at the top of the section.
    for (const Step& step : {Step{Qt::Key_Space, Qt::NoModifier, 1}, Step{Qt::Key_Space, Qt::ShiftModifier, -1},
                             Step{Qt::Key_Right, Qt::NoModifier, 1}, Step{Qt::Key_Left, Qt::NoModifier, -1},
                             Step{Qt::Key_Down, Qt::NoModifier, 1}, Step{Qt::Key_Up, Qt::NoModifier, -1}}) {
        const double before = offset();
        EXPECT_TRUE(press(step.key, step.mods)) << step.key;
        // Reduced to a sign, so keys may scroll by different distances. A page that did not move
        // gives 0, which matches none of the steps.
        EXPECT_EQ(offset() > before ? 1 : offset() < before ? -1 : 0, step.direction) << step.key;
    }
}

TEST_F(ReaderKeys, CtrlShiftPeriodTogglesTheMarginOnThePageOnly) {
    // What changes is the margin display of the fake app's tabs, not something held by the
    // session. The same key without Shift is declined.
    EXPECT_EQ(changes(Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier), QStringList{"margin"});
    EXPECT_FALSE(press(Qt::Key_Period, Qt::ControlModifier));
    session().openOverview();
    EXPECT_FALSE(press(Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier));
}

// Works from the innermost layer outwards. Each Escape may close one thing, and the checks in
// between make sure that the next layer is still there.
TEST_F(ReaderKeys, EscapeStepsOutOneLayerAtATime) {
    open(Screen::page, true);
    session().sourcePane().toggleSources();
    ASSERT_TRUE(session().sourcePane().showsSource());
    app.captureCardShown = true;
    EXPECT_TRUE(press(Qt::Key_Escape)); // the card over the source pane closes first
    EXPECT_EQ(app.calls, QStringList{"closeCaptureCard"});
    EXPECT_TRUE(session().sourcePane().showsSource());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(session().sourcePane().showsSource());

    margin().toggleChat();
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(margin().focus(), MarginFocus{}) << "the margin lets go of its focus";

    session().setKeysOpen(true);
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(session().keysOpen());
    // Several presses later the hub still shows the tab, so none of them left the document as
    // well.
    EXPECT_EQ(hub.model().place(), Place::tab(tab->document()));

    // On the speed stage Escape first goes back to the other style and keeps the tab; it does not
    // leave for the library.
    showScreen(session(), Screen::speed);
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(session().style(), Style::dizera);
    EXPECT_EQ(hub.model().place(), Place::tab(tab->document()));

    open(Screen::takeaways);
    // The style is speed again, but the screen is the takeaways and not the stage, so this Escape
    // leaves for the library at once.
    session().setStyle(Style::speed);
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(hub.model().place(), library);
}

TEST_F(ReaderKeys, TheFinishedScreenOpensTheNextDocument) {
    open(Screen::finished);
    EXPECT_TRUE(press(Qt::Key_Return));
    // The whole list is compared, which also shows that opening the tab recorded no call of its
    // own.
    EXPECT_EQ(app.calls, QStringList{"openNext Book"});
}

// An open palette differs from an open figure: the hub declines the keys, Escape included, where
// the figure would have it claim them.
TEST_F(ReaderKeys, NothingReachesTheReaderWhileThePaletteIsOpen) {
    hub.openPalette();
    const TabLook before = look();
    EXPECT_FALSE(press(Qt::Key_Space));
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_EQ(look().changedFrom(before), QStringList());
}

TEST_F(ReaderKeys, OpensTheShownSource) {
    EXPECT_FALSE(press(Qt::Key_O)) << "no source shown";
    open(Screen::page, true);
    session().sourcePane().toggleSources();
    // O depends on a source being shown, so this has to hold before the press means anything.
    ASSERT_TRUE(session().sourcePane().shownSource());
    EXPECT_TRUE(press(Qt::Key_O));
    EXPECT_EQ(app.calls, QStringList{"openSource"});
}

// A project page of three unread documents, the first of the library being "Next one".
ProjectListing threeDocuments() {
    Project project = makeProject("Page");
    std::vector<LibrarySummary> library;
    for (const char* title : {"Next one", "Second", "Third"}) {
        LibrarySummary item;
        item.id = QUuid::createUuid();
        item.title = title;
        library.push_back(item);
        // Each source has an id of its own and refers to its document through the kind, so the two
        // ids must not be mixed up.
        project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(item.id),
                                   {}, {}, std::nullopt});
    }
    // The titles are already in alphabetical order, so sorting by title leaves "Next one" as the
    // first row.
    return ProjectListing(project, std::nullopt, library, LibrarySort::title, {});
}

// A drawn project page with three rows and nothing chosen. Here the hub's keys work on the page's
// choice and not on a reading tab.
struct PageKeys : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    KeyWindow window{hub};
    // Built once, because the ids are random: the rows below and the listing handed to the app
    // have to come from the same call to match.
    ProjectListing listing = threeDocuments();
    std::vector<QUuid> rows = listing.rowIDs();

    PageKeys() {
        hub.setApp(&app);
        app.pageListing = listing;
        hub.model().setPlace(projectPlace());
        // Has to follow setPlace, since moving to a place forgets which rows were drawn.
        hub.model().setShownRows(rows);
    }
    bool press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&window, key, mods);
        return window.answers.back();
    }
};

TEST_F(PageKeys, ChooseAllThenEscapeEmptiesThenEscapeIsNotTaken) {
    EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(hub.model().pageChoice().chosen, QSet<QUuid>(rows.begin(), rows.end()));
    // Choosing all also puts the anchor and the cursor on the first row, where later arrow keys
    // start from.
    EXPECT_EQ(hub.model().pageChoice().anchor, rows[0]);
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[0]);
    EXPECT_FALSE(press(Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    // With the choice already empty there is nothing to step out of, so the key is left for
    // others.
    EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(PageKeys, DeleteAsksThenReturnDeletesOrEscapeKeeps) {
    EXPECT_FALSE(press(Qt::Key_Backspace)); // nothing chosen
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(hub.model().confirmingDelete());
    // Declined so that the choice cannot move while the question about deleting it is open.
    EXPECT_FALSE(press(Qt::Key_Down)); // the confirmation holds the keys
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(hub.model().confirmingDelete());
    // Escape closes the question only; the three chosen rows stay chosen, and Backspace can ask
    // again.
    EXPECT_EQ(hub.model().pageChoice().chosen.size(), 3);
    EXPECT_TRUE(press(Qt::Key_Backspace));
    // Until the question is on screen Return deletes nothing.
    EXPECT_TRUE(press(Qt::Key_Return));
    // Return is claimed but held back, so a Return that follows the delete key too quickly cannot
    // confirm a question nobody has seen.
    EXPECT_TRUE(app.calls.isEmpty());
    hub.model().setQuestionShown(true);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"deleteChosen"});
}

TEST_F(PageKeys, ReturnOpensOneChoiceOrTheNextDocument) {
    // With nothing chosen, Return opens the next unread document by its summary. With one row
    // chosen, as below, it opens that row by its id.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"openSummary Next one"});
    app.calls.clear();
    press(Qt::Key_Down);
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[0]);
    // The first Down lands on row 0 because there was no cursor yet; this one moves to row 1, the
    // row Return then opens.
    press(Qt::Key_Down);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"open row " + rows[1].toString()});
    app.calls.clear();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(press(Qt::Key_Return)); // several: taken, nothing opens
    EXPECT_TRUE(app.calls.isEmpty());
}

TEST_F(PageKeys, AnUndrawnPageTakesNoKeysAndADrawnOneActsOnlyOnItsRows) {
    // Coming back to the page forgets what was drawn until a view draws it again.
    hub.model().setPlace(Place::highlights());
    hub.model().setPlace(projectPlace());
    // The rows still exist in the listing, but the hub goes by what has been drawn, so even Escape
    // and Return are declined.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Down, Qt::Key_Delete})
        EXPECT_FALSE(press(key));
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    EXPECT_TRUE(app.calls.isEmpty());

    // Two rows on screen, and an id that is no row of the listing: all chooses the two.
    hub.model().setShownRows(std::vector<QUuid>{rows[2], QUuid::createUuid(), rows[0]});
    EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(hub.model().pageChoice().chosen, (QSet<QUuid>{rows[0], rows[2]}));
    // Emptied first, so that Down starts afresh and does not move on from the cursor that choosing
    // all has set.
    press(Qt::Key_Escape);
    press(Qt::Key_Down);
    // The first row as drawn is rows[2], although the listing has it last: arrows follow the order
    // on screen.
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[2]);
}

TEST_F(PageKeys, EscapeLeavesSetupForTheLibraryItCameFrom) {
    // Remembered before setup opens, to compare with where Escape leads.
    const Place library = hub.model().place();
    hub.model().setPlace(Place::setup());
    EXPECT_FALSE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(hub.model().place(), library);
}

TEST_F(PageKeys, PlacesWithoutAPageTakeNoKeys) {
    hub.model().setPlace(Place::highlights());
    EXPECT_FALSE(press(Qt::Key_Down));
    hub.model().setPlace(projectPlace());
    // Now there is a project page, reported as drawn, but it has no rows. Moving and choosing all
    // are declined instead of being claimed for nothing.
    app.pageListing = ProjectListing(makeProject("Empty"), std::nullopt, {}, LibrarySort::title, {});
    hub.model().setShownRows(std::vector<QUuid>{});
    EXPECT_FALSE(press(Qt::Key_Down));
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
}

} // namespace
