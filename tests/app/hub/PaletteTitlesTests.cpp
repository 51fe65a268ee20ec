#include "hub/PaletteTitles.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Found = std::vector<std::size_t>;

TEST(PaletteTitles, FindTheTextInsideOneTitleFoldedInListOrder) {
    const PaletteTitles titles({"Kayak trips", "Tripsy", "ab", "cd", "", "ÉCOLE du soir", "trips, trips"});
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
        {"", {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles.holding(c.text), c.found) << c.text.toStdString();
    EXPECT_EQ(titles.holding(QStringLiteral("trips"), {1, 2, 6, 40}), (Found{1, 6}));
    EXPECT_EQ(titles.size(), 7u);
}

} // namespace
