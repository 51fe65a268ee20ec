#include "FakeApp.h"
#include "HubTestSupport.h"
#include "hub/HubController.h"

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
    std::vector<bool> answers;

protected:
    void keyPressEvent(QKeyEvent* event) override { answers.push_back(hub_.handleKey(*event)); }

private:
    HubController& hub_;
};

struct ReaderKeys : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    KeyWindow window{hub};
    std::shared_ptr<FakeSession> tab;
    Place library = projectPlace();

    ReaderKeys() {
        hub.setApp(&app);
        app.projectList.push_back(makeProject("P"));
        hub.model().setPlace(library);
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = "Book";
        hub.open(entry, 300, false, {});
        tab = app.made.back();
        tab->calls.clear();
    }

    // Sends one key to the window and answers whether the hub took it.
    bool press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&window, key, mods);
        return window.answers.back();
    }
};

TEST_F(ReaderKeys, AFigureOnTheStageSwallowsEveryKey) {
    tab->figure = true;
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_H, Qt::Key_R})
        EXPECT_TRUE(press(key)) << key;
    EXPECT_TRUE(press(Qt::Key_F, Qt::ControlModifier));
    EXPECT_TRUE(tab->calls.isEmpty()); // nothing acted
    EXPECT_TRUE(tab->figure);

    EXPECT_TRUE(press(Qt::Key_F, Qt::ShiftModifier));
    EXPECT_FALSE(tab->figure);
    tab->figure = true;
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(tab->figure);
    EXPECT_EQ(hub.motion(), HubMotion::close);
}

TEST_F(ReaderKeys, LettersDependOnStyleAndScreen) {
    struct Case {
        Screen screen;
        Style style;
        bool citations;
        Qt::Key key;
        bool taken;
        QString call; // empty: nothing called
    };
    const std::vector<Case> cases{
        {Screen::page, Style::dizera, false, Qt::Key_R, true, "toggleStyle"},
        {Screen::page, Style::dizera, false, Qt::Key_Tab, true, "toggleStyle"},
        {Screen::page, Style::dizera, false, Qt::Key_A, true, "toggleReadAloud"},
        {Screen::page, Style::dizera, false, Qt::Key_E, true, "explain"},
        {Screen::page, Style::dizera, false, Qt::Key_V, true, "draw"},
        {Screen::page, Style::dizera, false, Qt::Key_C, true, "toggleChat"},
        {Screen::page, Style::dizera, false, Qt::Key_W, true, "change"},
        {Screen::page, Style::dizera, false, Qt::Key_M, true, "markSectionRead"},
        {Screen::page, Style::dizera, false, Qt::Key_S, false, ""},
        {Screen::page, Style::dizera, true, Qt::Key_S, true, "toggleSources"},
        {Screen::page, Style::dizera, true, Qt::Key_BracketLeft, true, "stepClaim -1"},
        {Screen::page, Style::dizera, false, Qt::Key_BracketLeft, true, "previousSection"},
        {Screen::page, Style::dizera, false, Qt::Key_BracketRight, true, "nextSection"},
        {Screen::page, Style::dizera, false, Qt::Key_O, false, ""},
        {Screen::page, Style::dizera, false, Qt::Key_End, false, ""},
        {Screen::page, Style::dizera, false, Qt::Key_Home, true, "previousSection"},
        {Screen::speed, Style::speed, true, Qt::Key_A, false, "speedReadKey"},
        {Screen::speed, Style::speed, true, Qt::Key_S, false, "speedReadKey"},
        {Screen::speed, Style::speed, true, Qt::Key_BracketRight, false, "speedReadKey"},
        {Screen::speed, Style::speed, false, Qt::Key_E, false, "speedReadKey"},
        {Screen::speed, Style::speed, false, Qt::Key_M, false, "speedReadKey"},
        {Screen::speed, Style::speed, false, Qt::Key_H, true, "highlight"},
        {Screen::speed, Style::speed, false, Qt::Key_Q, true, "ask"},
        {Screen::previously, Style::dizera, true, Qt::Key_S, true, "toggleSources"},
        {Screen::previously, Style::dizera, false, Qt::Key_Left, true, "openOverview"},
        {Screen::previously, Style::dizera, false, Qt::Key_Return, true, "go 0"},
        {Screen::overview, Style::dizera, true, Qt::Key_S, false, ""},
        {Screen::finished, Style::dizera, false, Qt::Key_R, true, "startOver"},
        {Screen::finished, Style::dizera, false, Qt::Key_Space, false, ""},
        {Screen::takeaways, Style::dizera, false, Qt::Key_Space, true, "continueReading"},
        {Screen::takeaways, Style::dizera, false, Qt::Key_Down, true, "stepTakeaway 1"},
        {Screen::takeaways, Style::dizera, false, Qt::Key_Up, true, "stepTakeaway -1"},
        {Screen::takeaways, Style::dizera, false, Qt::Key_H, true, "highlightHere"},
        {Screen::takeaways, Style::dizera, false, Qt::Key_R, false, ""},
    };
    for (const Case& c : cases) {
        tab->calls.clear();
        tab->screenNow = c.screen;
        tab->styleNow = c.style;
        tab->citations = c.citations;
        const bool taken = press(c.key);
        EXPECT_EQ(taken, c.taken) << int(c.screen) << " key " << c.key;
        EXPECT_EQ(tab->calls, c.call.isEmpty() ? QStringList() : QStringList{c.call})
            << int(c.screen) << " key " << c.key;
    }
}

TEST_F(ReaderKeys, ShiftedLettersActAsLetters) {
    EXPECT_TRUE(press(Qt::Key_R, Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_F, Qt::ShiftModifier));
    EXPECT_EQ(tab->calls, (QStringList{"toggleStyle", "toggleLarger 1"}));
}

TEST_F(ReaderKeys, QuestionMarkOpensTheKeysListOnThePageOnly) {
    QKeyEvent question(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?");
    EXPECT_TRUE(hub.handleKey(question));
    EXPECT_TRUE(tab->keysOpen());
    EXPECT_EQ(hub.motion(), HubMotion::brief);
    tab->screenNow = Screen::previously;
    EXPECT_FALSE(hub.handleKey(question));
}

TEST_F(ReaderKeys, TheOverviewMovesItsChoiceWithinTheSections) {
    tab->screenNow = Screen::overview;
    tab->sections = 5;
    tab->sectionHere = 3;
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(tab->overviewChoice(), 4);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(tab->overviewChoice(), 4);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(tab->calls, QStringList{"goToSection 4"});

    tab->setOverviewChoice(std::nullopt);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(tab->overviewChoice(), 2);

    tab->calls.clear();
    tab->setOverviewChoice(3); // the current section: read on where the reader is
    tab->at = 77;
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_EQ(tab->calls, QStringList{"go 77"});
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_FALSE(press(Qt::Key_Home));
}

TEST_F(ReaderKeys, TheOverviewWithAnOutlineOnlyReadsOn) {
    tab->screenNow = Screen::overview;
    tab->outline = true;
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(tab->calls.isEmpty());
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(tab->calls, QStringList{"go 0"});
}

TEST_F(ReaderKeys, TheGuideTakesTheArrowsAndSpace) {
    tab->pace = GuideState::Pace::timed;
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Space));
    tab->guideRuns = true;
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_EQ(tab->calls, (QStringList{"stepGuideSpeed 1", "stepGuideSpeed -1", "startGuide",
                                       "stopGuide"}));

    tab->calls.clear();
    tab->pace = GuideState::Pace::steps;
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Right)); // not the guide's: pages
    EXPECT_EQ(tab->calls, (QStringList{"nextGuideLine", "previousGuideLine", "pageDown"}));
}

TEST_F(ReaderKeys, GTurnsTheGuideOnAtTheStoredPace) {
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(tab->pace, GuideState::Pace::steps);
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(tab->pace, std::nullopt);
    hub.model().settings().setValue("guidePace", "timed");
    EXPECT_TRUE(press(Qt::Key_G));
    EXPECT_EQ(tab->pace, GuideState::Pace::timed);
}

TEST_F(ReaderKeys, PageKeysScrollAndPage) {
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Up, Qt::AltModifier));
    EXPECT_TRUE(press(Qt::Key_Down, Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_Return)); // only a card takes Return
    tab->phaseNow = ReaderSession::Phase::card;
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(tab->calls, (QStringList{"pageDown", "pageUp", "pageUp", "scrollLines 1",
                                       "scrollLines -1", "previousSection", "nextSection",
                                       "continueReading"}));
}

TEST_F(ReaderKeys, CtrlShiftPeriodTogglesTheMarginOnThePageOnly) {
    EXPECT_TRUE(press(Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(press(Qt::Key_Period, Qt::ControlModifier));
    tab->screenNow = Screen::overview;
    EXPECT_FALSE(press(Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(tab->calls, QStringList{"toggleMargin"});
}

TEST_F(ReaderKeys, EscapeStepsOutOneLayerAtATime) {
    tab->sections = 1;
    tab->source = true;
    app.captureCardShown = true;
    EXPECT_TRUE(press(Qt::Key_Escape)); // the card over the source pane closes first
    EXPECT_EQ(app.calls, QStringList{"closeCaptureCard"});
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(tab->calls, QStringList{"closeSourcePane"});
    tab->source = false;

    tab->calls.clear();
    tab->marginTakesEscape = true;
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(tab->calls, QStringList{"marginEscape"});
    tab->marginTakesEscape = false;

    tab->keys = true;
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(tab->keysOpen());
    EXPECT_EQ(hub.model().place(), Place::tab(tab->document()));

    tab->styleNow = Style::speed;
    tab->calls.clear();
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(tab->calls, (QStringList{"marginEscape", "toggleStyle"}));

    tab->phaseNow = ReaderSession::Phase::takeaways;
    tab->screenNow = Screen::takeaways;
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(hub.model().place(), library);
}

TEST_F(ReaderKeys, TheFinishedScreenOpensTheNextDocument) {
    tab->screenNow = Screen::finished;
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"openNext Book"});
}

TEST_F(ReaderKeys, NothingReachesTheReaderWhileThePaletteIsOpen) {
    hub.openPalette();
    EXPECT_FALSE(press(Qt::Key_Space));
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_TRUE(tab->calls.isEmpty());
}

TEST_F(ReaderKeys, OpensTheShownSource) {
    tab->sourceShown = SourceRef{};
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
        project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(item.id),
                                   {}, {}, std::nullopt});
    }
    return ProjectListing(project, std::nullopt, library, LibrarySort::title, {});
}

struct PageKeys : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    KeyWindow window{hub};
    ProjectListing listing = threeDocuments();
    std::vector<QUuid> rows = listing.rowIDs();

    PageKeys() {
        hub.setApp(&app);
        app.pageListing = listing;
        hub.model().setPlace(projectPlace());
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
    EXPECT_EQ(hub.model().pageChoice().anchor, rows[0]);
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[0]);
    EXPECT_FALSE(press(Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(PageKeys, DeleteAsksThenReturnDeletesOrEscapeKeeps) {
    EXPECT_FALSE(press(Qt::Key_Backspace)); // nothing chosen
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(hub.model().confirmingDelete());
    EXPECT_FALSE(press(Qt::Key_Down)); // the confirmation holds the keys
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(hub.model().confirmingDelete());
    EXPECT_EQ(hub.model().pageChoice().chosen.size(), 3);
    EXPECT_TRUE(press(Qt::Key_Backspace));
    // Until the question is on screen Return deletes nothing.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(app.calls.isEmpty());
    hub.model().setQuestionShown(true);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"deleteChosen"});
}

TEST_F(PageKeys, ReturnOpensOneChoiceOrTheNextDocument) {
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(app.calls, QStringList{"openSummary Next one"});
    app.calls.clear();
    press(Qt::Key_Down);
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[0]);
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
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Down, Qt::Key_Delete})
        EXPECT_FALSE(press(key));
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(hub.model().pageChoice().isEmpty());
    EXPECT_TRUE(app.calls.isEmpty());

    // Two rows on screen, and an id that is no row of the listing: all chooses the two.
    hub.model().setShownRows(std::vector<QUuid>{rows[2], QUuid::createUuid(), rows[0]});
    EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(hub.model().pageChoice().chosen, (QSet<QUuid>{rows[0], rows[2]}));
    press(Qt::Key_Escape);
    press(Qt::Key_Down);
    EXPECT_EQ(hub.model().pageChoice().cursor, rows[2]);
}

TEST_F(PageKeys, EscapeLeavesSetupForTheLibraryItCameFrom) {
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
    app.pageListing = ProjectListing(makeProject("Empty"), std::nullopt, {}, LibrarySort::title, {});
    hub.model().setShownRows(std::vector<QUuid>{});
    EXPECT_FALSE(press(Qt::Key_Down));
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
}

} // namespace
