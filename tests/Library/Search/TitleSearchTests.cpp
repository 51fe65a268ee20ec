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

// A typed word matches every title holding a word it begins, however many different words
// it begins and however many titles hold them, each title weighed by how often such words
// stand in it: checked against a count made here, word by word, over a library made of a few
// words, for every beginning of each of them, typed fresh and typed on.
TEST(TitleSearch, AWordMatchesEveryTitleHoldingAWordItBegins) {
    const QStringList words{"river", "rivers", "riverside", "rival", "road", "roads", "salt",
                            "sand", "s", "north", "notes", "no", "zebra"};
    std::vector<QString> titles;
    std::vector<QStringList> split;
    std::uint32_t seed = 7;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int t = 0; t < 3000; ++t) {
        QStringList title;
        const int length = 1 + int(next(6));
        for (int w = 0; w < length; ++w) title << words[qsizetype(next(std::uint32_t(words.size())))];
        // A rare word now and then, so that some beginnings match only a few titles.
        if (next(200) == 0) title << "zeal";
        split.push_back(title);
        titles.push_back(title.join(next(2) ? " " : "-"));
    }
    double total = 0;
    for (const QStringList& title : split) total += double(title.size());
    const double meanWords = total / double(split.size());
    // The ranking of a single word by the count of its words' places: more of the title's
    // share first, then list order.
    const auto expected = [&](const QString& typed) {
        std::vector<std::pair<double, std::size_t>> scored;
        for (std::size_t t = 0; t < split.size(); ++t) {
            int hits = 0;
            for (const QString& word : split[t]) hits += word.startsWith(typed) ? 1 : 0;
            if (hits == 0) continue;
            const double norm = 1.2 * (1 - 0.75 + 0.75 * double(split[t].size()) / meanWords);
            scored.emplace_back(-(hits * 2.2 / (hits + norm)), t);
        }
        std::sort(scored.begin(), scored.end());
        std::vector<std::size_t> order;
        for (const auto& [score, t] : scored) order.push_back(t);
        return order;
    };
    TitleSearch kept(titles);
    QStringList typed;
    for (const QString& word : words)
        for (qsizetype n = 1; n <= word.size(); ++n) typed << word.left(n);
    typed << "ze" << "zea" << "zeal" << "zeals" << "q" << "riverz";
    for (const QString& text : typed) {
        const auto terms = TitleSearch::terms(text);
        EXPECT_EQ(TitleSearch(titles).ranked(terms), expected(text)) << "fresh " << text.toStdString();
        EXPECT_EQ(kept.ranked(terms), expected(text)) << "typed on " << text.toStdString();
    }
}
