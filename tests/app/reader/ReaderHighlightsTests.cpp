/*
 * Exercises a session's highlights: how sentences, word ranges and takeaways become highlights,
 * and what views are told about them. Commands pass the highlights they make to the host, and the
 * fake keeps each such call as one list in toggled. In the other direction a test gives the
 * session a list with set, which decides which sentences count as highlighted and which notices go
 * out.
 */
#include "FakeReaderHost.h"
#include "ReaderTestSupport.h"

#include "Reading/WordRange.h"

namespace lumera::testing {
namespace {

class ReaderHighlightsTest : public ReaderStoreTest {
protected:
    Document doc = blocksOf(3, 300); // two sections
    LibraryEntry entry = stored(doc);
    FakeReaderHost host{*store};
    // Its initializer calls a member function that uses the document and the host, so it must stay
    // below both.
    std::unique_ptr<ReaderSession> session = openWithHost();

    std::unique_ptr<ReaderSession> openWithHost() {
        auto made = open(doc.id);
        made->setHost(&host);
        return made;
    }
    // The reference points into the session's current plan and must not be kept across a change of
    // that plan. The index is not checked.
    const ReadingPlan::Sentence& sentence(int index) {
        return session->plan().sentences[std::size_t(index)];
    }
};

TEST_F(ReaderHighlightsTest, SentenceRunsMergeNeighbours) {
    using Run = SessionHighlights::SentenceRun;
    // In order and without the second 4 the numbers are 3, 4, 5 and 9. The first three follow on
    // one another and make one run, and 9 is a run by itself. Both ends of a run are included.
    EXPECT_EQ(SessionHighlights::sentenceRuns({5, 3, 4, 9, 4}), (std::vector<Run>{{3, 5}, {9, 9}}));
    EXPECT_EQ(SessionHighlights::sentenceRuns({}), std::vector<Run>{});
}

TEST_F(ReaderHighlightsTest, SentencesAreToggledInOneCallPerRun) {
    // No sentence has the index -1 or 10'000, so these are dropped without spoiling the rest. The
    // two runs left, 3 to 5 and 9, reach the host together in one call as two highlights.
    session->highlights().highlightSentences({5, 3, 4, 9, 4, -1, 10'000});
    ASSERT_EQ(host.toggled.size(), 1u);
    const auto& made = host.toggled.front();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].words->first, sentence(3).tokens.lower);
    // The upper bound of tokens lies one past the sentence, while a word range includes its last
    // word.
    EXPECT_EQ(made[0].words->last, sentence(5).tokens.upper - 1);
    EXPECT_EQ(made[1].sentenceID, sentence(9).id());
}

TEST_F(ReaderHighlightsTest, TheKindFollowsWhatTheWordsCover) {
    const auto& one = sentence(2);
    struct Case {
        const char* name;
        int first;
        int last;
        Highlight::Kind kind;
    };
    // For a sentence with lower 20 and upper 30 the ranges are 20 to 29, 21 to 29 and 20 to 32.
    // Only the exact cover of one sentence gives the kind sentence; a word less or a few words
    // more make it a selection.
    const Case cases[] = {
        {"a whole sentence", one.tokens.lower, one.tokens.upper - 1, Highlight::Kind::sentence},
        {"part of a sentence", one.tokens.lower + 1, one.tokens.upper - 1, Highlight::Kind::selection},
        {"across two sentences", one.tokens.lower, one.tokens.upper + 2, Highlight::Kind::selection},
    };
    for (const Case& c : cases) {
        const auto made = session->highlights().makeHighlight(wordRange(session->plan(), c.first, c.last));
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->kind, c.kind) << c.name;
        // The id is that of the sentence in which the range begins, even when the range runs on
        // into the next one.
        EXPECT_EQ(made->sentenceID, one.id()) << c.name;
        EXPECT_EQ(made->documentID, doc.id) << c.name;
        EXPECT_TRUE(made->sentence->startsWith(session->plan().text(one).trimmed())) << c.name;
    }
    // A range that is reversed or outside the plan gives no highlight, so a caller must test the
    // result before using it.
    EXPECT_FALSE(session->highlights().makeHighlight(wordRange(session->plan(), 5, 2))) << "reversed";
    EXPECT_FALSE(session->highlights().makeHighlight(wordRange(session->plan(), 0, 100'000))) << "outside";
}

TEST_F(ReaderHighlightsTest, ATakeawayWithoutItsSentenceSaysSo) {
    Salience salience = Salience::empty(session->plan(), "model");
    // The id "s99999" belongs to no sentence of the plan, and index 7 below belongs to no
    // takeaway. Both lead to the same caption and toggle nothing, so only the first of the three
    // calls reaches the host's list.
    salience.takeaways = std::vector<Salience::Takeaway>{{"Real", sentence(4).id()}, {"Lost", "s99999"}};
    session->setSalience(salience);
    session->highlights().highlightTakeaway(0);
    session->highlights().highlightTakeaway(1);
    session->highlights().highlightTakeaway(7);
    ASSERT_EQ(host.toggled.size(), 1u);
    EXPECT_EQ(host.toggled[0][0].sentenceID, sentence(4).id());
    EXPECT_EQ(host.captured, QStringList({"No sentence for this takeaway", "No sentence for this takeaway"}));
}

TEST_F(ReaderHighlightsTest, TheHighlightCommandByScreen) {
    // The result says whether the command was taken here, not whether anything was highlighted.
    EXPECT_TRUE(session->highlights().highlightHere()) << "the page takes it even with no claim shown";
    EXPECT_TRUE(host.toggled.empty());
    session->setOverviewEnabled(true);
    session->openOverview();
    EXPECT_FALSE(session->highlights().highlightHere()) << "the overview does not";
    session->toggleStyle();
    // One word past the start, so the sentence has to be found from a place inside it.
    session->setPosition(sentence(6).tokens.lower + 1);
    EXPECT_TRUE(session->highlights().highlightHere());
    EXPECT_EQ(host.toggled.back()[0].sentenceID, sentence(6).id());
}

TEST_F(ReaderHighlightsTest, HighlightedSentencesFollowTheStoredRanges) {
    const auto made = session->highlights().makeHighlight(*wordRange(session->plan(), 3));
    session->highlights().set({*made});
    EXPECT_TRUE(session->highlights().isHighlighted(sentence(3).id()));
    EXPECT_FALSE(session->highlights().isHighlighted(sentence(4).id()));
    EXPECT_FALSE(session->highlights().isHighlighted("s0"));
    EXPECT_EQ(session->highlights().ranges().size(), 1u);
}

// Views redraw on these notices alone: each comes once, and only for what moved.
TEST_F(ReaderHighlightsTest, TheListAndItsRangesAreAnnouncedOnlyWhenTheyChange) {
    using F = SessionHighlights::Field;
    std::vector<F> heard;
    QObject::connect(&session->highlights(), &SessionHighlights::changed,
                     [&heard](F field) { heard.push_back(field); });
    const Highlight made = *session->highlights().makeHighlight(*wordRange(session->plan(), 3));
    // The same highlight under a new id and without words: it belongs to the list but adds no
    // range.
    Highlight loose = made;
    loose.id = QUuid::createUuid();
    loose.words.reset();
    struct Step {
        const char* name;
        std::vector<Highlight> given;
        std::vector<F> heard;
    };
    // The steps build on one another, since each list is compared with the one left by the step
    // before. Adding the highlight without words changes the list but not the ranges, so only
    // F::all is heard; emptying the list changes both.
    const Step steps[] = {
        {"a first highlight", {made}, {F::all, F::ranges}},
        {"the same list again", {made}, {}},
        {"one with no words settles nowhere", {made, loose}, {F::all}},
        {"none left", {}, {F::all, F::ranges}},
    };
    for (const Step& step : steps) {
        // Cleared for each step, so that a step is judged by its own notices alone.
        heard.clear();
        session->highlights().set(step.given);
        EXPECT_EQ(heard, step.heard) << step.name;
    }
}

} // namespace
} // namespace lumera::testing
