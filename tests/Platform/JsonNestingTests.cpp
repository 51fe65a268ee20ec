#include "Platform/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace lumera {
namespace {

std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
}

TEST(JsonNesting, CountsOpenedLevelsOutsideStrings) {
    struct Case {
        std::string text;
        int limit;
        bool exceeds;
    };
    const Case cases[] = {
        {nested(3), 3, false},
        {nested(4), 3, true},
        {"[[],[],{\"a\":[]}]", 3, false},
        {"{\"a\":{\"b\":{}}}", 2, true},
        // Brackets and escaped quotes inside strings are text.
        {"[\"[[[[\\\"[[[\"]", 1, false},
        {"[\"\\\\\"[[]]", 1, true}, // an escaped backslash ends the string
        // Text that is not JSON: what a parser would read first still counts.
        {"[[[ not json", 2, true},
        {"\"unterminated [[[", 0, false},
        {"", 0, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(JsonNesting::exceeds(each.text, each.limit), each.exceeds) << each.text;
}

TEST(JsonNesting, ReadsAHostileDepthInOnePass) {
    EXPECT_TRUE(JsonNesting::exceeds(nested(1'000'000, '{', '}')));
    EXPECT_FALSE(JsonNesting::exceeds(nested(JsonNesting::deepest)));
    EXPECT_TRUE(JsonNesting::exceeds(nested(JsonNesting::deepest + 1)));
}

} // namespace
} // namespace lumera
