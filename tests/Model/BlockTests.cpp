/*
 * Checks the block value types: what they report about themselves, which members count for
 * equality and hashing, and how they turn into JSON and back. Coding tests compare compact text,
 * so member order and the omission of absent optionals are part of what is held. Kinds go through
 * decodeKind, and failureOf turns a decoding error into a string that can be compared. Two tests
 * start from stored bodies without list depths and require them to come back character for
 * character, which is why an unset depth has to stay distinct from 0.
 */
#include "Model/Block.h"
#include "Model/Source.h"

#include <gtest/gtest.h>
#include <limits>

using namespace lumera;
using Case = Block::Kind::Case;

TEST(Block, TextJoinsRunsAndIgnoresCells) {
    Block paragraph{
        "b1",
        Block::Kind::paragraph(),
        {lumera::Run{"Hello, "}, lumera::Run{"world", Marks::strong}, lumera::Run{"!"}}};
    EXPECT_EQ(paragraph.text(), "Hello, world!");

    // The cells live in the kind, not in the runs, so a table without runs has empty text.
    Block table{"b2", Block::Kind::table({{"a", "b"}, {"c"}}), {}};
    EXPECT_EQ(table.text(), "");
}

TEST(Block, HeadingAndReadableByKind) {
    struct Row {
        Block::Kind kind;
        bool heading;
        bool readable;
    };
    const Row rows[] = {
        {Block::Kind::paragraph(), false, true},
        {Block::Kind::heading(2), true, true},
        {Block::Kind::listItem(1, 3), false, true},
        {Block::Kind::quote(), false, true},
        {Block::Kind::code("swift"), false, false},
        {Block::Kind::table({{"x"}}), false, false},
        {Block::Kind::separator(), false, false},
        {Block::Kind::image("alt"), false, false},
        {Block::Kind::embed(Block::Embed::math), false, false},
    };
    for (const Row& row : rows) {
        // The words are the same for each row, so only the kind can change the two answers. A code
        // block with text is still not readable.
        Block block{"b1", row.kind, {lumera::Run{"some words"}}};
        EXPECT_EQ(block.isHeading(), row.heading) << int(row.kind.which);
        EXPECT_EQ(block.isReadable(), row.readable) << int(row.kind.which);
    }
}

TEST(Block, KindEqualityComparesTheCaseAndItsPayloadOnly) {
    EXPECT_EQ(Block::Kind::heading(2), Block::Kind::heading(2));
    EXPECT_NE(Block::Kind::heading(2), Block::Kind::heading(3));
    // An absent optional differs from a present one, even one holding 0: a bullet is not an item
    // numbered 0. The next line holds the same for a missing and an empty language.
    EXPECT_NE(Block::Kind::listItem(0), Block::Kind::listItem(0, 0));
    EXPECT_NE(Block::Kind::code(), Block::Kind::code(""));
    EXPECT_NE(Block::Kind::paragraph(), Block::Kind::quote());
    EXPECT_NE(Block::Kind::embed(Block::Embed::math), Block::Kind::embed(Block::Embed::html));

    // A payload member of another case does not make two paragraphs differ.
    Block::Kind stray = Block::Kind::paragraph();
    stray.level = 4;
    EXPECT_EQ(stray, Block::Kind::paragraph());
}

TEST(Block, EqualityCoversEveryMember) {
    Block open{"b1", Block::Kind::listItem(0), {lumera::Run{"task"}}};
    // Copied before checked is set, so the two blocks differ only in unset against false, that is,
    // no task against an open task.
    Block unset = open;
    open.checked = false;
    EXPECT_NE(open, unset);

    Block linked = unset;
    // The marks stay as they were; a differing URL alone must make the runs, and so the blocks,
    // unequal.
    linked.runs[0].url = "https://example.com";
    EXPECT_NE(linked, unset);
}

TEST(Block, EnumerationsFromStrings) {
    EXPECT_EQ(Block::embedFromString("mermaid"), Block::Embed::mermaid);
    EXPECT_EQ(Block::embedFromString("html"), Block::Embed::html);
    // Matching is case sensitive, and an unknown name gives no value instead of a default.
    EXPECT_FALSE(Block::embedFromString("Math"));
    EXPECT_EQ(TableDetail::alignmentFromString("center"), TableDetail::Alignment::center);
    EXPECT_FALSE(TableDetail::alignmentFromString("left"));
    EXPECT_EQ(Source::kindFromString("research"), Source::Kind::research);
    EXPECT_FALSE(Source::kindFromString(""));
}

namespace {

// Lets JsonDecodeError through, which failureOf relies on to obtain the message.
Block::Kind decodeKind(const char* text) {
    return JsonCoding::decode<Block::Kind>(JsonCoding::parse(text));
}

// Returns the error's message, or "decoded" when nothing was thrown, so a test can ask for an
// exact message or merely for some failure. Only JsonDecodeError is caught; an exception of an
// unrelated type would escape and fail the test.
std::string failureOf(const char* text) {
    try {
        decodeKind(text);
    } catch (const JsonDecodeError& error) {
        return error.what();
    }
    return "decoded";
}

} // namespace

TEST(BlockCoding, KindsHaveOneMemberNamedAfterTheCase) {
    struct Row {
        Block::Kind kind;
        const char* json;
    };
    // An absent optional is left out, so a bare paragraph becomes an empty object, while a present
    // 0 is written, as in "listDepth":0. The embed's payload is stored under the key "_0". Where a
    // language and a depth are both present, the language comes first.
    const Row rows[] = {
        {Block::Kind::paragraph(), R"({"paragraph":{}})"},
        {Block::Kind::paragraph(1), R"({"paragraph":{"listDepth":1}})"},
        {Block::Kind::heading(2), R"({"heading":{"level":2}})"},
        {Block::Kind::listItem(0), R"({"listItem":{"depth":0}})"},
        {Block::Kind::listItem(1, 3), R"({"listItem":{"depth":1,"ordinal":3}})"},
        {Block::Kind::quote(), R"({"quote":{}})"},
        {Block::Kind::code(), R"({"code":{}})"},
        {Block::Kind::code("py"), R"({"code":{"language":"py"}})"},
        {Block::Kind::table({{"a", "b"}, {"c"}}), R"({"table":{"rows":[["a","b"],["c"]]}})"},
        {Block::Kind::separator(), R"({"separator":{}})"},
        {Block::Kind::image(""), R"({"image":{"alt":""}})"},
        {Block::Kind::embed(Block::Embed::mermaid), R"({"embed":{"_0":"mermaid"}})"},
        {Block::Kind::quote(0), R"({"quote":{"listDepth":0}})"},
        {Block::Kind::code("sh", 1), R"({"code":{"language":"sh","listDepth":1}})"},
        {Block::Kind::code(std::nullopt, 2), R"({"code":{"listDepth":2}})"},
        {Block::Kind::image("a", 0), R"({"image":{"alt":"a","listDepth":0}})"},
        {Block::Kind::table({{"a"}}, 1), R"({"table":{"rows":[["a"]],"listDepth":1}})"},
    };
    for (const Row& row : rows) {
        // The comparison is on text, so reordering the written members fails here even though the
        // JSON would mean the same.
        EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(row.kind)), row.json);
        EXPECT_EQ(decodeKind(row.json), row.kind) << row.json;
    }
}

// Unknown members are skipped both beside the case and inside its payload, and null for an
// optional member reads as absent.
TEST(BlockCoding, KindPayloadsReadLeniently) {
    EXPECT_EQ(decodeKind(R"({"paragraph":{},"colour":"red"})"), Block::Kind::paragraph());
    EXPECT_EQ(decodeKind(R"({"listItem":{"depth":2,"ordinal":null,"extra":1}})"),
              Block::Kind::listItem(2));
    EXPECT_EQ(decodeKind(R"({"code":{"language":null}})"), Block::Kind::code());
}

TEST(BlockCoding, BodiesStoredBeforeListParagraphsReadAndWriteBackUnchanged) {
    // A list item and the paragraph under it, as an older version stored them.
    const char* stored =
        R"([{"id":"b1","kind":{"listItem":{"depth":0,"ordinal":1}},"runs":[{"text":"First","marks":0}]},)"
        R"({"id":"b2","kind":{"paragraph":{}},"runs":[{"text":"more","marks":0}]}])";
    const auto blocks = JsonCoding::decode<std::vector<Block>>(JsonCoding::parse(stored));
    // ASSERT ends the test here on a wrong count, before blocks[1] is indexed.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].kind, Block::Kind::paragraph());
    // A missing depth must not be read as 0: it would be written back as "listDepth":0 and change
    // the stored body.
    EXPECT_EQ(blocks[1].kind.listDepth, std::nullopt);
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(blocks)), stored);

    // Unset, 0 and 1 are three different states: outside a list, under an item of depth 0, and
    // under one of depth 1.
    EXPECT_NE(Block::Kind::paragraph(0), Block::Kind::paragraph());
    EXPECT_NE(Block::Kind::paragraph(0), Block::Kind::paragraph(1));
    EXPECT_EQ(decodeKind(R"({"paragraph":{"listDepth":null}})"), Block::Kind::paragraph());
    // Leniency stops at null: a depth given as a string is an error, not converted to a number.
    EXPECT_NE(failureOf(R"({"paragraph":{"listDepth":"1"}})"), "decoded");
}

TEST(BlockCoding, QuotesCodeAndImagesStoredBeforeListDepthsWriteBackUnchanged) {
    // An item with a listing, a quote and an image under it, as an older version stored them.
    const char* stored =
        R"([{"id":"b1","kind":{"listItem":{"depth":0}},"runs":[{"text":"Build","marks":0}]},)"
        R"({"id":"b2","kind":{"code":{"language":"sh"}},"runs":[{"text":"make","marks":8}]},)"
        R"({"id":"b3","kind":{"quote":{}},"runs":[{"text":"said","marks":0}]},)"
        R"({"id":"b4","kind":{"image":{"alt":"A chart"}},"runs":[],"asset":{"source":"c.png"}}])";
    const auto blocks = JsonCoding::decode<std::vector<Block>>(JsonCoding::parse(stored));
    ASSERT_EQ(blocks.size(), 4u);
    // The four kinds here are a list item, code, a quote and an image, and each has to leave the
    // depth unset when the body does not give one.
    for (const Block& block : blocks)
        EXPECT_EQ(block.kind.listDepth, std::nullopt) << block.id.toStdString();
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(blocks)), stored);

    EXPECT_NE(Block::Kind::quote(0), Block::Kind::quote());
    EXPECT_NE(Block::Kind::code("sh", 0), Block::Kind::code("sh"));
    EXPECT_NE(Block::Kind::image("a", 0), Block::Kind::image("a", 1));
    EXPECT_NE(Block::Kind::table({{"a"}}, 0), Block::Kind::table({{"a"}}));
    // Unequal values may share a hash in general; this line asks that the depth takes part in it,
    // so that the two quotes are told apart.
    EXPECT_NE(std::hash<Block::Kind>()(Block::Kind::quote(0)),
              std::hash<Block::Kind>()(Block::Kind::quote()));
    // A depth means nothing to the other kinds: it is neither stored nor compared.
    Block::Kind heading = Block::Kind::heading(2);
    heading.listDepth = 1;
    EXPECT_EQ(heading, Block::Kind::heading(2));
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(heading)), R"({"heading":{"level":2}})");
}

TEST(BlockCoding, MalformedKindsFail) {
    // The count covers known case names only. Two known names give two, while "chapter" and the
    // empty object both give none, so all three share this message. That is also why an unknown
    // member beside a known case is harmless.
    const std::string oneKey = "Invalid number of keys found, expected one.";
    EXPECT_EQ(failureOf(R"({"paragraph":{},"quote":{}})"), oneKey);
    EXPECT_EQ(failureOf(R"({"chapter":{}})"), oneKey);
    EXPECT_EQ(failureOf(R"({})"), oneKey);
    // These have one known key, or are not an object at all, and fail later or elsewhere: a
    // required member that is missing, null or of the wrong type, an unknown embed name, or a
    // payload that is not an object. Only failure is asked for, not the wording.
    for (const char* bad :
         {R"({"heading":{}})", R"({"heading":{"level":null}})", R"({"heading":{"level":"2"}})",
          R"({"listItem":{"ordinal":1}})", R"({"table":{"rows":["a"]}})", R"({"image":{}})",
          R"({"embed":{"_0":"svg"}})", R"({"embed":{}})", R"({"quote":true})", R"(["paragraph"])"})
        EXPECT_NE(failureOf(bad), "decoded") << bad;
}

TEST(BlockCoding, BlocksWriteOptionalMembersOnlyWhenPresent) {
    Block plain{"b1", Block::Kind::paragraph(), {lumera::Run{"Hi"}}};
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(plain)),
              R"({"id":"b1","kind":{"paragraph":{}},"runs":[{"text":"Hi","marks":0}]})");

    // Sets every optional member of the block, including a fractional height, so that the round
    // trip below covers them together.
    Block full{"b7",
               Block::Kind::image("A cat"),
               {lumera::Run{"see ", Marks(48)}, lumera::Run{"here", Marks::link, "https://x.org/"}},
               false,
               TableDetail{{{{lumera::Run{"x"}}}}, {std::nullopt, TableDetail::Alignment::center}},
               ImageAsset{"cat.png", "b7.png", 400, 300.5}};
    const Json encoded = JsonCoding::encode(full);
    // Marks are stored as their plain number, and 48 has to come back unchanged.
    EXPECT_EQ(encoded["runs"][0]["marks"], 48);
    // An unset alignment is written as null instead of being left out, because its place in the
    // array tells its column.
    EXPECT_EQ(JsonCoding::compact(encoded["table"]["alignments"]), R"([null,"center"])");
    // Goes through text and back instead of decoding the Json value directly, so number formatting
    // is covered too.
    EXPECT_EQ(JsonCoding::decode<Block>(JsonCoding::parse(JsonCoding::compact(encoded))), full);

    // Null optionals read as absent, and the members may come in another order than the encoder
    // writes.
    Json nulls = JsonCoding::parse(
        R"({"runs":[],"kind":{"separator":{}},"id":"b2","checked":null,"table":null,"asset":null})");
    EXPECT_EQ(JsonCoding::decode<Block>(nulls), (Block{"b2", Block::Kind::separator(), {}}));
}

TEST(BlockCoding, MissingOrMistypedMembersFail) {
    // Each entry breaks a decodable block in one place, so a failure points to a single rule.
    // Unlike optional members, the required runs may not be null, and marks must be a whole
    // number.
    for (
        const char* bad : {
            R"({"kind":{"quote":{}},"runs":[]})",
            R"({"id":"b1","runs":[]})",
            R"({"id":"b1","kind":{"quote":{}}})",
            R"({"id":"b1","kind":{"quote":{}},"runs":null})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[{"text":"a"}]})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[{"text":"a","marks":1.5}]})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[],"checked":"yes"})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[],"table":{"cells":[]}})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[],"table":{"cells":[],"alignments":["left"]}})",
            R"({"id":"b1","kind":{"quote":{}},"runs":[],"asset":{"file":"a.png"}})",
            R"({"id":1,"kind":{"quote":{}},"runs":[]})",
        })
        EXPECT_THROW(JsonCoding::decode<Block>(JsonCoding::parse(bad)), JsonDecodeError) << bad;
}

TEST(BlockCoding, NonFiniteImageSizeCannotBeWritten) {
    Block image{"b1", Block::Kind::image("x"), {}};
    // JSON has no notation for infinity, so encoding has to throw instead of writing text that
    // could not be read back.
    image.asset = ImageAsset{"x.png", std::nullopt, std::numeric_limits<double>::infinity()};
    EXPECT_THROW(JsonCoding::encode(image), Error);
}

TEST(Block, EqualValuesHashEqually) {
    Block::Kind stray = Block::Kind::paragraph();
    stray.level = 4;
    // Equality ignores a level on a paragraph, so the hash must ignore it too; otherwise equal
    // kinds could land in different buckets of a hash table.
    EXPECT_EQ(std::hash<Block::Kind>{}(stray), std::hash<Block::Kind>{}(Block::Kind::paragraph()));

    Block a{"b1", Block::Kind::listItem(0, 2), {lumera::Run{"x", Marks::link, "https://a"}}};
    // -0.0 equals 0.0 but has a different bit pattern, so a width hashed by its raw bits would
    // break the rule that equal values hash equally.
    a.asset = ImageAsset{"a.png", std::nullopt, -0.0};
    Block b = a;
    b.asset->width = 0.0;
    // Equality is asserted first because the matching hashes are required only of equal blocks.
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::hash<Block>{}(a), std::hash<Block>{}(b));
    b.checked = false;
    EXPECT_NE(std::hash<Block>{}(a), std::hash<Block>{}(b));
}
