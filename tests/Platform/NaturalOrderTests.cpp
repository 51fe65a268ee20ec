/*
 * Fixes the order of names for people: runs of digits compare as numbers, letters compare without
 * case or width, and case settles what is still equal.
 */
#include "Platform/NaturalOrder.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace lumera;

TEST(NaturalOrderTests, DigitRunsCompareByValue) {
    std::vector<QString> names{"Week 10", "Agenda", "Week 2", "week 1", "Week 02b"};
    // As plain text "Week 10" would come before "Week 2". By value 2 is less than 10, and "02b"
    // equals 2 with a "b" left over, so it lands between them.
    std::stable_sort(names.begin(), names.end(), NaturalOrder::before);
    EXPECT_EQ(names, (std::vector<QString>{"Agenda", "week 1", "Week 2", "Week 02b", "Week 10"}));
}

TEST(NaturalOrderTests, CaseAndWidthDecideOnlyWhenNothingElseDoes) {
    struct Case {
        QString a, b;
        int sign;
    };
    const Case cases[] = {
        {"apple", "Banana", -1}, // letters first, whatever their case
        {"Apple", "banana", -1},
        {"a", "A", -1},                     // case only breaks the tie
        {"file2", "FILE10", -1},            // numbers before case
        {QString::fromUtf8("ｂ"), "c", -1}, // a full-width letter sorts with its narrow form
        {"same", "same", 0},
    };
    for (const Case& each : cases) {
        int result = NaturalOrder::compare(each.a, each.b);
        // Just the sign of the result is promised, so it is reduced first: 5 gives 1 - 0 = 1, and
        // -5 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), each.sign)
            << each.a.toStdString() << " vs " << each.b.toStdString();
        // Swapping the names must flip the sign, or a sort using this order could not be relied
        // on.
        int reverse = NaturalOrder::compare(each.b, each.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -each.sign);
    }
}
