/*
 * Runs a list of optional ints through OptionalIndex and holds it to std::optional<int> on
 * reading, fallback, hash and equality, then fixes its size.
 */
#include "Reading/OptionalIndex.h"

#include <gtest/gtest.h>

using namespace lumera;

// Every int it can hold reads back as std::optional<int> would, and compares and hashes alike.
TEST(OptionalIndexTests, ReadsComparesAndHashesAsAnOptionalInt) {
    const std::optional<int> values[] = {std::nullopt, 0, 1, -1, 41, INT_MAX, INT_MIN + 1};
    for (const std::optional<int>& value : values) {
        const OptionalIndex index(value);
        const std::string what = value ? std::to_string(*value) : "none";
        EXPECT_EQ(index.has_value(), value.has_value()) << what;
        EXPECT_EQ(bool(index), value.has_value()) << what;
        EXPECT_EQ(index.optional(), value) << what;
        EXPECT_EQ(std::optional<int>(index), value) << what;
        // The fallback -7 is not among the values, so a wrongly empty index can't pass by luck.
        EXPECT_EQ(index.value_or(-7), value.value_or(-7)) << what;
        EXPECT_EQ(std::hash<OptionalIndex>{}(index), std::hash<std::optional<int>>{}(value)) << what;
        EXPECT_TRUE(index == value) << what;
        EXPECT_EQ(index == std::nullopt, !value) << what;
        // An empty index must not equal 0, though 0 itself is a value it can hold.
        EXPECT_EQ(index == 0, value == 0) << what;
        if (value) {
            EXPECT_EQ(*index, *value) << what;
            EXPECT_EQ(index.value(), *value) << what;
        } else {
            EXPECT_THROW((void)index.value(), std::bad_optional_access);
        }
        for (const std::optional<int>& other : values)
            EXPECT_EQ(index == OptionalIndex(other), value == other) << what;
    }
    // At the size of one int there is no room for a separate flag, so emptiness has to take up one
    // of the int's own values.
    static_assert(sizeof(OptionalIndex) == sizeof(int));
}
