/*
 * Covers how a claim's standing and failure sentence follow from its sources' checks, how claims
 * and anchors are stored and hashed, and how a document finds the text an anchor points to. The
 * first helpers build claims that differ in their inference flag and checks, so a differing result
 * can be traced to those. Storage tests pass through JSON text and back, and the hash tests reuse
 * that trip to get equal but separately built values. The last test needs a document, because an
 * anchor holds just a block id and numbers.
 */
#include "Model/Claim.h"
#include "Model/Document.h"

#include <QSet>
#include <gtest/gtest.h>
#include <limits>

using namespace lumera;

namespace {

using Check = SourceRef::Check;
using Failure = SourceRef::Failure;
using Kind = Failure::Kind;

// Path, lines and quote are fixed, so two sources made here differ in their check alone.
SourceRef fileSource(Check check) {
    return SourceRef::inFile(QStringLiteral("src/a.c"), 12, 18, QStringLiteral("int x = 1;"),
                             check);
}

// Makes one source per check in the given order, which matters because the first failed source
// supplies the failure sentence.
Claim claim(bool inference, std::vector<Check> checks) {
    std::vector<SourceRef> sources;
    for (const auto& check : checks)
        sources.push_back(fileSource(check));
    return {QStringLiteral("c1"), Claim::Anchor::text(QStringLiteral("b2"), 0, 5), inference,
            sources};
}

const Check passed = Check::passed(SourceRef::QuoteKind::code);
const Check unchecked = Check::unchecked();
const Check tooShort = Check::failed({Kind::tooShort});
const Check notInFile = Check::failed({Kind::notInFile});

template <class T> std::string written(const T& value) {
    return JsonCoding::compact(JsonCoding::encode(value));
}

template <class T> T readBack(const T& value) {
    return JsonCoding::decode<T>(JsonCoding::parse(written(value)));
}

template <class T> T read(const char* text) {
    return JsonCoding::decode<T>(Json::parse(text));
}

} // namespace

// The rules apply in this order: an inference stays an inference whatever its sources say; no
// sources or a failed check means failed; an unchecked source means unchecked; otherwise the claim
// is sourced.
TEST(Claim, StandingAndFailureSentenceFollowTheFirstRuleThatApplies) {
    using Standing = Claim::Standing;
    struct Case {
        const char* what;
        Claim claim;
        Standing standing;
        std::optional<QString> failure;
    };
    // For passed, notInFile, tooShort the sentence comes from the second source, the first that
    // failed. In the unchecked, tooShort case the failure outranks the unchecked source although
    // it comes later.
    const std::vector<Case> cases{
        {"inference with failed sources", claim(true, {tooShort, notInFile}), Standing::inference,
         std::nullopt},
        {"inference without sources", claim(true, {}), Standing::inference, std::nullopt},
        {"no sources", claim(false, {}), Standing::failed, QStringLiteral("No citation")},
        {"failed beside unchecked", claim(false, {unchecked, tooShort}), Standing::failed,
         QStringLiteral("Quote too short to check")},
        {"first failure speaks", claim(false, {passed, notInFile, tooShort}), Standing::failed,
         QStringLiteral("Quote is not in this file")},
        {"passed beside unchecked", claim(false, {passed, unchecked}), Standing::unchecked,
         std::nullopt},
        {"all passed", claim(false, {passed, passed}), Standing::sourced, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.claim.standing(), c.standing) << c.what;
        EXPECT_EQ(c.claim.failure(), c.failure) << c.what;
    }
}

TEST(Claim, AnchorsNameTheirBlock) {
    EXPECT_EQ(Claim::Anchor::text("b4", 3, 9).block(), QStringLiteral("b4"));
    EXPECT_EQ(Claim::Anchor::row("b5", 0).block(), QStringLiteral("b5"));
    // A row anchor gives a null pointer when asked for its text form, so callers must test the
    // result before using it.
    EXPECT_EQ(Claim::Anchor::row("b5", 0).asText(), nullptr);
    // Block and numbers agree here, so the anchors can differ only by their case.
    EXPECT_NE(Claim::Anchor::text("b5", 0, 0), Claim::Anchor::row("b5", 0));
}
TEST(Claim, AnchorsAreStoredAsCaseObjects) {
    EXPECT_EQ(written(Claim::Anchor::text("b2", 4, 10)),
              R"({"text":{"block":"b2","start":4,"length":10}})");
    EXPECT_EQ(written(Claim::Anchor::row("b3", 0)), R"({"row":{"block":"b3","row":0}})");
    EXPECT_EQ(readBack(Claim::Anchor::row("b3", 0)), Claim::Anchor::row("b3", 0));

    // Each literal breaks one rule: one case at most, at least one, a known name, all members
    // present, and numbers stored as numbers.
    const std::vector<const char*> unreadable{
        R"({"text":{"block":"b1","start":0,"length":1},"row":{"block":"b1","row":0}})",
        R"({})",
        R"({"txt":{"block":"b1","start":0,"length":1}})",
        R"({"text":{"block":"b1","start":0}})",
        R"({"row":{"block":"b1","row":"0"}})",
    };
    for (const char* json : unreadable)
        EXPECT_THROW(read<Claim::Anchor>(json), JsonDecodeError) << json;
}

TEST(Claim, WholeClaimsRoundTrip) {
    // This local hides the helper function of the same name, so the source is built in full here,
    // with a cited file attached.
    SourceRef fileSource = SourceRef::inFile(
        "src/a.c", 12, 18, "int x = 1;", Check::passed(SourceRef::QuoteKind::code),
        CitedFile{SourceRecord{Date{10.5}, 42, std::nullopt, QStringLiteral("ab12")},
                  {QStringLiteral("int x = 1;"), QString()},
                  1,
                  QStringLiteral("docs/a.pdf")});
    // Has a passage instead of a file, so one round trip covers both kinds of source.
    SourceRef passageSource = SourceRef::inPassage(
        {"notes.md", QUuid("6a1b2c3d-0000-4000-8000-00000000abcd"), QStringLiteral("Notes"), "b3"},
        "Heat flows downhill.", Check::failed(Failure::notAtBlock("b5")));
    const Claim full{"c1", Claim::Anchor::row("b7", 2), false, {fileSource, passageSource}};
    EXPECT_EQ(readBack(full), full);

    const std::string json = written(full);
    EXPECT_NE(json.find(R"("document":"6A1B2C3D-0000-4000-8000-00000000ABCD")"), std::string::npos);
    EXPECT_NE(json.find(R"("path":"","from":0,"to":0,"quote":"Heat flows downhill.")"),
              std::string::npos);

    // An empty list of sources is written as [] and not left out, because "sources" is a required
    // key.
    const Claim bare{"c2", Claim::Anchor::text("b1", 0, 3), true, {}};
    EXPECT_EQ(
        written(bare),
        R"({"id":"c2","anchor":{"text":{"block":"b1","start":0,"length":3}},"isInference":true,"sources":[]})");
    EXPECT_EQ(readBack(bare), bare);
}

TEST(Claim, RequiredMembersAreRequiredAndUnknownOnesIgnored) {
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
        // Starts again from the complete claim each time, so exactly one member is missing when
        // decoding throws.
        Json bad = good;
        const Json::json_pointer pointer(key);
        bad[pointer.parent_pointer()].erase(pointer.back());
        EXPECT_THROW(JsonCoding::decode<Claim>(bad), JsonDecodeError) << key;
    }
    Json wrongType = good;
    wrongType["isInference"] = "false";
    EXPECT_THROW(JsonCoding::decode<Claim>(wrongType), JsonDecodeError);

    // Unknown members are added at three depths: the claim itself, a source and its passage.
    // Decoding must neither fail on them nor carry them into what is written next.
    Json extra = good;
    extra["colour"] = "red";
    extra["sources"][0]["passage"]["title"] = nullptr;
    extra["sources"][0]["weight"] = 2;
    EXPECT_EQ(JsonCoding::encode(JsonCoding::decode<Claim>(extra)), good);
}

TEST(Claim, EqualClaimsHashEqually) {
    const Claim one = claim(false, {passed, tooShort});
    // The claim read back is built from text, so a hash that depended on addresses or shared
    // storage would differ here.
    EXPECT_EQ(std::hash<Claim>{}(readBack(one)), std::hash<Claim>{}(one));
    EXPECT_EQ(std::hash<Claim::Anchor>{}(Claim::Anchor::row("b1", 2)),
              std::hash<Claim::Anchor>{}(readBack(Claim::Anchor::row("b1", 2))));
    // The second entry equals the first, and the third differs from it in the inference flag
    // alone. The lookup below uses a freshly built claim, so it succeeds only if hash and equality
    // agree.
    QSet<Claim> claims{one, readBack(one), claim(true, {passed, tooShort})};
    EXPECT_TRUE(claims.contains(claim(true, {passed, tooShort})));
    // Shares its first check with a stored claim but lacks the second, so the whole list of
    // sources has to take part in the comparison.
    EXPECT_FALSE(claims.contains(claim(false, {passed})));
}

namespace {

Block claimBlock(QString id, Block::Kind kind, std::vector<QString> runs = {}) {
    Block made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    for (auto& text : runs)
        made.runs.push_back(lumera::Run{std::move(text)});
    return made;
}

// Looking up the text needs the anchor alone, so the other members are fixed.
Claim anchoredAt(Claim::Anchor anchor) {
    return {"c1", std::move(anchor), false, {}};
}

} // namespace

// A stretch that doesn't fit its block falls back to the block's whole text, while a missing block
// or an unusable row gives an empty string. Row anchors count body rows, so row 0 is the Iron row
// and not the header.
TEST(Claim, TextADocumentAnchorsIt) {
    Document page;
    page.blocks = {
        claimBlock("b1", Block::Kind::paragraph(), {"Heat moves ", "downhill."}), // 20 units
        claimBlock("b2",
              Block::Kind::table({{"Metal", "Rate", "Note"}, {"Iron", "", "fast"}, {"", "", ""}})),
        claimBlock("b1", Block::Kind::paragraph(), {"A later block with the same id."}),
        claimBlock("b4", Block::Kind::paragraph(), {"A \U0001F525 fire."}),
    };
    // Adding anything positive to this value overflows, so a range check has to compare without
    // adding start and length, or one to a row.
    const qint64 huge = std::numeric_limits<qint64>::max();
    struct Case {
        const char* what;
        Claim::Anchor anchor;
        QString text;
    };
    // The first block is "Heat moves " with 11 units and "downhill." with 9. Start 5, length 10
    // covers units 5 to 14 and crosses the runs, giving "moves down". 11 + 9 = 20 just fits, and
    // 11 + 10 = 21 gives the whole text. In b4 the emoji is a surrogate pair at units 2 and 3, so
    // it needs length 2.
    const std::vector<Case> cases{
        {"stretch across runs", Claim::Anchor::text("b1", 5, 10), "moves down"},
        {"stretch to the very end", Claim::Anchor::text("b1", 11, 9), "downhill."},
        {"one unit past the end", Claim::Anchor::text("b1", 11, 10), "Heat moves downhill."},
        {"empty stretch at the end", Claim::Anchor::text("b1", 20, 0), ""},
        {"negative start", Claim::Anchor::text("b1", -1, 3), "Heat moves downhill."},
        {"negative length", Claim::Anchor::text("b1", 2, -1), "Heat moves downhill."},
        {"numbers too large to add", Claim::Anchor::text("b1", 5, huge), "Heat moves downhill."},
        {"UTF-16 units", Claim::Anchor::text("b4", 2, 2), "\U0001F525"},
        {"body row without empty cells", Claim::Anchor::row("b2", 0), "Iron \u00B7 fast"},
        {"row of empty cells", Claim::Anchor::row("b2", 1), ""},
        {"row past the table", Claim::Anchor::row("b2", 2), ""},
        {"row too large to add to", Claim::Anchor::row("b2", huge), ""},
        {"row anchor on a paragraph", Claim::Anchor::row("b1", 0), ""},
        {"stretch of a table's text", Claim::Anchor::text("b2", 0, 0), ""},
        {"missing block", Claim::Anchor::text("b3", 0, 1), ""},
        {"ids compare exactly", Claim::Anchor::text("B1", 0, 4), ""},
        {"first of two equal ids", Claim::Anchor::text("b1", 0, 4), "Heat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.text(anchoredAt(c.anchor)), c.text) << c.what;
}
