/*
 * Tests the lookup of earlier passages that resemble a sentence, from building its query to naming
 * a match. A text becomes a query or nothing; its terms make a matcher, which scores a passage
 * sentence by sentence with one weight per term. The best sentence carries a quote, a weighted
 * share and a word count, which decide whether it qualifies. A match's id and the token ranges of
 * a document's blocks are covered last.
 */
#include "Library/LibraryStore.h"
#include "Library/WrittenPageSupport.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

const Calendar readBeforeUtc{"UTC", "en_US"};

// The expression is built after the move, from query.terms, because the parameter no longer holds
// the terms by then. Weights passed to a test's matcher follow the order given here.
PassageSearch::Matcher matcherOf(std::vector<QString> terms) {
    PassageSearch::Query query;
    query.terms = std::move(terms);
    query.fts = PassageSearch::termsExpression(query.terms);
    return PassageSearch::Matcher(query);
}

} // namespace

// Four terms is the lower limit: "Glaciers carve valleys." has three and gives no query, and one
// more word gives one. The quoted cases cover straight, curly, low and angle marks.
TEST(ReadBeforeQuery, OnlySentencesOfFourTermsOrMoreAreSearched) {
    const Date now{800000000};
    struct Case {
        const char* text;
        bool searched;
    };
    const Case cases[] = {
        {"Glaciers carve valleys.", false},
        {"It is what it is, and that is that.", false}, // stop words only: a phrase
        {"", false},
        {"Glaciers carve deep valleys.", true},
        {"He said \"glaciers carve deep valleys\" once.", true},
        {"He said \u201Cglaciers carve deep valleys\u201D once.", true},
        {"He said \u201Eglaciers carve deep valleys\u201D once.", true},
        {"He said \u00ABglaciers carve deep valleys\u00BB once.", true},
    };
    for (const Case& each : cases) {
        const auto query = ReadBefore::query(QString::fromUtf8(each.text), now, readBeforeUtc);
        EXPECT_EQ(query.has_value(), each.searched) << each.text;
        if (query) {
            EXPECT_TRUE(query->phrases.empty()) << each.text;
        }
    }
    // Without the quotation marks turned to spaces the quoted words would be one phrase.
    EXPECT_FALSE(PassageSearch::query("He said \"glaciers carve deep valleys\" once.", now, readBeforeUtc)
                     ->phrases.empty());
}

TEST(ReadBeforeQuery, ADateNamedInTheSentenceRestrictsNothing) {
    const Date now{800000000};
    const QString text = "In March 2019 glaciers carved deep northern valleys.";
    // Shows that the ordinary passage query does read a date in this text; otherwise the checks
    // below could pass on a sentence with nothing to ignore.
    ASSERT_TRUE(PassageSearch::query(text, now, readBeforeUtc)->interval.has_value());
    const auto query = ReadBefore::query(text, now, readBeforeUtc);
    ASSERT_TRUE(query);
    EXPECT_FALSE(query->interval);
    EXPECT_FALSE(query->dateWords);
    EXPECT_GE(query->terms.size(), 4u);
}

TEST(ReadBeforeBest, WeightedSharesOfTheBestSentence) {
    // The weights follow the matcher's terms and add up to 5, with glacier counting double.
    // Glacier, river and delta give (2 + 1 + 1) / 5 = 0.8, which still does not qualify at three
    // words; river, delta and basin give 3 / 5 = 0.6.
    const std::vector<double> weights{2, 1, 1, 1};
    struct Case {
        const char* passage;
        std::optional<ReadBefore::Best> best;
        bool qualifies;
    };
    const Case cases[] = {
        {"Glacier river delta basin.", ReadBefore::Best{"Glacier river delta basin.", 1.0, 4},
         true},
        {"Glacier river delta.", ReadBefore::Best{"Glacier river delta.", 0.8, 3}, false},
        {"River delta basin.", ReadBefore::Best{"River delta basin.", 0.6, 3}, false},
        {"Nothing of the kind here.", std::nullopt, false},
        {"", std::nullopt, false},
        // The better sentence wins wherever it stands; equal shares keep the earlier one.
        {"River delta. Glacier river delta basin.",
         ReadBefore::Best{"Glacier river delta basin.", 1.0, 4}, true},
        {"Basin delta river glacier. Glacier river delta basin.",
         ReadBefore::Best{"Basin delta river glacier.", 1.0, 4}, true},
        // Trimmed of white space and line ends at both ends.
        {"\n  Glacier river delta basin.  \n",
         ReadBefore::Best{"Glacier river delta basin.", 1.0, 4}, true},
    };
    for (const Case& each : cases) {
        auto matcher = matcherOf({"glacier", "river", "delta", "basin"});
        const auto best = ReadBefore::best(QString::fromUtf8(each.passage), matcher, weights);
        ASSERT_EQ(best.has_value(), each.best.has_value()) << each.passage;
        if (!best) continue;
        EXPECT_EQ(best->quote, each.best->quote) << each.passage;
        EXPECT_DOUBLE_EQ(best->share, each.best->share) << each.passage;
        EXPECT_EQ(best->words, each.best->words) << each.passage;
        EXPECT_EQ(best->qualifies(), each.qualifies) << each.passage;
    }
}

TEST(ReadBeforeBest, TwoThirdsOfSixTermsIsEnoughThreeTermsNever) {
    auto matcher = matcherOf({"glacier", "river", "delta", "basin", "moraine", "fjord"});
    const std::vector<double> even(6, 1.0);
    const auto four = ReadBefore::best("Glacier river delta basin.", matcher, even);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->share, 4.0 / 6.0);
    EXPECT_TRUE(four->qualifies());

    // Three terms that carry nearly all the weight are still too few.
    const auto three =
        ReadBefore::best("Glacier river delta.", matcher, {10, 10, 10, 0.1, 0.1, 0.1});
    ASSERT_TRUE(three);
    // The share is 30 / 30.3, about 0.99, so the refusal below must come from the word count.
    EXPECT_GT(three->share, 0.98);
    EXPECT_FALSE(three->qualifies());

    // Weights that add up to zero, or an empty list of them, give no best sentence rather than a
    // share without a total.
    EXPECT_FALSE(
        ReadBefore::best("Glacier river delta basin.", matcher, std::vector<double>(6, 0)));
    EXPECT_FALSE(ReadBefore::best("Glacier river delta basin.", matcher, {}));
}

TEST(ReadBeforeBest, SentencesOverFourHundredCharactersAreNeverScored) {
    auto matcher = matcherOf({"glacier", "river", "delta", "basin"});
    // This sentence has 26 + 450 + 1 = 477 characters and all four terms. The short one after it
    // has three and still wins, so the long one was skipped, not outranked.
    const QString longOne = "Glacier river delta basin " + QString("and more ").repeated(50) + ".";
    const auto best = ReadBefore::best(longOne + " Glacier river delta.", matcher, {1, 1, 1, 1});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->quote, "Glacier river delta.");
    // 400 user-perceived characters are allowed, even when they take more code units.
    const QString accents = QString("e\u0301").repeated(400 - 27);
    // 26 characters, 373 accented letters and the full stop make exactly 400. An accented letter
    // here is two code units, so size() gives 26 + 746 + 1 = 773.
    const QString atLimit = "Glacier river delta basin " + accents + ".";
    const auto kept = ReadBefore::best(atLimit, matcher, {1, 1, 1, 1});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->quote, atLimit);
}

TEST(ReadBeforeMatch, IdNamesSentenceDocumentAndBlock) {
    ReadBefore match;
    match.sentence = 12;
    match.document = QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    match.block = 4;
    EXPECT_EQ(match.id(), "12/0F8FAD5B-D9CB-469F-A165-70867728950E/4");
}

TEST(ReadBeforeMatch, BlockTokensFollowTheReadingPlan) {
    // Ranges are half open and run on across blocks: two heading words give {0, 2}, the next three
    // {2, 5}. The separator's {0, 0} keeps one range per block.
    Document made = document("Plan", {heading("h1", "Two words"), paragraph("b1", "One two three."),
                                      Block{"s1", Block::Kind::separator(), {}, {}, {}, {}},
                                      paragraph("b2", "Four five.")});
    // A separator has no token; the heading's words are tokens like any others.
    EXPECT_EQ(ReadBefore::blockTokens(made),
              (std::vector<std::pair<int, int>>{{0, 2}, {2, 5}, {0, 0}, {5, 7}}));
    EXPECT_TRUE(ReadBefore::blockTokens(document("Empty", {})).empty());
}
