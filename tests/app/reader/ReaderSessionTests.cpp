/*
 * Checks how a session chooses its place, phase and screen, and what it writes to the store as the
 * reader moves, finishes, starts over or leaves. Tests change a copy of a stored entry or jump
 * within the session, then compare the session's state with the entry loaded back from the store.
 * Much of it turns on the finish date: some saves keep it and others clear it, depending on the
 * position and on whether the reader is only looking into a finished document. The last section
 * leads to the takeaways if there are some and straight to the finished card otherwise, and the
 * later tests start from that point.
 */
#include "ReaderTestSupport.h"

#include "Reading/Pacing.h"
#include "reader/SectionSizes.h"

namespace lumera::testing {
namespace {

using Phase = ReaderSession::Phase;
using Screen = ReaderSession::Screen;
using Field = ReaderSession::Field;

// The document must be declared before the entry: members are initialised in order of declaration,
// and the entry is made by storing the document.
class ReaderSessionTest : public ReaderStoreTest {
protected:
    Document doc = sectionedDocument();
    LibraryEntry entry = stored(doc);

    // Builds the session from the entry as given instead of loading it by id, so a test can try a
    // place, finish date or salience that was not stored first.
    std::unique_ptr<ReaderSession> make(LibraryEntry item, int wpm = 300) {
        auto session = std::make_unique<ReaderSession>(std::move(item), wpm, time,
                                                       ReaderSettings(settingsFile));
        attach(*session);
        return session;
    }
    // A document finished with its place stored on token 30, opened and taken to block 2.
    std::unique_ptr<ReaderSession> takenIntoFinished() {
        // The changed entry is saved and loaded back, so the session starts from what the store
        // holds, and a test can tell the stored place, token 30, from the place the session is
        // taken to.
        LibraryEntry item = entry;
        item.position = 30;
        item.finishedAt = Date{42};
        store->save(item);
        auto session = make(*store->loadEntry(doc.id));
        session->goToBlock(2);
        return session;
    }
    // A session whose last section was just finished, in a document with `takeaways`
    // takeaways (none: the finished card).
    std::unique_ptr<ReaderSession> atTakeaways(int takeaways) {
        LibraryEntry item = entry;
        // The salience is written against a plan built from the same document and section sizes,
        // so that it belongs to the text the session will show.
        item.document.salience = salienceFor(ReadingPlan(doc, sectionSizes, true), takeaways);
        auto session = make(item);
        const auto last = session->plan().sections.back();
        // Moving to the start of the last section, not its end, lets a test see that finishing it
        // carries the position on to the last token.
        session->go(last.tokens.lower);
        session->finishSection(last);
        return session;
    }
    // A salience written for the session's text, with `takeaways` takeaways.
    Salience salienceFor(const ReadingPlan& plan, int takeaways) {
        Salience salience = Salience::empty(plan, QStringLiteral("model"));
        salience.gist = QStringLiteral("The gist.");
        // This creates the list even when nothing is added, so a count of zero means a salience
        // whose takeaways are known to be none, not one without a list.
        salience.takeaways.emplace();
        for (int i = 0; i < takeaways; ++i)
            salience.takeaways->push_back({QStringLiteral("Takeaway %1").arg(i), "s1"});
        return salience;
    }
};

// Pins the fixture the other tests lean on: they jump to sections by index up to 2, and a change
// to the sample document should fail here first.
TEST_F(ReaderSessionTest, FixtureHasThreeSections) {
    auto session = open(doc.id);
    const auto& sections = session->plan().sections;
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].wordCount, 650);
}

TEST_F(ReaderSessionTest, RateIsClampedIntoTheSpeedRange) {
    struct Case {
        int given;
        int expected;
    };
    // Rates are held between 150 and 900: 100 is raised to 150, 2000 is lowered to 900, and a rate
    // inside the range, such as 425, is kept without rounding.
    for (const Case& c : {Case{100, 150}, Case{2000, 900}, Case{425, 425}, Case{150, 150}}) {
        auto session = make(entry, c.given);
        EXPECT_EQ(session->speedReading().wpm(), c.expected) << c.given;
    }
}

TEST_F(ReaderSessionTest, OpeningPositionFollowsTheSavedPlaceAndTheFinishDate) {
    const int last = int(ReadingPlan(doc, sectionSizes, true).tokens.size()) - 1;
    struct Case {
        int saved;
        bool finished;
        int expected;
    };
    // Only a finished document left at its last token reopens at the start. The same place without
    // a finish date is kept, as is token 40 of a finished one, and a place outside the plan,
    // either past the end or negative, falls back to 0.
    for (const Case& c : {Case{last, true, 0}, Case{40, true, 40}, Case{last, false, last},
                          Case{last + 1, false, 0}, Case{-3, false, 0}}) {
        LibraryEntry item = entry;
        item.position = c.saved;
        if (c.finished)
            item.finishedAt = Date{5};
        EXPECT_EQ(make(item)->position(), c.expected) << c.saved << " finished " << c.finished;
    }
}

TEST_F(ReaderSessionTest, GoToSectionOutsideThePlanDoesNothing) {
    auto session = open(doc.id);
    session->goToSection(2);
    // Counted after the valid jump, which saves once itself, so that the comparison covers just
    // the two calls that must do nothing.
    const int before = saves;
    session->goToSection(-1);
    // The number of sections is the first index past the end, so this tries the upper boundary as
    // the call before tried the lower one.
    session->goToSection(int(session->plan().sections.size()));
    EXPECT_EQ(session->position(), session->plan().sections[2].tokens.lower);
    EXPECT_EQ(saves, before);
}

TEST_F(ReaderSessionTest, GoToSectionLandsAtItsStartAndSavesOnce) {
    auto session = open(doc.id);
    session->goToSection(1);
    const int first = session->plan().sections[1].tokens.lower;
    EXPECT_EQ(session->position(), first);
    // Besides moving the position, the jump leaves a pending scroll to the section's start for the
    // view to carry out.
    EXPECT_EQ(session->scroll().pending, SectionScroll::Anchor::start());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(store->loadEntry(doc.id)->position, first);
}

TEST_F(ReaderSessionTest, GoingToTheSameTokenDoesNotNotifyThePositionButClosesTheOverview) {
    std::vector<Field> seen; // outlives the session, which notifies as it goes
    auto session = open(doc.id);
    QObject::connect(session.get(), &ReaderSession::changed,
                     [&seen](Field field) { seen.push_back(field); });
    // The session is already at token 0. Listeners hear of no new position, yet the jump still
    // asks for a scroll to the token and renews the time the reader settled.
    session->go(0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Field::position), 0);
    EXPECT_EQ(session->scroll().pending, SectionScroll::Anchor::at(0));
    EXPECT_EQ(session->settledAt(), time->now());
}

TEST_F(ReaderSessionTest, FinishingTheLastSectionEndsInTakeawaysOrFinished) {
    // Both outcomes run through the same steps: two takeaways lead to their own screen and none
    // leads to the finished card, with the place and the finish date stored alike.
    for (int takeaways : {2, 0}) {
        auto session = atTakeaways(takeaways);
        const auto last = session->plan().sections.back();
        EXPECT_EQ(session->phase(), takeaways ? Phase::takeaways : Phase::finished);
        EXPECT_EQ(session->screen(), takeaways ? Screen::takeaways : Screen::finished);
        // The helper left the session at the section's first token, so it is finishing the section
        // that moved the place to its last one.
        EXPECT_EQ(session->position(), last.tokens.upper - 1);
        const auto saved = store->loadEntry(doc.id);
        EXPECT_EQ(saved->finishedAt, time->now()) << "the finish is stored with the takeaways";
        EXPECT_EQ(saved->position, last.tokens.upper - 1);
    }
}

TEST_F(ReaderSessionTest, SavingAtTheFirstTokenKeepsTheFinishAndReadingOnClearsIt) {
    LibraryEntry item = entry;
    item.finishedAt = Date{42};
    auto session = make(item);
    // The session is still at token 0, and a save there is not taken as reading again, so the
    // finish date stays; the save at token 12 further down drops it.
    session->save();
    EXPECT_EQ(store->loadEntry(doc.id)->finishedAt, Date{42});
    session->go(12);
    session->save();
    EXPECT_FALSE(store->loadEntry(doc.id)->finishedAt);
}

// Being taken to a block of a finished document is a look: the session moves and marks the block,
// while the store keeps token 30 and the finish date.
TEST_F(ReaderSessionTest, LookingAtATokenOfAFinishedDocumentKeepsItsPlace) {
    auto session = takenIntoFinished();
    auto saved = store->loadEntry(doc.id);
    EXPECT_EQ(saved->position, 30);
    EXPECT_EQ(saved->finishedAt, Date{42});
    EXPECT_EQ(session->markedBlock(), 2);

    // Moving on from the block turns the look into reading, so the next save writes the new place
    // and clears the finish.
    session->go(session->position() + 5);
    session->save();
    saved = store->loadEntry(doc.id);
    EXPECT_EQ(saved->position, session->position());
    EXPECT_FALSE(saved->finishedAt);
}

TEST_F(ReaderSessionTest, ASectionPlanThatFailedOnlyClearsThePendingMark) {
    auto session = open(doc.id);
    // The mark is set by hand, so the test shows that an empty result clears it and that nothing
    // is saved along the way.
    session->setPlanPending(true);
    session->receiveSectionPlan(std::nullopt);
    EXPECT_FALSE(session->planPending());
    EXPECT_EQ(saves, 0);
}

// With no reading aid set, a session opens on the page, and toggling twice comes back to it.
TEST_F(ReaderSessionTest, ScreenPrecedence) {
    auto session = open(doc.id);
    EXPECT_EQ(session->screen(), Screen::page);
    session->toggleStyle();
    EXPECT_EQ(session->screen(), Screen::speed);
    session->toggleStyle();
    EXPECT_EQ(session->screen(), Screen::page);
}

TEST_F(ReaderSessionTest, ASessionDroppedWithoutClosingStillSavesItsPlaceAndTime) {
    auto session = open(doc.id);
    session->go(25);
    // Three ticks count as two seconds, because a span needs an earlier tick to be measured from.
    readFor(*session, 3);
    ASSERT_GT(session->readingTime().readPending(), 0);
    // Destroying the session must write what closing would have: the place, and the reading time
    // that was still pending.
    session.reset();
    EXPECT_EQ(store->loadEntry(doc.id)->position, 25);
    const auto reads = store->sectionReads(doc.id);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_DOUBLE_EQ(reads[0].focusedSeconds, 2.0) << "the first tick only starts the count";
}

TEST_F(ReaderSessionTest, CloseSavesOnceAndHandsOverLast) {
    auto session = open(doc.id);
    session->go(7);
    QStringList order;
    session->setOnSave([&](const LibraryEntry& saved) {
        order << QStringLiteral("save %1").arg(saved.position);
    });
    session->setOnClose([&] { order << QStringLiteral("close"); });
    // The save has to come before the close handler, so that whoever takes over finds the place
    // stored. The second call must add neither a save nor another handover.
    session->close();
    session->close();
    EXPECT_EQ(order, QStringList({"save 7", "close"}));
}

using TakeawaysTest = ReaderSessionTest;

TEST_F(TakeawaysTest, StepsStopAtEitherEndAndSelectingTwiceClears) {
    auto session = atTakeaways(5);
    ASSERT_EQ(session->phase(), Phase::takeaways);
    struct Case {
        std::optional<int> from;
        int step;
        std::optional<int> to;
    };
    // With nothing selected, a forward step counts from just before the list and a backward one
    // from just after it: -1 + 3 = 2, and 5 - 1 = 4. Results are held within 0 to 4, so 3 by -9
    // stops at 0.
    const Case steps[] = {{std::nullopt, 1, 0}, {std::nullopt, -1, 4}, {std::nullopt, 3, 2}, {4, 1, 4},
                          {0, -1, 0},           {1, 2, 3},             {3, -9, 0}};
    for (const Case& each : steps) {
        // Selecting the chosen takeaway again clears it, which brings the session back to no
        // selection before each row.
        if (session->selectedTakeaway())
            session->selectTakeaway(*session->selectedTakeaway());
        if (each.from)
            session->selectTakeaway(*each.from);
        ASSERT_EQ(session->selectedTakeaway(), each.from);
        session->stepTakeaway(each.step);
        EXPECT_EQ(session->selectedTakeaway(), each.to) << each.from.value_or(-1) << " by " << each.step;
    }
    session->selectTakeaway(2);
    // With five takeaways the valid indices are 0 to 4; 7 and -1 must neither move the selection
    // nor clear it.
    session->selectTakeaway(7);
    session->selectTakeaway(-1);
    EXPECT_EQ(session->selectedTakeaway(), 2) << "indices outside the list are ignored";
    session->selectTakeaway(2);
    EXPECT_EQ(session->selectedTakeaway(), std::nullopt);
}

TEST_F(TakeawaysTest, TakeawaysAreChosenOnlyOnTheirScreen) {
    auto session = atTakeaways(5);
    session->selectTakeaway(1);
    session->continueReading();
    EXPECT_EQ(session->phase(), Phase::finished);
    EXPECT_EQ(session->selectedTakeaway(), std::nullopt) << "Continue leaves with nothing selected";
    // On the finished card stepping and selecting have no effect, although the document still has
    // its five takeaways.
    session->stepTakeaway(1);
    session->selectTakeaway(3);
    EXPECT_EQ(session->selectedTakeaway(), std::nullopt);

    const int position = session->position();
    // Taken after the change to the finished phase, so any save counted from here on would come
    // from the second Continue.
    const int before = saves;
    session->continueReading();
    EXPECT_EQ(session->phase(), Phase::finished) << "Continue on the finished screen does nothing";
    EXPECT_EQ(session->position(), position);
    EXPECT_EQ(saves, before);
}

TEST_F(TakeawaysTest, StartingOverUnfinishesAndStoresTheFirstToken) {
    {
        // The inner scope ends this session before the second half stores its own finished entry
        // for the same document.
        auto session = atTakeaways(5);
        session->selectTakeaway(2);
        const int before = saves;
        session->startOver();
        EXPECT_EQ(session->phase(), Phase::reading);
        EXPECT_EQ(session->screen(), Screen::page);
        EXPECT_EQ(session->position(), 0);
        EXPECT_EQ(session->selectedTakeaway(), std::nullopt);
        // Going back and clearing the finish are written together in a single save.
        EXPECT_EQ(saves, before + 1);
        const auto saved = store->loadEntry(doc.id);
        EXPECT_EQ(saved->position, 0);
        EXPECT_FALSE(saved->finishedAt) << "a save at token 0 alone would keep the finish";
    }
    // A finished document the reader was taken into: the look is let go as well.
    auto session = takenIntoFinished();
    // The hold must be there first, or finding none after starting over would prove nothing. While
    // it lasts the store keeps token 30 and the finish, so it has to go for token 0 to be written.
    ASSERT_TRUE(session->lookHold());
    session->startOver();
    EXPECT_EQ(session->lookHold(), std::nullopt);
    const auto saved = store->loadEntry(doc.id);
    EXPECT_EQ(saved->position, 0);
    EXPECT_FALSE(saved->finishedAt);
}

// While reading, Continue acts as a play and pause switch in speed reading. The playing state
// changes within the call itself, so it can be checked without advancing the clock.
TEST_F(ReaderSessionTest, ContinueWhileReadingPlaysAndPausesInSpeedReadingOnly) {
    auto session = open(doc.id);
    session->continueReading();
    EXPECT_FALSE(session->speedReading().playing()) << "the page has nothing to play";
    session->toggleStyle();
    session->continueReading();
    EXPECT_TRUE(session->speedReading().playing());
    session->continueReading();
    EXPECT_FALSE(session->speedReading().playing());
}

} // namespace
} // namespace lumera::testing
