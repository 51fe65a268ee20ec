/*
 * Checks how a section plan is written to JSON, read back, refused and hashed. Several tests start
 * from fullPlan(), which pairs a section whose optional members are filled with one that has none,
 * so a single value covers both forms. They encode that plan and then compare its text, damage the
 * encoded tree or hash a decoded copy. The tests share only the helpers and change nothing outside
 * themselves, so they can run in any order.
 */
#include "Model/SectionPlan.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace lumera;

namespace {

// An argument left out stays absent in the anchor: at("b1") names a block alone, while at("b2",
// 40) also carries an offset.
SectionPlan::Anchor at(const char* block, std::optional<qint64> offset = {},
                       std::optional<QString> sentence = {}) {
    return {block, offset, sentence};
}

SectionPlan fullPlan() {
    SectionPlan::Section first{
        at("b3", 120, QStringLiteral("s4")),
        QStringLiteral("How heat moves"),
        {QStringLiteral("Heat flows downhill"), QStringLiteral("Metals conduct")},
        std::vector<std::optional<SectionPlan::Anchor>>{at("b2", 40), std::nullopt},
        std::vector<SectionPlan::Term>{{QStringLiteral("conduction"), at("b2", 40)}},
        SectionPlan::Shape{SectionPlan::Shape::Kind::chain, at("b3", 12)},
        Genre::aiReply};
    // An empty title and an empty list are values, not absences, so they must still be written,
    // unlike the three nullopt members.
    SectionPlan::Section last{at("b9"),     QString(),      {}, std::nullopt, std::nullopt,
                              std::nullopt, Genre::textbook};
    return {{first, last}, QStringLiteral("claude-opus"), Date{789012345.5}};
}

// Only what SectionPlan holds survives this trip, so unknown members drop out. Throws when the
// decoding does.
Json reencoded(const Json& json) {
    return JsonCoding::encode(JsonCoding::decode<SectionPlan>(json));
}

} // namespace

TEST(SectionPlan, RoundTripsWholeAndWritesOptionalsOnlyWhenPresent) {
    const SectionPlan plan = fullPlan();
    const Json json = JsonCoding::encode(plan);
    // Goes through text rather than only the Json tree, so a loss in printing or parsing, such as
    // the fraction of the date, would show here too.
    EXPECT_EQ(JsonCoding::decode<SectionPlan>(JsonCoding::parse(JsonCoding::compact(json))), plan);

    // The whole text is compared, so the order of the keys counts as well as the lack of any key
    // for ideaSentences, terms and shape.
    EXPECT_EQ(JsonCoding::compact(json["sections"][1]),
              R"({"end":{"block":"b9"},"title":"","keyIdeas":[],"genre":"textbook"})");
    // A missing idea sentence is written as null instead of being skipped. Without it the list
    // would shrink to one entry, and later entries would move to the wrong position.
    EXPECT_EQ(JsonCoding::compact(json["sections"][0]["ideaSentences"]),
              R"([{"block":"b2","offset":40},null])");
    // The stored text has its own spelling, ai_reply, and does not follow the enumerator aiReply.
    EXPECT_EQ(json["sections"][0]["genre"], "ai_reply");
    EXPECT_EQ(json["sections"][0]["shape"]["kind"], "chain");
    EXPECT_EQ(json["createdAt"], 789012345.5);
}

TEST(SectionPlan, NullOrMissingOptionalsReadAsAbsentAndUnknownMembersAreIgnored) {
    // Unknown members sit at three depths here: colour in the anchor, extra in the section and
    // version in the plan. Null is tried both inside the anchor and on the section's own
    // optionals.
    Json json = Json::parse(R"({"sections":[{"end":{"block":"b1","offset":null,"colour":1},
        "title":"T","keyIdeas":["k"],"ideaSentences":null,"terms":null,"shape":null,
        "genre":"essay","extra":true}],"model":"m","createdAt":0,"version":2})");
    SectionPlan plan = JsonCoding::decode<SectionPlan>(json);
    // Must be an ASSERT: the lines below index sections[0], which would be out of range if the
    // list came back empty.
    ASSERT_EQ(plan.sections.size(), 1u);
    // Holds only if the null offset is read as no offset, since at("b1") has none.
    EXPECT_EQ(plan.sections[0].end, at("b1"));
    EXPECT_FALSE(plan.sections[0].ideaSentences);
    EXPECT_FALSE(plan.sections[0].terms);
    EXPECT_FALSE(plan.sections[0].shape);
    EXPECT_EQ(reencoded(json), JsonCoding::encode(plan));
}

TEST(SectionPlan, GenreTextsOutsideTheSevenReadAsOther) {
    struct Case {
        Json stored;
        Genre genre;
    };
    // The match is exact. The enumerator's own spelling "aiReply" is not a stored text, so it
    // reads as other just like an unknown word.
    for (const auto& [stored, genre] : std::vector<Case>{{"news", Genre::news},
                                                         {"ai_reply", Genre::aiReply},
                                                         {"aiReply", Genre::other},
                                                         {"Roman", Genre::other},
                                                         {"", Genre::other},
                                                         {"other", Genre::other}}) {
        EXPECT_EQ(JsonCoding::decode<Genre>(stored), genre) << stored;
    }
    // The fallback to other is for texts alone. A value of another JSON type is a malformed record
    // and throws.
    EXPECT_THROW(JsonCoding::decode<Genre>(Json(3)), JsonDecodeError);
    EXPECT_THROW(JsonCoding::decode<Genre>(Json::array()), JsonDecodeError);
}

TEST(SectionPlan, MalformedRecordsFailWhole) {
    // Each case makes one change to a plan that decodes well, so the exception can be put down to
    // that change.
    const Json good = JsonCoding::encode(fullPlan());
    struct Case {
        const char* what;
        Json::json_pointer member;
        Json replacement; // null removes the member
    };
    // The last case replaces the null at index 1 of ideaSentences. Null is allowed there and an
    // anchor object would be too, but the bare text "b2" is neither.
    const std::vector<Case> cases{
        {"no sections", "/sections"_json_pointer, nullptr},
        {"no model", "/model"_json_pointer, nullptr},
        {"no creation date", "/createdAt"_json_pointer, nullptr},
        {"date as text", "/createdAt"_json_pointer, "2024-01-01"},
        {"no end", "/sections/0/end"_json_pointer, nullptr},
        {"no title", "/sections/0/title"_json_pointer, nullptr},
        {"no key ideas", "/sections/0/keyIdeas"_json_pointer, nullptr},
        {"no genre", "/sections/1/genre"_json_pointer, nullptr},
        {"anchor without block", "/sections/0/end/block"_json_pointer, nullptr},
        {"fractional offset", "/sections/0/end/offset"_json_pointer, 1.5},
        {"shape kind none", "/sections/0/shape/kind"_json_pointer, "none"},
        {"shape without sentence", "/sections/0/shape/sentence"_json_pointer, nullptr},
        {"term without term", "/sections/0/terms/0/term"_json_pointer, nullptr},
        {"idea sentence not an anchor", "/sections/0/ideaSentences/1"_json_pointer, "b2"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage of one from adding to the next.
        Json bad = good;
        // Erasing needs the parent object: for /sections/0/end it is /sections/0, from which the
        // key "end" goes. Because null stands for removal, this table cannot express a case that
        // stores null.
        if (c.replacement.is_null())
            bad[c.member.parent_pointer()].erase(c.member.back());
        else
            bad[c.member] = c.replacement;
        EXPECT_THROW(JsonCoding::decode<SectionPlan>(bad), JsonDecodeError) << c.what;
    }
}

TEST(SectionPlan, EqualPlansHashEqually) {
    const SectionPlan plan = fullPlan();
    // The decoded copy has its own storage, so the hashes agree only if they are taken from the
    // contents.
    EXPECT_EQ(std::hash<SectionPlan>{}(JsonCoding::decode<SectionPlan>(JsonCoding::encode(plan))),
              std::hash<SectionPlan>{}(plan));
    // at("b1") is given twice, and equal anchors fold into one entry. Lookup needs both the hash
    // and the equality of anchors to agree.
    std::unordered_set<SectionPlan::Anchor> anchors{at("b1"), at("b1", 4), at("b1", 4, "s2"),
                                                    at("b1")};
    EXPECT_TRUE(anchors.contains(at("b1", 4)));
    EXPECT_FALSE(anchors.contains(at("b2")));
}
