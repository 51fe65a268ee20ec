/*
 * Pins the stored JSON of claims, their anchors and their sources' checks, since data already
 * written must stay readable. Expected texts are compared whole, so a renamed key or a changed key
 * order fails as surely as a wrong value. Helpers encode a value to compact text, read it back
 * through that text, or decode a literal. The refusal tests use well-formed JSON, so the error
 * they expect comes from decoding and not from parsing.
 */
#include "Model/Claim.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Check = SourceRef::Check;
using Failure = SourceRef::Failure;

// Compact output has no spacing, so the literals below must match it byte for byte.
template <class T> std::string written(const T& value) {
    return JsonCoding::compact(JsonCoding::encode(value));
}

// Goes through text instead of handing the encoded value straight to decode, so that writing and
// parsing are covered too.
template <class T> T readBack(const T& value) {
    return JsonCoding::decode<T>(JsonCoding::parse(written(value)));
}

template <class T> T read(const char* text) {
    return JsonCoding::decode<T>(Json::parse(text));
}

} // namespace

TEST(ClaimJson, StoredFormsOfEnumerationsWithPayloads) {
    struct Case {
        Check check;
        const char* json;
    };
    const std::vector<Case> cases{
        {Check::unchecked(), R"({"unchecked":{}})"},
        {Check::passed(SourceRef::QuoteKind::comment), R"({"passed":{"_0":"comment"}})"},
        {Check::failed(Failure::notAtLines(30)),
         R"({"failed":{"_0":{"notAtLines":{"found":30}}}})"},
        {Check::failed(Failure::noSuchLines(4)),
         R"({"failed":{"_0":{"noSuchLines":{"fileLines":4}}}})"},
        {Check::failed(Failure::notAtBlock("b9")),
         R"({"failed":{"_0":{"notAtBlock":{"found":"b9"}}}})"},
        {Check::failed({Failure::Kind::documentByLine}),
         R"({"failed":{"_0":{"documentByLine":{}}}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(c.check), c.json);
        EXPECT_EQ(read<Check>(c.json), c.check) << c.json;
    }
    EXPECT_EQ(written(Claim::Anchor::text("b2", 4, 10)),
              R"({"text":{"block":"b2","start":4,"length":10}})");
    EXPECT_EQ(written(Claim::Anchor::row("b3", 0)), R"({"row":{"block":"b3","row":0}})");
}

TEST(ClaimJson, WholeClaimsRoundTrip) {
    SourceRef fileSource = SourceRef::inFile(
        "src/a.c", 12, 18, "int x = 1;", Check::passed(SourceRef::QuoteKind::code),
        CitedFile{SourceRecord{Date{10.5}, 42, std::nullopt, QStringLiteral("ab12")},
                  {QStringLiteral("int x = 1;"), QString()},
                  1,
                  QStringLiteral("docs/a.pdf")});
    SourceRef passageSource = SourceRef::inPassage(
        {"notes.md", QUuid("6a1b2c3d-0000-4000-8000-00000000abcd"), QStringLiteral("Notes"), "b3"},
        "Heat flows downhill.", Check::failed(Failure::notAtBlock("b5")));
    const Claim full{"c1", Claim::Anchor::row("b7", 2), false, {fileSource, passageSource}};
    EXPECT_EQ(readBack(full), full);

    const std::string json = written(full);
    // The id is given in lower case but is stored in upper case and without braces.
    EXPECT_NE(json.find(R"("document":"6A1B2C3D-0000-4000-8000-00000000ABCD")"), std::string::npos);
    // A passage source has no path or lines, yet these keys are written with empty and zero
    // values, because decoding requires them.
    EXPECT_NE(json.find(R"("path":"","from":0,"to":0,"quote":"Heat flows downhill.")"),
              std::string::npos);

    const Claim bare{"c2", Claim::Anchor::text("b1", 0, 3), true, {}};
    EXPECT_EQ(
        written(bare),
        R"({"id":"c2","anchor":{"text":{"block":"b1","start":0,"length":3}},"isInference":true,"sources":[]})");
    EXPECT_EQ(readBack(bare), bare);
}

// Absent optional members are left out, not written as null.
TEST(ClaimJson, ASourceWithoutPassageOrFileWritesExactlyFiveKeys) {
    const SourceRef source = SourceRef::inFile("a.md", 1, 1, "x", Check::unchecked());
    EXPECT_EQ(written(source),
              R"({"path":"a.md","from":1,"to":1,"quote":"x","check":{"unchecked":{}}})");
    EXPECT_EQ(readBack(source), source);
}

TEST(ClaimJson, CaseObjectsNeedExactlyOneKnownCase) {
    // In order: two cases at once, no case, a misspelt case, a missing member, and a number given
    // as a string.
    const std::vector<const char*> unreadableAnchors{
        R"({"text":{"block":"b1","start":0,"length":1},"row":{"block":"b1","row":0}})",
        R"({})",
        R"({"txt":{"block":"b1","start":0,"length":1}})",
        R"({"text":{"block":"b1","start":0}})",
        R"({"row":{"block":"b1","row":"0"}})",
    };
    for (const char* json : unreadableAnchors)
        EXPECT_THROW(read<Claim::Anchor>(json), JsonDecodeError) << json;

    // A case without a payload still needs an object, so true is refused for unchecked. Misspelt
    // names are refused at both levels, in the check and in the failure inside it.
    const std::vector<const char*> unreadableChecks{
        R"({"pased":{"_0":"code"}})",
        R"({"passed":{"_0":"prose"}})",
        R"({"passed":{}})",
        R"({"failed":{"_0":{"notAtLines":{}}}})",
        R"({"failed":{"_0":{"notAtLine":{"found":3}}}})",
        R"({"unchecked":true})",
    };
    for (const char* json : unreadableChecks)
        EXPECT_THROW(read<Check>(json), JsonDecodeError) << json;

    // The message is compared as well as the type, which EXPECT_THROW can't do. FAIL ends the test
    // if nothing is thrown.
    try {
        read<Check>(R"({"unchecked":{},"passed":{"_0":"doc"}})");
        FAIL();
    } catch (const JsonDecodeError& error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
    // Unknown keys don't count towards the one expected case, so "verdict" beside "passed" still
    // reads as passed.
    EXPECT_EQ(read<Check>(R"({"passed":{"_0":"doc"},"verdict":{}})"),
              Check::passed(SourceRef::QuoteKind::doc));
}

TEST(ClaimJson, RequiredMembersAreRequiredAndUnknownOnesIgnored) {
    const Json good = JsonCoding::parse(
        written(Claim{"c1",
                      Claim::Anchor::text("b1", 0, 3),
                      false,
                      {SourceRef::inPassage({"n.md", std::nullopt, std::nullopt, "b2"}, "q",
                                            Check::unchecked())}}));
    for (const char* key :
         {"/id", "/anchor", "/isInference", "/sources", "/sources/0/path", "/sources/0/from",
          "/sources/0/to", "/sources/0/quote", "/sources/0/check", "/sources/0/passage/file",
          "/sources/0/passage/block"}) {
        Json bad = good;
        const Json::json_pointer pointer(key);
        // Erases the member through its parent: "/sources/0/path" removes "path" from the object
        // at "/sources/0", and "/id" removes "id" from the root.
        bad[pointer.parent_pointer()].erase(pointer.back());
        EXPECT_THROW(JsonCoding::decode<Claim>(bad), JsonDecodeError) << key;
    }
    Json wrongType = good;
    wrongType["isInference"] = "false";
    EXPECT_THROW(JsonCoding::decode<Claim>(wrongType), JsonDecodeError);

    // Encoding the decoded claim must give back the original, so unknown members are dropped, and
    // a null title counts as absent.
    Json extra = good;
    extra["colour"] = "red";
    extra["sources"][0]["passage"]["title"] = nullptr;
    extra["sources"][0]["weight"] = 2;
    EXPECT_EQ(JsonCoding::encode(JsonCoding::decode<Claim>(extra)), good);
}

TEST(ClaimJson, CitedFileNeedsItsRecordLinesAndPlaces) {
    const Json good = Json::parse(R"({"record":{"at":1.5},"lines":["a"],"places":1})");
    // A date is enough for the record, and the missing optional member decodes as nullopt.
    EXPECT_EQ(JsonCoding::decode<CitedFile>(good),
              (CitedFile{SourceRecord{Date{1.5}}, {QStringLiteral("a")}, 1, std::nullopt}));
    for (const char* key : {"record", "lines", "places"}) {
        Json bad = good;
        bad.erase(key);
        EXPECT_THROW(JsonCoding::decode<CitedFile>(bad), JsonDecodeError) << key;
    }
}
