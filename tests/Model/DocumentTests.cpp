/*
 * Builds small documents in memory and checks two things: how words and tokens are counted, and
 * how a document is written to and read from JSON text. The helpers make a document with just its
 * required members, and the tests add the optional ones they need. The coding tests compare exact
 * text first, then go through toJson and fromJson and expect equality. The failure tests damage
 * text that is known to read, so a thrown JsonDecodeError can be put down to the damage.
 */
#include "Model/Document.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Given in lower case on purpose: the written form is expected in upper case, and both must read
// back to this same id.
const QUuid documentId("{0a1b2c3d-0000-4000-8000-00000000abcd}");

// Leaves the optional members unset, so a test that wants a plan, claims or an edit date must
// assign it afterwards.
Document makeDocument(std::vector<Block> blocks) {
    return {documentId, "Notes", Source{Source::Kind::paste}, Date{100.5}, std::move(blocks)};
}

// Empty text gives a block with no runs, not one empty run. The id is "b1" for every block, so
// documents built here repeat ids and a test must not look a block up by id.
Block kindBlock(Block::Kind kind, QString text = {}) {
    Block made{"b1", std::move(kind), {}};
    if (!text.isEmpty()) made.runs.push_back(lumera::Run{text});
    return made;
}

// Parses the text that toJson wrote, so a test can look at single members of what would be stored.
Json storedForm(const Document& document) {
    return JsonCoding::parse(document.toJson());
}

} // namespace

TEST(Document, CountsWordsOfReadableBlocksAndOneTokenPerCard) {
    EXPECT_EQ(makeDocument({}).wordCount(), 0);
    EXPECT_EQ(makeDocument({}).tokenCount(), 0);

    const Document mixed = makeDocument({
        kindBlock(Block::Kind::heading(1), "Two words"),
        kindBlock(Block::Kind::separator()),
        kindBlock(Block::Kind::code("sh"), "ls -la /tmp"),
        kindBlock(Block::Kind::image("a picture of many words")),
    });
    // The heading gives 2 words. The three blocks after it add no words, though the code and the
    // image carry text, and they add 2 tokens between them: 2 + 2 = 4.
    EXPECT_EQ(mixed.wordCount(), 2);
    EXPECT_EQ(mixed.tokenCount(), 4);

    const Document all = makeDocument({
        kindBlock(Block::Kind::paragraph(), "one two three"),
        kindBlock(Block::Kind::listItem(0, 1), "four"),
        kindBlock(Block::Kind::quote(), "  five  six "),
        kindBlock(Block::Kind::table({{"x y", "z"}})),
        kindBlock(Block::Kind::embed(Block::Embed::math), "e = m c^2"),
        kindBlock(Block::Kind::paragraph()),
    });
    // 3 + 1 + 2 = 6: the doubled and outer spaces in the quote make no extra words, and neither
    // the table cells nor the formula count. The table and the embed bring the tokens to 8, and
    // the empty paragraph adds nothing.
    EXPECT_EQ(all.wordCount(), 6);
    EXPECT_EQ(all.tokenCount(), 8);
}

// Counting stops once past the limit; up to it the count is exact, and cards never count.
TEST(Document, CountsWordsUpToALimit) {
    const Document prose = makeDocument({
        kindBlock(Block::Kind::paragraph(), "one two three"),
        kindBlock(Block::Kind::code("sh"), "ls -la /tmp"),
        kindBlock(Block::Kind::paragraph(), "four"),
        kindBlock(Block::Kind::quote(), "five six"),
    });
    const Document cards = makeDocument({
        kindBlock(Block::Kind::code("sh"), "ls -la /tmp"),
        kindBlock(Block::Kind::separator()),
    });
    // The prose holds 3 + 1 + 2 = 6 words, so a limit of 6 must still give the exact count while 5
    // must not. With limit 3 the first paragraph just reaches the limit, and counting has to go on
    // past the code block to find a fourth word.
    const struct {
        const Document* document;
        int limit;
        int exact; // the count when it is at most the limit; else -1
    } cases[] = {
        {&prose, 100, 6}, {&prose, 6, 6}, {&prose, 5, -1}, {&prose, 3, -1}, {&prose, 0, -1},
        {&cards, 0, 0},   {&cards, 10, 0},
    };
    for (const auto& c : cases) {
        const int counted = c.document->wordCountUpTo(c.limit);
        // Past the limit the number itself is not promised, so any value above the limit passes.
        // Callers may use it to compare with the limit, not as a count.
        if (c.exact >= 0)
            EXPECT_EQ(counted, c.exact) << "limit " << c.limit;
        else
            EXPECT_GT(counted, c.limit) << "limit " << c.limit;
    }
    EXPECT_EQ(makeDocument({}).wordCountUpTo(0), 0);
}

TEST(DocumentCoding, FreshDocumentWritesOnlyRequiredMembers) {
    const Document fresh = makeDocument({});
    // The exact text fixes the order of the members and the upper-case id. Optional members that
    // are absent are left out, not written as null.
    EXPECT_EQ(fresh.toJson(), R"({"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","title":"Notes",)"
                              R"("source":{"kind":"paste"},"createdAt":100.5,"blocks":[]})");

    // The same document in another shape: members in a different order, a lower-case id, null for
    // optional members and an unknown "extra" key. None of these may change what is read.
    const char* withNulls =
        R"({"blocks":[],"createdAt":100.5,"source":{"kind":"paste"},)"
        R"("title":"Notes","id":"0a1b2c3d-0000-4000-8000-00000000abcd",)"
        R"("sectionPlan":null,"salience":null,"generated":null,"claims":null,)"
        R"("secretsConfirmed":null,"blocksMinted":null,"editedAt":null,"extra":[1]})";
    EXPECT_EQ(Document::fromJson(withNulls), fresh);
    EXPECT_EQ(Document::fromJson(fresh.toJson()), fresh);
}

TEST(DocumentCoding, EveryMemberRoundTrips) {
    Block table = kindBlock(Block::Kind::table({{"Name", "Age"}, {"Ann", "4"}}));
    // The detail repeats the cell texts of the kind and adds what the kind lacks: marked runs for
    // the cells and an alignment for the columns, where the first column has none.
    table.table = TableDetail{{{{lumera::Run{"Name", Marks::strong}}, {lumera::Run{"Age"}}},
                               {{lumera::Run{"Ann"}}, {lumera::Run{"4"}}}},
                              {std::nullopt, TableDetail::Alignment::trailing}};
    // Accents, curly quotes and a character of two UTF-16 units show that text survives the change
    // to UTF-8 and back.
    Block task = kindBlock(Block::Kind::listItem(1), QString::fromUtf16(u"naïve “quotes” \U0001F600"));
    task.checked = true;
    Block image = kindBlock(Block::Kind::image(""));
    image.asset = ImageAsset{"https://example.com/a.png", "b4.png", 400, 300};

    Document document =
        makeDocument({kindBlock(Block::Kind::heading(2), "Title"), task, table, image,
                      kindBlock(Block::Kind::embed(Block::Embed::mermaid), "graph TD")});
    document.source =
        Source{Source::Kind::file, "Files", QUrl::fromLocalFile("/home/a/b.md"), true};
    document.source.record = SourceRecord{Date{99}, 12, 1.25, "ab"};
    document.sectionPlan =
        SectionPlan{{SectionPlan::Section{{"b2", 4}, "Start", {"An idea"}}}, "m1", Date{7}};
    document.salience = Salience{"A gist", std::nullopt, std::nullopt, "m1", QString(64, 'a')};
    document.generated = GeneratedPage{"Why?",   std::nullopt, std::nullopt, std::nullopt,
                                       "claude", "m2",         "Answer",     Date{3}};
    document.claims = std::vector<Claim>{Claim{"c1", Claim::Anchor::text("b1", 0, 5), true},
                                         Claim{"c2", Claim::Anchor::row("b3", 0), false}};
    // A stored false differs from an absent member. If the writer skipped falsy values, this flag
    // and the zero edit date below would be lost and the equality check would fail.
    document.secretsConfirmed = false;
    document.blocksMinted = 12;
    document.editedAt = Date{0};

    // Written a block at a time, the text is the whole tree's, with and without the members
    // after the blocks.
    EXPECT_EQ(document.toJson(), JsonCoding::compact(JsonCoding::encode(document)));
    const Document onlyBlocks = makeDocument(document.blocks);
    EXPECT_EQ(onlyBlocks.toJson(), JsonCoding::compact(JsonCoding::encode(onlyBlocks)));

    const Document read = Document::fromJson(document.toJson());
    EXPECT_EQ(read, document);
    EXPECT_EQ(std::hash<Document>{}(read), std::hash<Document>{}(document));
    // Zero seconds is the first moment of 2001 in UTC, which shows that dates count from there and
    // not from 1970.
    EXPECT_EQ(read.editedAt->toQDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    const Json stored = storedForm(document);
    // A kind is stored as an object with one key, the case name. Named values sit under their own
    // names, as "level" does, and an unnamed one under "_0".
    EXPECT_EQ(stored["blocks"][0]["kind"], Json::parse(R"({"heading":{"level":2}})"));
    EXPECT_EQ(stored["blocks"][4]["kind"], Json::parse(R"({"embed":{"_0":"mermaid"}})"));
    EXPECT_EQ(stored["secretsConfirmed"], false);
    EXPECT_EQ(stored["claims"].size(), 2u);
}

TEST(DocumentCoding, AnyUnreadablePartFailsTheWholeDocument) {
    Block table = kindBlock(Block::Kind::table({{"a"}}));
    // The detail is here to put a "center" alignment and a run with "marks":0 into the text, since
    // two of the damages below search for them.
    table.table = TableDetail{{{{lumera::Run{"a"}}}}, {TableDetail::Alignment::center}};
    const Document document =
        makeDocument({table, kindBlock(Block::Kind::embed(Block::Embed::html), "<b>")});
    const std::string good = document.toJson();
    // The undamaged text has to read first, or the throws below would prove nothing.
    ASSERT_NO_THROW(Document::fromJson(good));

    struct Row {
        std::string from, to;
    };
    // Each row swaps one fragment for an invalid one: an unknown case name, two cases at once, an
    // id that is not hexadecimal, null for a required member, a wrong type, or a fraction where a
    // whole number is needed.
    const Row damages[] = {
        {R"("kind":"paste")", R"("kind":"clipboard")"},
        {R"("center")", R"("middle")"},
        {R"("_0":"html")", R"("_0":"svg")"},
        {R"({"paragraph":{}})", R"({"paragraph":{},"quote":{}})"},
        {R"("id":"0A1B)", R"("id":"ZA1B)"},
        {R"("title":"Notes")", R"("title":null)"},
        {R"("createdAt":100.5)", R"("createdAt":"2001")"},
        {R"("marks":0)", R"("marks":"0")"},
        {R"("blocks":[)", R"("blocksMinted":1.5,"blocks":[)"},
    };
    std::string withParagraph = good;
    // Put before the table's own kind, this turns "kind":{"table":…} into
    // "kind":{"paragraph":{}},"old":{"table":…}. The block becomes a paragraph, the table kind
    // moves under an unknown key that is ignored, and the fourth row gets a fragment to damage.
    withParagraph.replace(withParagraph.find(R"({"table":)"), 0, R"({"paragraph":{}},"old":)");
    ASSERT_NO_THROW(Document::fromJson(withParagraph));
    for (const Row& damage : damages) {
        std::string text = withParagraph;
        const auto at = text.find(damage.from);
        // If the written form changes and a fragment is no longer found, the test stops here with
        // the fragment named, before replace is given a position that does not exist.
        ASSERT_NE(at, std::string::npos) << damage.from;
        text.replace(at, damage.from.size(), damage.to);
        EXPECT_THROW(Document::fromJson(text), JsonDecodeError) << damage.to;
    }
    // Text that breaks off and text whose top level is not an object must end in the same
    // exception type as a bad member, so a caller needs one handler.
    EXPECT_THROW(Document::fromJson("{\"id\":"), JsonDecodeError);
    EXPECT_THROW(Document::fromJson("[]"), JsonDecodeError);
}

TEST(DocumentCoding, TwoCaseNamesGiveTheKeyCountSentence) {
    const std::string text =
        R"({"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","title":"t","source":{"kind":"web"},)"
        R"("createdAt":0,"blocks":[{"id":"b1","kind":{"paragraph":{},"quote":{}},"runs":[]}]})";
    try {
        Document::fromJson(text);
        // Reached when reading did not throw; without it the test would pass silently in that
        // case.
        FAIL();
    } catch (const JsonDecodeError& error) {
        // Searches for the sentence within the message instead of comparing the whole, so words
        // around it do not fail the test.
        EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."),
                  std::string::npos)
            << error.what();
    }
}
