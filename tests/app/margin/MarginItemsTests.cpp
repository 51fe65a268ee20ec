#include "app/margin/MarginTestSupport.h"

#include "margin/MarginItems.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginShapes.h"

namespace lumera::testing {
namespace {

// Three long blocks, one section each; the first section is a sequence of steps resting
// on its first sentence.
Document stepsDocument() {
    Document made = blocksOf(3, 650);
    SectionPlan sections = plannedSections(made);
    const ReadingPlan unplanned(made, sectionSizes, false);
    const ReadingPlan::Sentence& first = unplanned.sentences.front();
    const QString text = made.blocks.front().text();
    const qint64 end = text.indexOf(first.text) + first.text.size();
    SectionPlan::Shape shape;
    shape.kind = SectionPlan::Shape::Kind::steps;
    shape.sentence = {made.blocks.front().id, end, first.id};
    sections.sections.front().shape = shape;
    made.sectionPlan = sections;
    return made;
}

class MarginItemsTest : public MarginPageTest {
protected:
    MarginItemsTest() : MarginPageTest(stepsDocument()) {}

    void SetUp() override {
        MarginPageTest::SetUp();
        settingsFile->setValue("readWithClaude", true);
    }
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
    const Highlight far = withWhy(int(session->plan().tokens.size()) - 3, int(session->plan().tokens.size()) - 2,
                                  QStringLiteral("Far away."));
    session->setHighlights({noted, bare, far});
    EXPECT_EQ(ids(), std::vector<QString>{QStringLiteral("why ") + noted.id.toString(QUuid::WithoutBraces).toUpper()})
        << "a highlight without a note, and one off the page, place nothing";

    margin->editWhy(bare.id);
    const auto whileEditing = margin->items();
    ASSERT_EQ(whileEditing.size(), 2u) << "the note being written shows before anything is typed";
    const auto* editing = std::get_if<MarginItem::Why>(&whileEditing[1].item.which);
    ASSERT_TRUE(editing);
    EXPECT_TRUE(editing->editing);
    margin->skipWhy();

    display.setSpeak(MarginSpeak::reads);
    EXPECT_FALSE(margin->shapes().candidate() && margin->shapes().offer())
        << "no offer before the gate has answered";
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
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(margin->shapes().candidate()) << "Claude speaks only when asked";
    display.setSpeak(MarginSpeak::reads);
    display.setShow(MarginShow::marks);
    EXPECT_FALSE(margin->shapes().candidate()) << "the marks-only margin offers nothing";
    display.setShow(MarginShow::margin);
    settingsFile->setValue("readWithClaude", false);
    EXPECT_FALSE(margin->shapes().candidate());
}

TEST_F(MarginItemsTest, AnEarlierReadIsLookedUpOncePerSectionAndNeedsKeyIdeas) {
    const auto key = MarginReadBefore::key(session->plan().sections.front());
    EXPECT_FALSE(key) << "sections whose key ideas have no sentence are never looked up";
    margin->readBefore().refresh();
    EXPECT_TRUE(margin->readBefore().found().empty());
    EXPECT_EQ(margin->readBefore().shown(), std::nullopt);
}

} // namespace
} // namespace lumera::testing
