#include "Library/Search/TitleSearch.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

std::vector<QString> rankedTitles(const std::vector<QString>& titles, const QString& text) {
    std::vector<QString> out;
    for (std::size_t at : TitleSearch(titles).ranked(TitleSearch::terms(text)))
        out.push_back(titles[at]);
    return out;
}

} // namespace

// A title where the words take a larger share leads; a rarer word weighs more than a common
// one; titles that match alike keep the list's order.
TEST(TitleSearch, RanksByShareAndRarityThenListOrder) {
    const std::vector<QString> titles{"Notes on rivers and their long banks", "Rivers",
                                      "River notes", "Salt river", "Rivers of the north"};
    struct Case {
        QString text;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases{
        {"riv", {"Rivers", "River notes", "Salt river", "Rivers of the north",
                 "Notes on rivers and their long banks"}},
        // Both titles hold both words; the shorter one leads.
        {"notes riv", {"River notes", "Notes on rivers and their long banks"}},
        {"\"river\"", {"River notes", "Salt river"}},
        {"north", {"Rivers of the north"}},
        {"ort", {}},
        {"", {}},
        {"— ?", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankedTitles(titles, c.text), c.expected) << c.text.toStdString();

    // "salt" is held by two titles, "river" by all four: the title where the rarer word
    // stands twice comes first.
    EXPECT_EQ(rankedTitles({"River river salt", "River salt salt", "River", "River bend"},
                           "river salt"),
              (std::vector<QString>{"River salt salt", "River river salt"}));
    EXPECT_EQ(rankedTitles({"Rivers and rivers", "Rivers and lakes"}, "riv"),
              (std::vector<QString>{"Rivers and rivers", "Rivers and lakes"}));
}

TEST(TitleSearch, LongestWordCountsCharactersOfTheFoldedWords) {
    const std::pair<QString, int> cases[] = {
        {"a", 1}, {"ab cd", 2}, {"ab-cde", 3}, {"\"x yz\"", 2}, {"Straße", 7}, {"😀", 0},
        {"日本語", 3}, {"", 0},
    };
    for (const auto& [text, longest] : cases)
        EXPECT_EQ(TitleSearch::longestWord(TitleSearch::terms(text)), longest)
            << text.toStdString();
}

// One search kept across keys, as the palette keeps it: typing on, back, into a second word
// or a phrase ranks as a fresh search of the same text does.
TEST(TitleSearch, SearchesOneAfterAnotherRankAsFreshOnes) {
    const std::vector<QString> titles{"River notes", "Rivers of the north", "Salt river",
                                      "Riverside notes north", "Notes", "North river rivers",
                                      "A river-side walk", "Riv"};
    TitleSearch kept(titles);
    const QString typed[] = {"r", "ri", "riv", "rive", "river", "rivers", "river", "river n",
                             "river no", "river nort", "\"river\"", "\"river\" no", "riv",
                             "river-s", "river-si", "notes", "o", "north riv"};
    for (const QString& text : typed) {
        const auto terms = TitleSearch::terms(text);
        EXPECT_EQ(kept.ranked(terms), TitleSearch(titles).ranked(terms)) << text.toStdString();
    }
}

// Asked for the best few, the search gives the first of the whole ranking.
TEST(TitleSearch, LimitGivesTheHeadOfTheRanking) {
    const std::vector<QString> titles{"Rivers and rivers", "River", "Notes on a river", "Rivers",
                                      "Salt river", "River river river"};
    const auto terms = TitleSearch::terms("riv");
    const std::vector<std::size_t> all = TitleSearch(titles).ranked(terms);
    ASSERT_EQ(all.size(), titles.size());
    for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(3), titles.size(), titles.size() + 4})
        EXPECT_EQ(TitleSearch(titles).ranked(terms, limit),
                  std::vector<std::size_t>(all.begin(), all.begin() + std::ptrdiff_t(std::min(limit, all.size()))))
            << limit;
}
