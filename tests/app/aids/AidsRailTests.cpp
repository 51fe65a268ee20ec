// The aids rail, the aids button and its panel, and the guide's pace and speed controls,
// each on a stored document open on its page.

#include "AidsTestSupport.h"
#include "aids/AidsButton.h"
#include "aids/AidsPanel.h"
#include "aids/AidsPopover.h"
#include "aids/AidsRail.h"
#include "aids/AidsRailTool.h"
#include "aids/GuidePaceControls.h"
#include "aids/GuideSpeedStepper.h"
#include "aids/ReadingAids.h"
#include "reader/SectionSizes.h"
#include "style/InkSwitch.h"
#include "style/SettingsPills.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace lumera::testing {
namespace {

using Aid = ReadingAids::Aid;
using Pace = GuideState::Pace;

TEST_F(AidsTest, TheSummaryNamesTheAidsThatAreOnInOrder) {
    auto session = onPage();
    struct Case {
        std::optional<Pace> guide;
        bool aloud;
        const char* summary;
        const char* value;
    };
    // The guide is named before read aloud when both are on. With nothing on, the label falls back
    // to "Aids", while the spoken value says "None".
    const Case cases[] = {
        {std::nullopt, false, "Aids", "None"},
        {Pace::steps, false, "Guide", "Guide"},
        {std::nullopt, true, "Read aloud", "Read aloud"},
        // Timed play and read aloud exclude each other; a self-paced guide stays beside it.
        {Pace::steps, true, "Guide \u00B7 Read aloud", "Guide \u00B7 Read aloud"},
    };
    // One session serves all rows, so each row sets both aids, including those that are to be off.
    for (const Case& c : cases) {
        ReadingAids::setReadAloud(*session, c.aloud);
        // Read aloud stops timed play; the pace stays as set.
        session->guide().setPace(c.guide);
        EXPECT_EQ(ReadingAids::summary(*session), QString::fromUtf8(c.summary)) << c.summary;
        EXPECT_EQ(ReadingAids::spokenValue(*session), QString::fromUtf8(c.value)) << c.summary;
        EXPECT_FALSE(ReadingAids::isOn(*session, Aid::speedRead));
    }
}

TEST_F(AidsTest, TheGuideToolComesBackAtThePaceLastChosenInTheSettings) {
    // An unknown word in the settings and a missing entry both give the self-paced guide.
    const std::pair<QVariant, Pace> cases[] = {
        {QStringLiteral("timed"), Pace::timed},
        {QStringLiteral("steps"), Pace::steps},
        {QStringLiteral("sideways"), Pace::steps},
        {QVariant(), Pace::steps},
    };
    for (const auto& [stored, pace] : cases) {
        auto session = onPage();
        // The entry outlives the loop pass, so the row without a value has to remove what the row
        // before it stored.
        if (stored.isValid())
            settingsFile->setValue("guidePace", stored);
        else
            settingsFile->remove("guidePace");
        // The second argument picks the form: false is the column, true the row.
        AidsRail rail(*session, false);
        AidsRailTool* guide = rail.tool(Aid::guide);
        click(guide);
        EXPECT_EQ(session->guide().pace(), pace) << stored.toString().toStdString();
        EXPECT_TRUE(guide->isOn());
        // The second press turns the guide off altogether; it does not move on to the other pace.
        click(guide);
        EXPECT_EQ(session->guide().pace(), std::nullopt) << "pressed again, the guide goes off";
        EXPECT_FALSE(guide->isOn());
    }
}

TEST_F(AidsTest, TheRailsToolsSwitchTheirAidsAndSayTheirKeys) {
    auto session = onPage();
    AidsRail rail(*session, false);
    EXPECT_EQ(rail.accessibleName(), "Reading tools");
    EXPECT_EQ(rail.width(), AidsRail::columnWidth);
    const std::pair<Aid, const char*> keys[] = {{Aid::guide, "Key G"}, {Aid::readAloud, "Key A"}, {Aid::speedRead, "Key R"}};
    for (const auto& [aid, hint] : keys)
        EXPECT_EQ(rail.tool(aid)->accessibleDescription(), hint);

    click(rail.tool(Aid::readAloud));
    EXPECT_TRUE(session->readAloud().readingAloud());
    EXPECT_TRUE(rail.tool(Aid::readAloud)->isOn());
    // The interface is asked for once and its state read twice, before and after the aid goes off,
    // so the state has to come from the tool as it is now.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(rail.tool(Aid::readAloud));
    ASSERT_TRUE(spoken);
    EXPECT_TRUE(spoken->state().selected) << "an aid that is on is told as selected";
    // Changed through the session and not by a click, so the tool has to follow changes made
    // elsewhere.
    session->readAloud().toggle();
    EXPECT_FALSE(rail.tool(Aid::readAloud)->isOn()) << "the rail follows the session";
    EXPECT_FALSE(spoken->state().selected);

    // Speed reading replaces the page style instead of running beside it, so its tool starts
    // something and has no state of its own to show.
    click(rail.tool(Aid::speedRead));
    EXPECT_EQ(session->style(), ReaderSession::Style::speed);
    EXPECT_FALSE(rail.tool(Aid::speedRead)->isOn()) << "speed reading never shows as on";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(rail.tool(Aid::speedRead))->state().selected);
}

// The name label shows after the pointer has rested, beside the tool in the column form
// and above it in the row form, over the window so no neighbour covers it.
TEST_F(AidsTest, TheNameLabelFadesInAfterARestAndOutAtOnce) {
    auto session = onPage();
    for (const bool row : {false, true}) {
        QWidget window;
        // The window leaves room around the rail at (100, 100) for a label on either side the two
        // forms use.
        window.resize(400, 300);
        auto* rail = new AidsRail(*session, row, &window);
        rail->move(100, 100);
        window.show();
        AidsRailTool* tool = rail->tool(Aid::readAloud);
        hover(tool, true);
        // Half the delay has passed, so the fade must not have begun: named() goes from 0, hidden,
        // to 1, fully shown.
        QTest::qWait(AidsRailTool::nameDelayMs / 2);
        EXPECT_EQ(tool->named(), 0) << "not yet";
        // A loaded machine runs the fade late: wait for its end, within a generous bound.
        EXPECT_TRUE(QTest::qWaitFor([tool] { return tool->named() == 1; },
                                    10 * (AidsRailTool::nameDelayMs + AidsRailTool::nameFadeMs)))
            << "the name shows after the rest, faded in";
        // The rectangle is in the tool's own coordinates, where negative y lies above it.
        const QRectF label = tool->labelRect();
        if (row) {
            // The top at -28 and the height of 22 put the bottom at -6, which leaves the gap of 6
            // above the tool.
            EXPECT_EQ(label.top(), -28);
            EXPECT_LE(label.bottom(), -6) << "6 pt above the disc";
        } else {
            EXPECT_EQ(label.left(), 40);
            EXPECT_EQ(label.center().y(), AidsRailTool::side / 2);
        }
        EXPECT_EQ(label.height(), 22);
        hover(tool, false);
        // Leaving has no rest period: the wait is the fade itself and 80 ms to spare.
        QTest::qWait(AidsRailTool::nameFadeMs + 80);
        EXPECT_EQ(tool->named(), 0);
    }
}

TEST_F(AidsTest, TheStepperStartsAtThePagePaceAndStepsByTwentyFive) {
    auto session = onPage();
    GuideSpeedStepper stepper(*session);
    // 238 is the pace shown while no guide speed has been stored.
    EXPECT_EQ(stepper.shownText(), "238 wpm");
    EXPECT_EQ(stepper.accessibleName(), "Guide speed");
    // Steps go to the next multiple of 25 and are not a plain subtraction: 238 goes down to 225,
    // not 213. Two steps up from there give 250 and 275.
    click(stepper.slower());
    EXPECT_EQ(stepper.shownText(), "225 wpm");
    // The step is written to the settings, which is where the guide reads its speed from.
    EXPECT_EQ(settingsFile->value("guideWPM").toInt(), 225);
    click(stepper.faster());
    click(stepper.faster());
    EXPECT_EQ(stepper.shownText(), "275 wpm");
    EXPECT_EQ(stepper.spokenText(), "275 words per minute");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&stepper)->text(QAccessible::Value), "275 words per minute");

    // Assistive technology steps it like the buttons.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&stepper);
    ASSERT_TRUE(element && element->actionInterface());
    EXPECT_EQ(element->role(), QAccessible::SpinBox);
    EXPECT_EQ(element->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()}));
    // These actions go through the same steps as the buttons, 275 to 300 and back.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(stepper.shownText(), "300 wpm");
    element->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(stepper.shownText(), "275 wpm");

    // Written past the stepper, so the click has to start from the stored 900 and not from the 275
    // it last showed.
    settingsFile->setValue("guideWPM", 900);
    const int version = session->guide().speedVersion();
    click(stepper.faster());
    EXPECT_EQ(stepper.shownText(), "900 wpm") << "the top of the range holds";
    // The version goes up even though the speed stays at 900, so a press at the limit still counts
    // as a change for whoever follows the version.
    EXPECT_EQ(session->guide().speedVersion(), version + 1);
    // A stored speed outside the range is ignored and not clamped: 1000 gives 238, not 900. The
    // text is made from the guide's own value because nothing tells the stepper about a direct
    // write to the settings.
    for (const int ignored : {100, 1000}) {
        settingsFile->setValue("guideWPM", ignored);
        EXPECT_EQ(GuideSpeedStepper::speedText(session->guide().wpm()), "238 wpm") << ignored;
    }
}

TEST_F(AidsTest, ThePaceSegmentsChooseThePaceAndShowTheStepperOnlyWhenTimed) {
    auto session = onPage();
    GuidePaceControls controls(*session);
    ASSERT_EQ(controls.segments().size(), 2u);
    EXPECT_EQ(controls.segments()[0]->accessibleName(), "Self-paced");
    EXPECT_EQ(controls.segments()[1]->accessibleName(), "Timed");
    // -1 means no segment; 0 is self-paced and 1 is timed.
    EXPECT_EQ(controls.selectedSegment(), -1) << "with the guide off no segment is chosen";
    EXPECT_FALSE(controls.stepperShows());

    // Choosing the timed pace also starts the play, with no separate start.
    click(controls.segments()[1]);
    EXPECT_EQ(session->guide().pace(), Pace::timed);
    EXPECT_EQ(controls.selectedSegment(), 1);
    EXPECT_TRUE(controls.stepperShows());
    EXPECT_TRUE(session->guide().playing());
    // A second click on the same segment must not act as a pause or switch the guide off.
    click(controls.segments()[1]);
    EXPECT_TRUE(session->guide().playing()) << "choosing the chosen segment again changes nothing";

    // Changing to self-paced stops the timed play and takes the stepper away with it.
    click(controls.segments()[0]);
    EXPECT_EQ(session->guide().pace(), Pace::steps);
    EXPECT_FALSE(controls.stepperShows());
    EXPECT_FALSE(session->guide().playing());
}

TEST_F(AidsTest, ThePanelSwitchesEachAidAndOnlyStartCloseIt) {
    auto session = onPage();
    std::vector<ReaderSession::Style> closedAt;
    // The callback notes the style at the moment the panel asks to be closed, which lets the end
    // of the test check the order of closing and starting.
    AidsPanel panel(*session, [&] { closedAt.push_back(session->style()); });
    EXPECT_EQ(panel.guidePills()->selection().toString(), "off");
    EXPECT_FALSE(panel.speedRowShows());
    EXPECT_EQ(panel.rowTexts(), (QStringList{"Guide", "One line at a time", "Read aloud",
                                             "The computer's voice, word by word", "Speed read",
                                             "One to three words at a time"}));

    // Emitting the signal stands for the reader's choice; the panel must pass it on to the session
    // and update its rows before emit returns.
    emit panel.guidePills()->chosen(QStringLiteral("timed"));
    EXPECT_EQ(session->guide().pace(), Pace::timed);
    EXPECT_TRUE(panel.speedRowShows());
    EXPECT_TRUE(panel.rowTexts().contains("Starts at your page pace"));
    emit panel.guidePills()->chosen(QStringLiteral("steps"));
    EXPECT_FALSE(panel.speedRowShows());
    emit panel.guidePills()->chosen(QStringLiteral("off"));
    EXPECT_EQ(session->guide().pace(), std::nullopt);

    emit panel.readAloudSwitch()->toggled(true);
    EXPECT_TRUE(session->readAloud().readingAloud());
    // The handler has to compare with the session first, because a blind toggle would switch read
    // aloud off here.
    emit panel.readAloudSwitch()->toggled(true);
    EXPECT_TRUE(session->readAloud().readingAloud()) << "the same value again does nothing";
    session->readAloud().toggle();
    EXPECT_FALSE(panel.readAloudSwitch()->isOn()) << "the switch follows the session";
    EXPECT_TRUE(closedAt.empty()) << "pills and switch keep the panel open";

    // A disabled button ignores clicks, so this check keeps a failure below from being misread.
    ASSERT_TRUE(panel.startButton()->isEnabled());
    click(panel.startButton());
    ASSERT_EQ(closedAt.size(), 1u);
    // Closing comes first, while the session still has its earlier style; the next line shows the
    // style after the click.
    EXPECT_EQ(closedAt[0], ReaderSession::Style::dizera) << "the panel closes before speed reading starts";
    EXPECT_EQ(session->style(), ReaderSession::Style::speed);
}

TEST_F(AidsTest, StartIsDisabledOnTheTakeaways) {
    Document withTakeaways = doc;
    // A new id stores the copy as a document of its own beside the fixture's.
    withTakeaways.id = QUuid::createUuid();
    Salience salience;
    salience.gist = QStringLiteral("A gist.");
    salience.takeaways = std::vector<Salience::Takeaway>{{QStringLiteral("A point."), QStringLiteral("s1")}};
    // The hash is taken from the plan of this same document, built before the salience is attached
    // to it.
    salience.contentHash = Salience::contentHashOf(ReadingPlan(withTakeaways, sectionSizes, true));
    withTakeaways.salience = salience;
    stored(withTakeaways);
    auto session = open(withTakeaways.id);
    session->setPaneSize({1000, 700});
    // Built while the session is still on its page, so the button has to become disabled through a
    // later change.
    AidsPanel panel(*session, [] {});
    // Finishing the last section of the plan is what brings the session to the takeaways.
    session->finishSection(session->plan().sections.back());
    ASSERT_EQ(session->phase(), ReaderSession::Phase::takeaways);
    EXPECT_FALSE(panel.startButton()->isEnabled());
}

TEST_F(AidsTest, TheAidsButtonOpensThePanelAndStartTakesItAway) {
    auto session = onPage();
    QWidget window;
    window.resize(600, 400);
    auto* button = new AidsButton(*session, &window);
    // Near the bottom of the 400 high window, so the panel has its room above the button.
    button->move(250, 340);
    window.show();
    EXPECT_EQ(button->summary(), "Aids");
    EXPECT_EQ(button->spokenValue(), "None");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Value), "None");
    EXPECT_EQ(button->toolTip(), "Reading aids");
    click(button);
    ASSERT_TRUE(button->isOpen());
    auto* popover = qobject_cast<AidsPopover*>(button->popover());
    ASSERT_TRUE(popover && popover->isVisible());
    EXPECT_TRUE(popover->pointsDown()) << "the panel opens above the button, its arrow on the button";
    // The lower edge of the card and its arrow may reach the top of the button but not cover it,
    // with one pixel of tolerance.
    EXPECT_LE(popover->globalCard().bottom() + AidsPopover::arrow, button->mapToGlobal(QPoint(0, 0)).y() + 1);
    const int rowsBefore = popover->globalCard().height();
    emit button->panel()->guidePills()->chosen(QStringLiteral("timed"));
    // The new row changes the layout through posted events; without sending them, the card would
    // still have its old height.
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(popover->globalCard().height(), rowsBefore) << "the card grows with the Speed row";
    EXPECT_LE(popover->globalCard().bottom() + AidsPopover::arrow, button->mapToGlobal(QPoint(0, 0)).y() + 1)
        << "and stays above the button";
    EXPECT_EQ(button->summary(), "Guide");
    EXPECT_EQ(button->spokenValue(), "Guide");
    EXPECT_TRUE(button->isOpen());
    click(button->panel()->startButton());
    EXPECT_FALSE(button->isOpen());
    EXPECT_EQ(session->style(), ReaderSession::Style::speed);

    // Returns from speed reading to the page, where the button can open its panel again.
    session->toggleStyle();
    click(button);
    ASSERT_TRUE(button->isOpen());
    // The key goes to the window and not to the panel, so closing must not depend on the panel
    // having the focus.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(button->isOpen()) << "Escape closes it";
    click(button);
    ASSERT_TRUE(button->isOpen());
    // The point (20, 20) is in the far corner from the button at (250, 340), so this is not a
    // second press on the button.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(button->isOpen()) << "a click outside closes it";
}

} // namespace
} // namespace lumera::testing
