#include "Reading/KeyIdeaPlace.h"

#include <gtest/gtest.h>
#include <span>
#include <vector>

using namespace lumera;

namespace {

// A plan of one sentence a block: `first` sentences of filler, then the texts, so that the
// run of the texts' sentences is taken from the middle of a plan.
struct SentenceRun {
    ReadingPlan plan;
    std::size_t first = 0;

    std::span<const ReadingPlan::Sentence> run() const {
        return std::span(plan.sentences).subspan(first);
    }
};

SentenceRun sentences(const std::vector<QString>& texts, int first = 4) {
    std::vector<QString> all(std::size_t(first), QStringLiteral("Filler."));
    all.insert(all.end(), texts.begin(), texts.end());
    Document document;
    for (const QString& text : all) {
        Block block;
        block.id = QStringLiteral("b%1").arg(document.blocks.size() + 1);
        block.runs.push_back(lumera::Run{text});
        document.blocks.push_back(block);
    }
    SentenceRun made{ReadingPlan(document, ReadingPlan::Options(), false), std::size_t(first)};
    EXPECT_EQ(made.plan.sentences.size(), all.size()) << "each text should be one sentence";
    return made;
}

} // namespace

TEST(KeyIdeaPlace, QuotesArePlacedByBeginningThenAnywhere) {
    const SentenceRun made = sentences({
        "Growth slows when the cell wall thickens.",
        QString::fromUtf8("The cell\u2019s wall is thick."),
        "The cell wall thickens with age.",
        "The cell wall thickens again, later.",
    });
    struct Case {
        QString quote;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"The Cell's Wall", 5},                       // both read "the cell s wall"
        {"the cell wall thickens", 6},                // a beginning beats an earlier middle
        {"cell wall thickens", 4},                    // no beginning: the first middle
        {QString::fromUtf8("CÉLL WÁLL thickens"), 4}, // case and accents do not count
        {"he cell wal", 4},                           // ends may fall inside longer words
        {"cell wall", std::nullopt},                  // two words place nothing
        {"!!! ...", std::nullopt},
        {"cell wall dissolves", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyIdeaPlace::sentenceForQuote(c.quote, made.plan, made.run()), c.expected)
            << c.quote.toStdString();
    EXPECT_EQ(KeyIdeaPlace::sentenceForQuote("the cell wall", made.plan, {}), std::nullopt);
}

TEST(KeyIdeaPlace, IdeasArePlacedByTheMostSharedStems) {
    const SentenceRun made =
        sentences({"Cells grow.", "Mitosis is how a cell divides.", "Nothing here."});
    EXPECT_EQ(KeyIdeaPlace::sentenceForIdea("Cells divide by mitosis", made.plan, made.run()), 5);

    struct Case {
        QString idea;
        std::vector<QString> sentences;
        std::optional<int> expected;
    };
    const Case cases[] = {
        // Running, runs and run are one stem, so one shared stem is not enough.
        {"running runs run fast", {"The run was long."}, std::nullopt},
        {"running fast", {"They run fast.", "Fast."}, 0},
        {"cells cells divide", {"Cells divide."}, 0}, // a repeated stem is one stem
        // Stop words and words under 3 characters are no stems.
        {"what is it about", {"What is it about?"}, std::nullopt},
        {"AI is ok", {"AI is ok."}, std::nullopt},
        {"mitosis", {"Mitosis."}, std::nullopt},
        // A tie keeps the earlier sentence; a later one must share more.
        {"cells divide quickly", {"Cells divide.", "Cells divide.", "Cells divide quickly."}, 2},
        {"cells divide quickly", {"Cells divide.", "Quickly cells divide."}, 1},
        {"cells divide", {"Cells divide.", "Divide cells."}, 0},
        // Characters are what a reader sees: two Hangul syllables are two, not five.
        {QString::fromUtf8("한국 경제 성장"), {QString::fromUtf8("한국 경제 성장.")}, std::nullopt},
        {QString::fromUtf8("대한민국 경제성장"),
         {QString::fromUtf8("대한민국의 경제성장")},
         std::nullopt},
        {QString::fromUtf8("대한민국 경제성장"), {QString::fromUtf8("대한민국 경제성장.")}, 0},
        // Folding comes before stemming: the accented word stems like the plain one.
        {QString::fromUtf8("naïve résumés"), {"A naive resume."}, 0},
    };
    for (const Case& c : cases) {
        const SentenceRun among = sentences(c.sentences, 0);
        EXPECT_EQ(KeyIdeaPlace::sentenceForIdea(c.idea, among.plan, among.run()), c.expected)
            << c.idea.toStdString();
    }
    EXPECT_EQ(KeyIdeaPlace::sentenceForIdea("Cells divide by mitosis", made.plan, {}),
              std::nullopt);
}

TEST(KeyIdeaPlace, PlannedIdeasWithoutAUsableAnchorArePlacedByStems) {
    Document document;
    for (const char* text : {"Cells grow. Mitosis is how a cell divides.", "Tissues form."}) {
        Block block;
        block.id = QStringLiteral("b%1").arg(document.blocks.size() + 1);
        block.runs.push_back(lumera::Run{QString::fromUtf8(text)});
        document.blocks.push_back(block);
    }
    SectionPlan plan;
    SectionPlan::Section first;
    first.end.block = "b1";
    first.keyIdeas = {"Cells divide by mitosis", "Tissues form", "Growth"};
    // An anchor into the next section does not count for this one.
    first.ideaSentences =
        std::vector<std::optional<SectionPlan::Anchor>>{SectionPlan::Anchor{"b2"}};
    SectionPlan::Section second;
    second.end.block = "b2";
    plan.sections = {first, second};
    document.sectionPlan = plan;

    const ReadingPlan reading(document, ReadingPlan::Options{1, 1, 1000}, true);
    ASSERT_TRUE(reading.isPlanned);
    EXPECT_EQ(reading.sections[0].ideaSentences,
              (std::vector<std::optional<int>>{1, std::nullopt, std::nullopt}));
}
