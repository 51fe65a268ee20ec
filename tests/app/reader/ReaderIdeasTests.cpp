/*
 * Checks what a session's key ideas offer beside the text: the ideas of a section, the one
 * sentence lit for an idea, and the glosses of terms. The sessions get no pane size, so nothing is
 * laid out and no sentence is on screen. The light has two drivers that must agree: show, after
 * which it goes out by itself, and hover, which holds it while the pointer rests on an idea. Time
 * passes only when a test advances the clock.
 */
#include "ReaderTestSupport.h"

namespace lumera::testing {
namespace {

using Stand = KeyIdeas::IdeaStand;

class ReaderIdeasTest : public ReaderStoreTest {
protected:
    void SetUp() override { settingsFile->setValue("readWithClaude", true); }
};

TEST_F(ReaderIdeasTest, WithoutASectionPlanThereAreNoIdeas) {
    const Document made = blocksOf(3, 300);
    stored(made);
    auto session = open(made.id);
    EXPECT_TRUE(session->keyIdeas().inSection().empty());
    EXPECT_TRUE(session->keyIdeas().beside().empty());
    EXPECT_TRUE(session->keyIdeas().sentencesOnPage().empty());
}

TEST_F(ReaderIdeasTest, IdeasWithoutSentencesOrWordsOnScreenStandHere) {
    Document made = blocksOf(3, 300);
    // Set before the document is stored, because the session is opened from the store by the id
    // alone.
    made.sectionPlan = plannedSections(made);
    stored(made);
    auto session = open(made.id);
    const auto beside = session->keyIdeas().beside();
    // With no words on screen there is nothing to measure the ideas against, so both take the
    // stand here.
    ASSERT_EQ(beside.size(), 2u);
    for (const auto& idea : beside) {
        EXPECT_EQ(idea.stand, Stand::here);
        EXPECT_FALSE(idea.closing);
    }
    EXPECT_EQ(beside[0].text, "b1 first idea");
}

TEST_F(ReaderIdeasTest, AClickedLightGoesOutUnlessThePointerRestsOnAnIdea) {
    const Document made = blocksOf(3, 300);
    stored(made);
    auto session = open(made.id);
    // Showing no sentence is allowed and leaves the light off.
    session->keyIdeas().show(std::nullopt);
    EXPECT_FALSE(session->keyIdeas().lit());
    session->keyIdeas().show(40);
    EXPECT_EQ(session->keyIdeas().lit(), 40);
    EXPECT_EQ(session->position(), session->plan().sentences[40].tokens.lower)
        << "a sentence off screen is brought to the reader";
    // The light lasts about 1.6 seconds: it is still on after 1.59 and out after 1.61.
    time->advance(1.59);
    EXPECT_EQ(session->keyIdeas().lit(), 40);
    time->advance(0.02);
    EXPECT_FALSE(session->keyIdeas().lit());

    session->keyIdeas().show(41);
    // The pointer arrives before the light has run out and from then on holds it past the usual
    // time. Leaving puts it out at once, with no further wait.
    session->keyIdeas().hover(41, true);
    time->advance(2);
    EXPECT_EQ(session->keyIdeas().lit(), 41) << "the pointer rests on it";
    session->keyIdeas().hover(41, false);
    EXPECT_FALSE(session->keyIdeas().lit());
    // The pointer may rest on an idea that has no sentence; there is nothing to light then.
    session->keyIdeas().hover(std::nullopt, true);
    EXPECT_FALSE(session->keyIdeas().lit());
}

// The page and the idea list redraw on this notice alone: once per change of the light.
TEST_F(ReaderIdeasTest, TheLightIsAnnouncedOnceForEachChange) {
    const Document made = blocksOf(3, 300);
    stored(made);
    auto session = open(made.id);
    KeyIdeas& ideas = session->keyIdeas();
    std::vector<std::optional<int>> heard;
    // The light is read inside the slot, so the collected values also show that the new one is in
    // place before the notice goes out.
    QObject::connect(&ideas, &KeyIdeas::changed, [&heard, &ideas](KeyIdeas::Field field) {
        if (field == KeyIdeas::Field::lit)
            heard.push_back(ideas.lit());
    });
    ideas.hover(41, true);
    ideas.hover(41, true);
    ideas.hover(40, false);
    EXPECT_EQ(heard, (std::vector<std::optional<int>>{41})) << "the same light twice, another let go";
    ideas.hover(41, false);
    ideas.show(40);
    // Two seconds outlast a shown light, so its going out by itself is announced too, as the last
    // empty value.
    time->advance(2);
    EXPECT_EQ(heard, (std::vector<std::optional<int>>{41, std::nullopt, 40, std::nullopt}));
}

TEST_F(ReaderIdeasTest, ATermIsFoundWhateverItsCapitalsAndAccents) {
    const Document made = document({paragraph("b1", "Le Café est ouvert. Il ferme tard.")});
    stored(made);
    auto session = open(made.id);
    ReadingPlan::TermUse use;
    use.term = QStringLiteral("cafe");
    use.definedIn = 0;
    use.sentence = 0;
    const auto found = session->keyIdeas().termGloss(use);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sentence, "Le Café est ouvert.");
    // "Le " takes the places 0 to 2, so the word starts at 3 and is four characters long. The
    // range refers to the text as written, not to the form without accents used for comparing.
    EXPECT_EQ(found->term, (TextRange{3, 4}));
    use.term = QStringLiteral("absent");
    // A term that does not occur still gives a gloss with its sentence, only without a range to
    // mark.
    EXPECT_FALSE(session->keyIdeas().termGloss(use)->term);
    // With an index past the last sentence there is no gloss at all, and showDefinition declines
    // without touching the light.
    use.sentence = 99;
    EXPECT_FALSE(session->keyIdeas().termGloss(use));
    EXPECT_FALSE(session->keyIdeas().showDefinition(use));
    EXPECT_FALSE(session->keyIdeas().lit());
}

TEST_F(ReaderIdeasTest, GlossesShowOnlyOnThePageWithClaudeAndTheMargin) {
    const Document made = blocksOf(3, 300);
    stored(made);
    struct Case {
        const char* name;
        bool claude;
        const char* margin;
        bool speed;
        bool shown;
    };
    // Three conditions must hold together: Claude is on, the margin is not "off", and the reading
    // aid is not speed reading. The values are compared with their capitals, so "Off" is an
    // unknown value and is read as the margin.
    const Case cases[] = {
        {"page with Claude", true, "margin", false, true},
        {"marks only", true, "marks", false, true},
        {"margin off", true, "off", false, false},
        {"unknown setting reads as the margin", true, "Off", false, true},
        {"without Claude", false, "margin", false, false},
        {"speed reading", true, "margin", true, false},
    };
    for (const Case& c : cases) {
        settingsFile->setValue("readWithClaude", c.claude);
        settingsFile->setValue("marginShow", c.margin);
        settingsFile->setValue("readingAid", c.speed ? "speed" : "none");
        auto session = open(made.id);
        EXPECT_EQ(session->keyIdeas().glossesShown(), c.shown) << c.name;
        EXPECT_TRUE(session->keyIdeas().termGlosses().empty()) << c.name << ": nothing laid out yet";
        // Ends this case's session before the next one changes the settings and opens the same
        // document again.
        kill(session);
    }
}

} // namespace
} // namespace lumera::testing
