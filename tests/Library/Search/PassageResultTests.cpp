/*
 * Checks what is done with a query once it exists: which looser retries follow it and in what
 * order, when hits count as a miss or as close, which words of a text match by stem, and which
 * blocks are shown around a chosen one. The queries are built by hand, without the question
 * parser, so each test sets just the parts it depends on. No index is searched; hits are either
 * made up or taken from a small document.
 */
#include "Library/Search/PassageMatcher.h"
#include "Library/Search/PassageResult.h"

#include <gtest/gtest.h>

using namespace lumera;
using PassageSearch::Query;
using PassageSearch::Scope;
using Widened = PassageResult::Widened;

namespace {

// The full-text expression is a mere placeholder, but it is not empty, so a test that wants a
// query of a date alone has to clear it.
Query resultQuery(std::vector<QString> terms, std::vector<QString> phrases,
           std::optional<DateInterval> interval = std::nullopt) {
    Query query;
    query.terms = std::move(terms);
    query.phrases = std::move(phrases);
    query.interval = interval;
    query.fts = "x";
    return query;
}

PassageHit hitMatching(double match) {
    PassageHit hit;
    hit.match = match;
    return hit;
}

// The blocks share one id, so they can be told apart only by their text or their place in the
// document.
Block block(Block::Kind kind, const QString& text) {
    return Block{"b", kind, {Run{text}}, {}, {}, {}};
}

} // namespace

TEST(PassageResult, WideningOrder) {
    const DateInterval march{Date{100}, Date{200}};
    Query phrase = resultQuery({}, {"neural network"}, march);
    phrase.dateWords = "in March";
    // The copy is made after the date words are set and drops only the interval: a retry without
    // the date still carries the words that named it.
    Query undated = phrase;
    undated.interval.reset();

    // The date is given up first, then the scope, then both, and only the last retry breaks the
    // phrase into words. The three flags stand for date, scope and words in that order.
    const auto list = PassageSearch::wider(phrase, Scope::read);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (PassageSearch::Wider{undated, Scope::read, Widened{true, false, false}}));
    EXPECT_EQ(list[1], (PassageSearch::Wider{phrase, Scope::library, Widened{false, true, false}}));
    EXPECT_EQ(list[2], (PassageSearch::Wider{undated, Scope::library, Widened{true, true, false}}));
    EXPECT_EQ(list[3].scope, Scope(Scope::library));
    EXPECT_EQ(list[3].widened, (Widened{true, true, true}));
    // The split words move from phrases to terms and are joined by OR, so one of them is enough,
    // where the phrase needed both in a row.
    EXPECT_EQ(list[3].query, (Query{R"("neural"* OR "network"*)",
                                    {"neural", "network"},
                                    {},
                                    std::nullopt,
                                    QString("in March")}));

    // Stop words leave nothing to split; a plain library search without a date has nothing to
    // loosen; a date-only query never widens.
    EXPECT_TRUE(PassageSearch::wider(resultQuery({}, {"who was he"}), Scope::library).empty());
    EXPECT_TRUE(PassageSearch::wider(resultQuery({"cell"}, {}), Scope::library).empty());
    Query dateOnly = resultQuery({}, {}, march);
    dateOnly.fts.clear();
    EXPECT_TRUE(PassageSearch::wider(dateOnly, Scope::read).empty());

    // Split words keep their repeats and lose stop words and tokenless pieces.
    const auto split = PassageSearch::wider(resultQuery({"AI"}, {"the AI — of «x»"}), Scope::library);
    ASSERT_EQ(split.size(), 1u);
    // "AI" stands twice, once from the term and once from the phrase. "«x»" gets no star although
    // it is three characters long, since only one of them is a letter.
    EXPECT_EQ(split[0].query.terms, (std::vector<QString>{"AI", "AI", "«x»"}));
    EXPECT_EQ(split[0].query.fts, R"("AI" OR "AI" OR "«x»")");
    EXPECT_EQ(split[0].widened, (Widened{false, false, true}));
}

// Headings copied from web pages hold no-break spaces; the looser retry must still split them.
TEST(PassageResult, WiderSplitsPhrasesAtEveryWhiteSpace) {
    // The third phrase has two different spaces side by side, which must not leave an empty word
    // between them.
    const std::vector<std::pair<QString, std::vector<QString>>> cases{
        {QStringLiteral("river\u00A0delta"), {"river", "delta"}},
        {QStringLiteral("river\u3000delta"), {"river", "delta"}},
        {QStringLiteral("river\u2009\u202Fdelta\u2028basin"), {"river", "delta", "basin"}},
        {QStringLiteral("river\tdelta"), {"river", "delta"}},
    };
    for (const auto& [phrase, words] : cases) {
        const auto list = PassageSearch::wider(resultQuery({}, {phrase}), Scope::library);
        ASSERT_EQ(list.size(), 1u) << phrase.toStdString();
        EXPECT_EQ(list[0].query.terms, words) << phrase.toStdString();
    }
}

// The line lies at a match of 0.5: 0.49 is still a miss, as is having no hits, and 0.5 itself is
// close.
TEST(PassageResult, MissAndClose) {
    PassageResult result{resultQuery({"cell"}, {}), {}, Scope::library, {}, {}};
    EXPECT_TRUE(result.isMiss());
    result.hits = {hitMatching(0.49)};
    EXPECT_TRUE(result.isMiss());
    result.hits = {hitMatching(0.5)};
    EXPECT_TRUE(result.isClose());
    // With no terms or phrases there is nothing to match, so even a match of 0 is not a miss.
    result.query = resultQuery({}, {});
    result.hits = {hitMatching(0)};
    EXPECT_FALSE(result.isMiss());
}

TEST(PassageMatcher, TermsAndPhrasesFoundByStem) {
    // The flags come in the query's order, terms before phrases: here "networks", "AI", then
    // "neural network". "AI" is too short to be a prefix, so "AIR" does not hold it, and "nets"
    // between the two words breaks the phrase.
    PassageSearch::Matcher matcher(resultQuery({"networks", "AI"}, {"neural network"}));
    EXPECT_EQ(matcher.found("Networking in AI"), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(matcher.found("neural networks"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(matcher.found("AIR"), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(matcher.found("neural nets networks"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(matcher.found(""), (std::vector<bool>{false, false, false}));

    // A term of several words needs them in a row; the last may begin a longer word.
    PassageSearch::Matcher hyphen(resultQuery({"e-mail", "Café"}, {}));
    // The hyphen parts "E-mailing" into "e" and "mailing", and the latter stems to "mail". Case
    // and accents are folded, so "CAFE" answers "Café".
    EXPECT_EQ(hyphen.found("an E-mailing from the CAFE"), (std::vector<bool>{true, true}));
    EXPECT_EQ(hyphen.found("mail e"), (std::vector<bool>{false, false}));

    PassageSearch::Matcher empty(resultQuery({}, {}));
    EXPECT_TRUE(empty.found("anything at all").empty());
    EXPECT_EQ(PassageSearch::words("Café-Society's"),
              (std::vector<QString>{"cafe", "society", "s"}));
}

TEST(PassageMatcher, MarksTheQueryWordsInTextOrder) {
    const QString text = "Networks of AI, and AIR in networking.";
    const auto ranges = PassageSearch::marks(resultQuery({"network", "AI"}, {}), text);
    std::vector<QString> marked;
    // The ranges count in the text as written, not in its folded or stemmed form, so they cut out
    // "Networks" with its capital and ending.
    for (const TextRange& range : ranges)
        marked.push_back(text.mid(range.location, range.length));
    EXPECT_EQ(marked, (std::vector<QString>{"Networks", "AI", "networking"}));
    // A dash holds no word, so the term marks nothing.
    EXPECT_TRUE(PassageSearch::marks(resultQuery({"—"}, {}), text).empty());
}

TEST(PassageResult, HitsAroundABlock) {
    Document document;
    document.title = "T";
    document.blocks = {
        block(Block::Kind::paragraph(), "zero"), block(Block::Kind::paragraph(), "one"),
        block(Block::Kind::paragraph(), "two"), block(Block::Kind::paragraph(), "three")};
    // A block comes with one neighbour on each side, cut off at the document's ends: block 0 gives
    // blocks 0 and 1, and block 2 gives 1 to 3.
    auto hits = PassageHit::around(0, document);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].text, "zero");
    EXPECT_EQ(hits[1].block, 1);
    EXPECT_EQ(hits[1].id, 1);
    // No query is involved, so these are fixed values: full coverage and a match of 0.
    EXPECT_EQ(hits[1].coverage, 1);
    EXPECT_EQ(hits[1].match, 0);
    hits = PassageHit::around(2, document);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].block, 1);
    EXPECT_EQ(hits[2].block, 3);
}
