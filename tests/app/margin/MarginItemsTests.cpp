/*
 * Checks which items the margin places beside the words, in what order, and what must hold before
 * a shape offer or an earlier read appears. Two hand-made documents supply the material: one whose
 * first section has a shape, and one whose key idea repeats a sentence from a stored document.
 * Offers wait for an answer from the gate and earlier reads for a lookup in the store, so the
 * tests start the work, wait, and then read items(). The last test follows one earlier read
 * through to its view in the column.
 */
#include "app/margin/MarginTestSupport.h"

#include "Model/Clock.h"
#include "Model/DateText.h"
#include "margin/MarginColumn.h"
#include "margin/MarginItemView.h"
#include "margin/MarginItems.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginReadBeforeView.h"
#include "margin/MarginShapes.h"

namespace lumera::testing {
namespace {

// Three long blocks, one section each; the first section is a sequence of steps resting
// on its first sentence.
Document stepsDocument() {
    Document made = blocksOf(3, 650);
    SectionPlan sections = plannedSections(made);
    // Sentence ids exist once a reading plan has been built, so a first plan without the section
    // plan supplies them. The finished section plan goes into the document afterwards.
    const ReadingPlan unplanned(made, sectionSizes, false);
    const ReadingPlan::Sentence& first = unplanned.sentences.front();
    const QString text = made.blocks.front().text();
    const QString said = unplanned.text(first);
    // The anchor needs the offset just past the sentence: a sentence of 40 characters found at
    // offset 0 would give 40.
    const qint64 end = text.indexOf(said) + said.size();
    SectionPlan::Shape shape;
    shape.kind = SectionPlan::Shape::Kind::steps;
    shape.sentence = {made.blocks.front().id, end, first.id()};
    sections.sections.front().shape = shape;
    made.sectionPlan = sections;
    return made;
}

// Eight meaningful words opening the first section and resting one of its key ideas; the same
// sentence is in a document read the day before.
const QString glacierSentence = QStringLiteral("Glaciers carve deep valleys while meltwater rivers deposit sediment.");

Document glacierDocument() {
    Document made = document({paragraph("b1", glacierSentence + ' ' + prose(QStringLiteral("Alpha"), 640)),
                              paragraph("b2", prose(QStringLiteral("Beta"), 650))});
    SectionPlan sections = plannedSections(made);
    const ReadingPlan unplanned(made, sectionSizes, false);
    // The sentence opens block b1, so its length of 68 is also its end offset and no search is
    // needed. One key idea with an anchor is enough to give the section a lookup key.
    sections.sections.front().ideaSentences = std::vector<std::optional<SectionPlan::Anchor>>{
        SectionPlan::Anchor{"b1", glacierSentence.size(), unplanned.sentences.front().id()}};
    made.sectionPlan = sections;
    return made;
}

class MarginItemsTest : public MarginPageTest {
protected:
    MarginItemsTest() : MarginPageTest(stepsDocument()) {}

    void SetUp() override {
        MarginPageTest::SetUp();
        // A shape is offered only while this setting is on;
        // NoOfferUnlessClaudeReadsAlongInTheFullMargin switches it off again to show that.
        settingsFile->setValue("readWithClaude", true);
    }
    // Takes first and last as word positions in the session's plan and copies the quote from
    // there, so text and range agree. Passing nullopt makes a highlight without a note.
    Highlight withWhy(int first, int last, std::optional<QString> why) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.words = wordRange(session->plan(), first, last);
        made.text = made.words->quote;
        made.why = std::move(why);
        return made;
    }
    std::vector<QString> ids() {
        std::vector<QString> found;
        for (const auto& placed : margin->items())
            found.push_back(placed.id);
        return found;
    }
};

TEST_F(MarginItemsTest, TheShapeOfferComesFirstThenTheWhyNotesOnScreen) {
    ASSERT_TRUE(session->plan().sections.front().shape);
    const Highlight noted = withWhy(2, 4, QStringLiteral("Because."));
    const Highlight bare = withWhy(6, 8, std::nullopt);
    // Counting back from the end of the plan puts this highlight in the last block, well below
    // what the page shows at first.
    const Highlight far = withWhy(int(session->plan().tokens.size()) - 3, int(session->plan().tokens.size()) - 2,
                                  QStringLiteral("Far away."));
    session->highlights().set({noted, bare, far});
    // The id is "why " and the highlight's UUID in capitals without braces. The shape is missing
    // here although the section has one, because the margin has not yet been set to read along.
    EXPECT_EQ(ids(), std::vector<QString>{QStringLiteral("why ") + noted.id.toString(QUuid::WithoutBraces).toUpper()})
        << "a highlight without a note, and one off the page, place nothing";

    // The bare highlight now counts as well. It stands on words 6 to 8, after the noted one on 2
    // to 4, so it is the second entry.
    margin->editWhy(bare.id);
    const auto whileEditing = margin->items();
    ASSERT_EQ(whileEditing.size(), 2u) << "the note being written shows before anything is typed";
    const auto* editing = std::get_if<MarginItem::Why>(&whileEditing[1].item.which);
    ASSERT_TRUE(editing);
    EXPECT_TRUE(editing->editing);
    // Leaving the editor takes the bare highlight out again, so the two items counted further down
    // are the offer and the finished note.
    margin->skipWhy();

    display.setSpeak(MarginSpeak::reads);
    EXPECT_FALSE(margin->shapes().candidate() && margin->shapes().offer())
        << "no offer before the gate has answered";
    // The route alone does not bring the offer: update starts the check, and couldGo turns true
    // once the answer has come in.
    host.route = ModelConnection::apiKey(QStringLiteral("key"));
    margin->shapes().update();
    ASSERT_TRUE(waitFor([&] { return margin->shapes().couldGo(); }));
    const auto placed = margin->items();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed.front().id, QStringLiteral("shape 0/0/steps"));

    margin->drawShape(std::get<MarginShape>(placed.front().item.which));
    EXPECT_EQ(margin->shapes().offer(), std::nullopt) << "a figure asked on those words hides the offer";

    margin->toggleChat();
    EXPECT_TRUE(margin->items().empty()) << "the chat places nothing beside the words";
}

TEST_F(MarginItemsTest, NoOfferUnlessClaudeReadsAlongInTheFullMargin) {
    host.route = ModelConnection::apiKey(QStringLiteral("key"));
    margin->shapes().update();
    // The condition stays false, so this simply runs the event loop until the time is up. A gate
    // answer gets its chance to arrive, and a missing candidate then can't be put down to checking
    // too soon.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(margin->shapes().candidate()) << "Claude speaks only when asked";
    // From here one condition is broken at a time while the others hold: first the marks-only
    // margin, then the setting. There is no call to update in between, so candidate must take in
    // each change by itself.
    display.setSpeak(MarginSpeak::reads);
    display.setShow(MarginShow::marks);
    EXPECT_FALSE(margin->shapes().candidate()) << "the marks-only margin offers nothing";
    display.setShow(MarginShow::margin);
    settingsFile->setValue("readWithClaude", false);
    EXPECT_FALSE(margin->shapes().candidate());
}

// The steps document gives its sections no idea sentences, so there is no key, and refresh has to
// cope with that without starting a lookup.
TEST_F(MarginItemsTest, AnEarlierReadIsLookedUpOncePerSectionAndNeedsKeyIdeas) {
    const auto key = MarginReadBefore::key(session->plan().sections.front());
    EXPECT_FALSE(key) << "sections whose key ideas have no sentence are never looked up";
    margin->readBefore().refresh();
    EXPECT_TRUE(margin->readBefore().found().empty());
    EXPECT_EQ(margin->readBefore().shown(), std::nullopt);
}

class MarginEarlierReadTest : public MarginPageTest {
protected:
    MarginEarlierReadTest() : MarginPageTest(glacierDocument()) {}

    // The library the margin looks in is ready before the page first shows.
    void SetUp() override {
        // The sentence stands in the second block, index 1, and that block is marked as read 86400
        // seconds, one day, before the session's present time.
        geology = document({paragraph("g1", prose(QStringLiteral("Rocks"), 40)),
                            paragraph("g2", glacierSentence + QStringLiteral(" Later chapters turn to volcanoes."))});
        geology.title = QStringLiteral("Geology");
        markBlockRead(geology, 1, Date{time->now().sinceReference - 86400});
        // Read the same way, but not the block that says it: never a match.
        const Document skimmed = document(
            {paragraph("s1", glacierSentence), paragraph("s2", prose(QStringLiteral("Other"), 20))});
        markBlockRead(skimmed, 1, time->now());
        // Both documents must be stored and marked before this call, and the base SetUp comes last
        // because it brings up the page that looks in the store.
        store->backfillPassages(100);
        MarginPageTest::SetUp();
    }
    // Stores the document first, since the mark refers to it by id, then marks one block's tokens
    // as read. The block index is not checked, so it must exist in the document.
    void markBlockRead(const Document& read, int block, Date at) {
        stored(read);
        const auto [lower, upper] = ReadBefore::blockTokens(read)[std::size_t(block)];
        store->markRead(read.id, TokenRange{lower, upper}, {TokenRange{lower, upper}}, at);
    }

    Document geology;
};

TEST_F(MarginEarlierReadTest, AMatchReadBeforeShowsBesideItsSentenceAndOpensWhereItWasRead) {
    const auto key = MarginReadBefore::key(session->plan().sections.front());
    ASSERT_TRUE(key);
    // A section is asked about once, so a lookup begun while the page was set up could hide what
    // follows. Forgetting it lets the test watch the lookup from the start.
    margin->readBefore().reset();
    margin->setShow(MarginShow::marks);
    margin->readBefore().refresh();
    EXPECT_FALSE(margin->readBefore().isLooking(*key)) << "the marks-only margin looks nothing up";
    // Changing the mode is enough to start the lookup; refresh is not called again.
    margin->setShow(MarginShow::margin);
    EXPECT_TRUE(margin->readBefore().isLooking(*key)) << "the full margin looks up the section in view";
    ASSERT_TRUE(waitFor([&] { return margin->readBefore().found().count(*key) > 0; }));
    const auto& found = margin->readBefore().found().at(*key);
    // One match and not two: in the skimmed document the sentence is in block 0 while block 1 was
    // read.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].document, geology.id);
    EXPECT_EQ(found[0].title, QStringLiteral("Geology"));
    EXPECT_EQ(found[0].block, 1);
    // The quote stops at the sentence and leaves out the words about volcanoes that follow it in
    // the same block.
    EXPECT_EQ(found[0].quote, glacierSentence);

    const auto shown = margin->readBefore().shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->second.quote, glacierSentence) << "beside the sentence that says it again";
    const auto placed = margin->items();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].id, QStringLiteral("read ") + found[0].id());

    // Asked once per section: a second look finds it in hand.
    margin->readBefore().refresh();
    EXPECT_FALSE(margin->readBefore().isLooking(*key));

    margin->openReadBefore(found[0]);
    ASSERT_TRUE(waitFor([&] { return !host.wentTo.empty(); }));
    EXPECT_EQ(host.opened, std::vector<QUuid>{geology.id});
    EXPECT_EQ(host.wentTo.back(), std::make_pair(geology.id, 1));

    // Off screen, nothing is placed; the match stays in hand for when the sentence returns.
    margin->page().setOffset(5000);
    EXPECT_EQ(margin->readBefore().shown(), std::nullopt);
    EXPECT_EQ(margin->readBefore().found().count(*key), 1u);
}

// Beside its sentence in the column, the earlier read tells the time since by the session's
// clock (a day after the read), not by the machine's.
TEST_F(MarginEarlierReadTest, TheColumnTellsTheTimeSinceTheReadByTheSessionsClock) {
    // The lookup finishes later, so the test waits for the item before it copies the hit out of
    // it.
    margin->readBefore().refresh();
    ASSERT_TRUE(waitFor([&] { return margin->items().size() == 1; }));
    const MarginPlaced placed = margin->items().front();
    const ReadBefore hit = std::get<ReadBefore>(placed.item.which);

    QWidget window;
    window.resize(1200, 700);
    auto* column = new MarginColumn(*margin, &window);
    // The column fits the window exactly at the bottom, 52 + 648 = 700, and ends 40 short of its
    // right edge of 1200.
    column->setGeometry(820, 52, 340, 648);
    window.show();
    column->refresh();
    ASSERT_TRUE(waitFor([&] { return column->itemView(placed.id) != nullptr; }));
    const auto* view = qobject_cast<MarginReadBeforeView*>(column->itemView(placed.id)->content());
    ASSERT_TRUE(view);
    // Both expected texts use this calendar, so the clock is the one thing that differs between
    // them. For the second check to mean something, the session's time and the machine's must lie
    // far enough apart to be worded differently.
    const Calendar calendar = Calendar::current();
    EXPECT_EQ(view->ago(), DateText::relative(hit.readAt, time->now(), calendar));
    EXPECT_NE(view->ago(), DateText::relative(hit.readAt, systemNow(), calendar));
}

} // namespace
} // namespace lumera::testing
