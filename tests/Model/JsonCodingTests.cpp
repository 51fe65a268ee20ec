/*
 * Checks the shared rules for turning values into JSON and back: dates, whole numbers, optional
 * and required members, case objects, ids and nesting depth. Input that breaks a rule ends in
 * JsonDecodeError, which the tests of the stored types also rely on.
 */
#include "Model/JsonCoding.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(JsonCoding, DatesAreSecondsSince2001) {
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(Date{0})), "0.0");
    EXPECT_EQ(JsonCoding::decode<Date>(Json(1.5)).sinceReference, 1.5);
    EXPECT_EQ(JsonCoding::decode<Date>(Json(0)).toQDateTime(),
              QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(JsonCoding, IntegersAcceptWholeNumbersOnly) {
    // A number written as 2.0 has no fraction and is accepted; 2.5 is refused, not rounded.
    EXPECT_EQ(JsonCoding::decode<int>(Json(2.0)), 2);
    EXPECT_THROW(JsonCoding::decode<int>(Json(2.5)), JsonDecodeError);
    EXPECT_THROW(JsonCoding::decode<int>(Json("2")), JsonDecodeError);
    // This is 2 to the power 32, too large for a 32-bit int. It must be refused, since cutting it
    // down to 32 bits would give 0.
    EXPECT_THROW(JsonCoding::decode<int>(Json(4294967296LL)), JsonDecodeError);
}

TEST(JsonCoding, MissingAndNullMembersReadAsAbsent) {
    Json object = Json::parse(R"({"a":null,"b":3})");
    EXPECT_FALSE(JsonCoding::optional<int>(object, "a"));
    EXPECT_FALSE(JsonCoding::optional<int>(object, "c"));
    EXPECT_EQ(JsonCoding::optional<int>(object, "b"), 3);
    EXPECT_THROW(JsonCoding::required<int>(object, "a"), JsonDecodeError);
}

TEST(JsonCoding, CaseObjectsNeedExactlyOneKnownCase) {
    std::vector<std::string_view> names{"paragraph", "quote"};
    // The unknown key is passed over and does not count towards the one case allowed. The index is
    // the place in the list of names, so "quote" gives 1.
    auto chosen = JsonCoding::readCase(Json::parse(R"({"quote":{},"other":1})"), names);
    EXPECT_EQ(chosen.index, 1u);
    try {
        JsonCoding::readCase(Json::parse(R"({"paragraph":{},"quote":{}})"), names);
        FAIL();
    } catch (const JsonDecodeError& error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
    EXPECT_THROW(JsonCoding::readCase(Json::parse(R"({"other":{}})"), names), JsonDecodeError);
    EXPECT_THROW(JsonCoding::readCase(Json::parse(R"({"quote":3})"), names), JsonDecodeError);
}

TEST(JsonCoding, UuidsReadInEitherCaseAndWriteUpperCase) {
    auto id = JsonCoding::decode<QUuid>(Json("0a1b2c3d-0000-4000-8000-00000000abcd"));
    EXPECT_EQ(JsonCoding::encode(id), Json("0A1B2C3D-0000-4000-8000-00000000ABCD"));
    EXPECT_THROW(JsonCoding::decode<QUuid>(Json("not a uuid")), JsonDecodeError);
    // QUuid itself can read the form with braces, so the decoder has to be stricter than that.
    EXPECT_THROW(JsonCoding::decode<QUuid>(Json("{0a1b2c3d-0000-4000-8000-00000000abcd}")),
                 JsonDecodeError);
}

// Depth bounds the parser's memory: a damaged body of a few megabytes of "[" must be refused
// before it is built. Brackets inside strings do not count.
TEST(JsonCoding, ParsingRefusesNestingDeeperThanTheLimit) {
    constexpr int deepest = 64; // far more than any stored value needs
    const auto nested = [](int depth) {
        return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
    };
    EXPECT_NO_THROW(JsonCoding::parse(nested(deepest)));
    EXPECT_THROW(JsonCoding::parse(nested(deepest + 1)), JsonDecodeError);
    EXPECT_THROW(JsonCoding::parse(std::string(4 << 20, '[')), JsonDecodeError);
    // The escaped quote must not end the string. The thousand brackets and the brace after that
    // quote are all text, so the real depth is 1.
    EXPECT_NO_THROW(JsonCoding::parse("[\"" + std::string(1000, '[') + "\\\"{\"]"));
}
