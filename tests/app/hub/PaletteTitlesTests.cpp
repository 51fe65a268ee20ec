#include "hub/PaletteTitles.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Found = std::vector<std::size_t>;

TEST(PaletteTitles, FindTheTextInsideOneTitleFoldedInListOrder) {
    const PaletteTitles titles({"Kayak trips", "Tripsy", "ab", "cd", "", "ÉCOLE du soir", "trips, trips",
                                "Straße 😀 München", "é", "e\u0301"});
    struct Case {
        QString text;
        Found found;
    };
    const std::vector<Case> cases{
        {"trips", {0, 1, 6}}, // a title holding it twice is listed once
        {"TRIPS", {}},        // the text comes folded
        {"bc", {}},           // the end of one title and the start of the next are no match
        {"école", {5}},
        {"s, t", {6}},
        {"ße 😀 m", {7}}, // letters beyond ASCII and beyond the first plane
        {"😀", {7}},
        {"é", {5, 8}},    // a composed letter is not its decomposed spelling
        {"e", {5, 7, 9}},
        {"\u0301", {9}},
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles.holding(c.text), c.found) << c.text.toStdString();
    EXPECT_EQ(titles.holding(QStringLiteral("trips"), {1, 2, 6, 40}), (Found{1, 6}));
    EXPECT_EQ(titles.holding(QStringLiteral("😀 mü"), {0, 7, 8}), (Found{7}));
    EXPECT_EQ(titles.holding(QStringLiteral("é"), {5, 9}), (Found{5}));
    EXPECT_EQ(titles.size(), 10u);
}

} // namespace
