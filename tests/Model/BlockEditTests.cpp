/*
 * Checks how a BlockEdit changes a document's list of blocks and how the change can be taken back.
 * apply puts the new blocks in place, draws their ids from the document's counter, and returns a
 * BlockChange with the position, the removed blocks and the added ids. undo works from that
 * record, but the counter and dropped claims stay as the edit left them. The last tests cover the
 * JSON form of both types, and what decoding refuses.
 */
#include "Model/BlockChange.h"
#include "Model/BlockEdit.h"
#include "Model/Document.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

Block editParagraph(QString id, QString text = "text") {
    return Block{std::move(id),
                 Block::Kind::paragraph(),
                 {Run{std::move(text), Marks(), {}}},
                 std::nullopt,
                 std::nullopt,
                 std::nullopt};
}

// A new block as an edit brings it: its id is replaced when it is placed.
Block proposed(QString text) {
    return editParagraph("new", std::move(text));
}

// Both ends are included: paragraphs(1, 3) gives b1, b2 and b3.
std::vector<Block> paragraphs(int from, int to) {
    std::vector<Block> blocks;
    for (int n = from; n <= to; ++n)
        blocks.push_back(editParagraph(QString("b%1").arg(n)));
    return blocks;
}

// Leaves the counter, the claims and the edit date unset, so a test can tell whether an edit set
// them.
Document editDocument(std::vector<Block> blocks) {
    return Document{.id = QUuid::createUuid(),
                    .title = "Page",
                    .source = Source{Source::Kind::research, "Claude"},
                    .createdAt = Date{100},
                    .blocks = std::move(blocks)};
}

std::vector<QString> ids(const std::vector<Block>& blocks) {
    std::vector<QString> result;
    for (const auto& block : blocks)
        result.push_back(block.id);
    return result;
}

Claim editTextClaim(QString id, QString block) {
    return Claim{std::move(id), Claim::Anchor::text(std::move(block), 0, 4), false, {}};
}
Claim editRowClaim(QString id, QString block, int row) {
    return Claim{std::move(id), Claim::Anchor::row(std::move(block), row), false, {}};
}

} // namespace

TEST(BlockEdit, MintsAboveEveryNumberInUseAndTheCounter) {
    // The next number is one above the larger of the counter and the highest number among the ids.
    // With b3 and a counter of 20 that is 21, with b30 it is 31. Leading zeros are read, so b07
    // counts as 7 and gives b8. In the fourth row b+5 counts as 5 and gives b6; the spaced,
    // upper-case and non-ASCII forms do not count, or the result would be higher. A number too
    // large for an int is passed over.
    const struct {
        std::vector<QString> ids;
        std::optional<int> minted;
        std::vector<QString> next; // successive mints
    } cases[] = {
        {{}, {}, {"b1", "b2"}},
        {{"b1", "b2", "b12"}, {}, {"b13", "b14"}},
        {{"intro", "b", "bx", "b07", "b3"}, {}, {"b8"}},
        {{"b+5", "b-9", "b 6", "b6 ", "B9", "b٧"}, {}, {"b6"}},
        {{"b3"}, 20, {"b21", "b22"}},
        {{"b30"}, 20, {"b31"}},
        {{"b99999999999999999999", "b2"}, {}, {"b3"}},
        {{"b2147483646"}, {}, {"b2147483647"}},
    };
    for (const auto& c : cases) {
        std::vector<Block> blocks;
        for (const auto& id : c.ids)
            blocks.push_back(editParagraph(id));
        Document doc = editDocument(blocks);
        doc.blocksMinted = c.minted;
        for (const auto& expected : c.next)
            EXPECT_EQ(doc.mintBlockID(), expected) << c.ids.size();
        // Minting only hands out an id. The blocks stay as they were, and the counter moves to the
        // last number given.
        EXPECT_EQ(doc.blocks, blocks);
        EXPECT_EQ(QString("b%1").arg(*doc.blocksMinted), c.next.back());
    }
}

TEST(BlockEdit, MintingNeverRepeatsAnIdWhenTheCounterCannotRise) {
    // A counter at its limit (damaged storage) or an id too large for it: the lowest free
    // numbers are taken and the counter stays.
    Document large = editDocument({editParagraph("b1"), editParagraph("b2147483647")});
    // b2147483647 holds the highest int, so nothing can be minted above it. b1 is taken, which
    // makes b2 the lowest free number.
    EXPECT_EQ(large.mintBlockID(), "b2");
    EXPECT_FALSE(large.blocksMinted);

    Document doc = editDocument({editParagraph("b1"), editParagraph("b3")});
    doc.blocksMinted = std::numeric_limits<int>::max();
    Document placed = doc;
    // b1 and b3 are in use, so x gets b2. y must then pass over that new b2 as well as b3 and gets
    // b4: ids given within one edit must not collide with each other.
    placed.apply(BlockEdit::insert({proposed("x"), proposed("y")}), {}, Date{1});
    EXPECT_EQ(ids(placed.blocks), (std::vector<QString>{"b2", "b4", "b1", "b3"}));
}

TEST(BlockEdit, ReplacingKeepsTheTargetIdAndMintsAboveIt) {
    Document doc = editDocument(paragraphs(1, 10));
    const Block old = doc.blocks[9];
    // The first new block takes over b10 and the other two are minted above the highest id, as b11
    // and b12. The old block is passed as the expected one, and the edit goes ahead because it
    // still matches.
    const auto change = doc.apply(
        BlockEdit::replace("b10", {proposed("x"), proposed("y"), proposed("z")}), old, Date{50});
    auto expected = paragraphs(1, 9);
    for (auto [id, text] : {std::pair{"b10", "x"}, {"b11", "y"}, {"b12", "z"}})
        expected.push_back(editParagraph(id, text));
    EXPECT_EQ(doc.blocks, expected);
    EXPECT_EQ(doc.blocksMinted, 12);
    EXPECT_EQ(doc.editedAt, Date{50});
    // The added ids include b10, although that id existed before, so that undo also takes out the
    // block that now bears it.
    EXPECT_EQ(change, (BlockChange{9, {old}, {"b10", "b11", "b12"}}));
}

TEST(BlockEdit, InsertingPlacesMintedBlocksAfterTheTargetOrAtTheStart) {
    Document doc = editDocument(paragraphs(1, 3));
    // Without a target the blocks go in at position 0. Ids b1 to b3 are in use, so they become b4
    // and b5, and nothing is recorded as removed.
    const auto atStart = doc.apply(BlockEdit::insert({proposed("x"), proposed("y")}), {}, Date{1});
    EXPECT_EQ(ids(doc.blocks), (std::vector<QString>{"b4", "b5", "b1", "b2", "b3"}));
    EXPECT_EQ(atStart, (BlockChange{0, {}, {"b4", "b5"}}));

    // After the first insert b2 sits at position 3, so the new block lands at 4. Its id follows
    // the counter, which stands at 5.
    const auto afterB2 = doc.apply(BlockEdit::insert({proposed("z")}, "b2"), {}, Date{2});
    EXPECT_EQ(ids(doc.blocks), (std::vector<QString>{"b4", "b5", "b1", "b2", "b6", "b3"}));
    EXPECT_EQ(doc.blocks[4], editParagraph("b6", "z"));
    EXPECT_EQ(afterB2, (BlockChange{4, {}, {"b6"}}));
}

TEST(BlockEdit, PlacedBlocksKeepOnlyKindAndRuns) {
    Block task = proposed("done");
    task.kind = Block::Kind::listItem(0);
    task.checked = true;
    // This block arrives with an id, a table detail and an image, all of which must be dropped.
    // Its b9 must not count for minting either: the document holds b1 and b2, so the block becomes
    // b3, not b10.
    Block table{"b9",
                Block::Kind::table({{"a"}}),
                {},
                std::nullopt,
                TableDetail{{{{lumera::Run{"a", Marks::strong, {}}}}}, {}},
                ImageAsset{"x.png", {}, {}, {}}};
    Document doc = editDocument(paragraphs(1, 2));
    doc.apply(BlockEdit::replace("b1", {task, table}), {}, Date{1});
    EXPECT_EQ(doc.blocks[0], (Block{"b1", task.kind, task.runs, {}, {}, {}}));
    EXPECT_EQ(doc.blocks[1], (Block{"b3", table.kind, {}, {}, {}, {}}));
}

TEST(BlockEdit, DeletingRemovesTheTargetAndItsClaims) {
    Document doc = editDocument(paragraphs(1, 3));
    // b2 has one claim on its text and one on a row. Both must go with it, while the row claim on
    // b3 stays.
    doc.claims = std::vector<Claim>{editTextClaim("c1", "b1"), editTextClaim("c2", "b2"),
                                    editRowClaim("c3", "b2", 0), editRowClaim("c4", "b3", 1)};
    const auto change = doc.apply(BlockEdit::delete_("b2"), editParagraph("b2"), Date{7});
    EXPECT_EQ(ids(doc.blocks), (std::vector<QString>{"b1", "b3"}));
    EXPECT_EQ(change, (BlockChange{1, {editParagraph("b2")}, {}}));
    EXPECT_EQ(doc.claims, (std::vector<Claim>{editTextClaim("c1", "b1"), editRowClaim("c4", "b3", 1)}));
    // A deletion places no blocks, so nothing is minted and the counter stays unset.
    EXPECT_FALSE(doc.blocksMinted);
}

TEST(BlockEdit, ReplacingDropsTheClaimsOfTheReplacedBlock) {
    Document doc = editDocument(paragraphs(1, 2));
    doc.claims = std::vector<Claim>{editTextClaim("c1", "b1"), editTextClaim("c2", "b2")};
    // The new block keeps the id b1, yet the claim on b1 is dropped, because it was anchored in
    // the text that has been replaced.
    doc.apply(BlockEdit::replace("b1", {proposed("x")}), {}, Date{1});
    EXPECT_EQ(doc.claims, (std::vector<Claim>{editTextClaim("c2", "b2")}));

    Document unclaimed = editDocument(paragraphs(1, 2));
    unclaimed.apply(BlockEdit::delete_("b1"), {}, Date{1});
    // A document without claims must not end up with an empty list, which is a different value
    // from an absent one.
    EXPECT_FALSE(unclaimed.claims);
}

TEST(BlockEdit, FailuresLeaveTheDocumentUntouched) {
    // Has the same id and text as the b2 in the document and differs only in checked, which is
    // false instead of absent. The whole block is compared, so this is enough to refuse the edit.
    Block changed = editParagraph("b2");
    changed.checked = false;
    // A replace or delete without a target fails with an empty id in the error, while an insert
    // may do without one. Replacing with no blocks is refused too and is not taken as a deletion.
    const struct {
        const char* name;
        BlockEdit edit;
        std::optional<Block> expecting;
        BlockEdit::Failure failure;
    } cases[] = {
        {"unknown target", BlockEdit::delete_("b9"), {}, BlockEdit::Failure::noBlock("b9")},
        {"replace without target",
         {BlockEdit::Action::replace, {}, {proposed("x")}},
         {},
         BlockEdit::Failure::noBlock("")},
        {"delete without target",
         {BlockEdit::Action::delete_, {}, {}},
         {},
         BlockEdit::Failure::noBlock("")},
        {"expected block differs in checked", BlockEdit::replace("b2", {proposed("x")}), changed,
         BlockEdit::Failure::changed("b2")},
        {"expected block differs in text", BlockEdit::delete_("b2"), editParagraph("b2", "other"),
         BlockEdit::Failure::changed("b2")},
        {"replace with nothing", BlockEdit::replace("b2", {}), {}, BlockEdit::Failure::nothing()},
        {"insert nothing", BlockEdit::insert({}), {}, BlockEdit::Failure::nothing()},
        {"insert nothing after", BlockEdit::insert({}, "b1"), {}, BlockEdit::Failure::nothing()},
    };
    for (const auto& c : cases) {
        Document doc = editDocument(paragraphs(1, 3));
        // Claims, counter and edit date are all given values, so the comparison with the copy also
        // notices an edit that changes one of them before it fails.
        doc.claims = std::vector<Claim>{editTextClaim("c2", "b2")};
        doc.blocksMinted = 5;
        doc.editedAt = Date{3};
        const Document before = doc;
        try {
            doc.apply(c.edit, c.expecting, Date{9});
            // Reached only when apply did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": applied";
        } catch (const BlockEdit::Failure& failure) {
            EXPECT_EQ(failure, c.failure) << c.name;
        }
        EXPECT_EQ(doc, before) << c.name;
    }
}

TEST(BlockEdit, AnInsertWithoutTargetIgnoresTheExpectedBlock) {
    Document doc = editDocument(paragraphs(1, 1));
    // There is no target to compare with, so the expected block has no effect, even though the
    // document has no b7. The new block goes to the start as b2.
    doc.apply(BlockEdit::insert({proposed("x")}), editParagraph("b7", "elsewhere"), Date{1});
    EXPECT_EQ(ids(doc.blocks), (std::vector<QString>{"b2", "b1"}));
}

TEST(BlockEdit, UndoingRestoresTheBlocksButNotTheCounterOrClaims) {
    Document doc = editDocument(paragraphs(1, 3));
    doc.claims = std::vector<Claim>{editTextClaim("c2", "b2")};
    const auto original = doc.blocks;
    // x takes over b2 and y becomes b4. undo removes both and puts the old b2 back at its
    // position.
    const auto change =
        doc.apply(BlockEdit::replace("b2", {proposed("x"), proposed("y")}), {}, Date{1});
    doc.undo(change, Date{2});
    EXPECT_EQ(doc.blocks, original);
    EXPECT_EQ(doc.editedAt, Date{2});
    EXPECT_EQ(doc.blocksMinted, 4);
    // The claim on b2 was dropped by the edit and does not return. What remains is an empty list,
    // not an absent one.
    EXPECT_EQ(doc.claims, std::vector<Claim>{});
    // The counter still stands at 4 after the undo, so the new block becomes b5 and the id of the
    // undone block is not given out a second time.
    doc.apply(BlockEdit::insert({proposed("z")}, "b3"), {}, Date{3});
    EXPECT_EQ(doc.blocks.back().id, "b5");

    // An insert removes nothing, so undoing it only takes out the two added blocks, b6 and b7, and
    // leaves the rest in order.
    const auto inserted = doc.apply(BlockEdit::insert({proposed("a"), proposed("b")}), {}, Date{4});
    doc.undo(inserted, Date{5});
    EXPECT_EQ(ids(doc.blocks), (std::vector<QString>{"b1", "b2", "b3", "b5"}));
}

TEST(BlockEdit, UndoPutsRemovedBlocksAtTheEndWhenTheirPlaceIsGone) {
    // The recorded position may no longer fit the document. It is brought into range: 4 in a list
    // of two blocks means the end, and -3 means the start.
    const struct {
        const char* name;
        int at;
        std::vector<QString> ids;
    } cases[] = {
        {"in place", 1, {"b1", "b4", "b5"}},
        {"past the end", 4, {"b1", "b5", "b4"}},
        {"negative from damaged storage", -3, {"b4", "b1", "b5"}},
    };
    for (const auto& c : cases) {
        Document doc = editDocument({editParagraph("b1"), editParagraph("b5")});
        // Added ids that no block holds any more are passed over.
        doc.undo(BlockChange{c.at, {editParagraph("b4")}, {"b9"}}, Date{8});
        EXPECT_EQ(ids(doc.blocks), c.ids) << c.name;
        EXPECT_EQ(doc.editedAt, Date{8});
    }
}

TEST(BlockEdit, StoredFormRoundTripsAndOmitsAnAbsentTarget) {
    const BlockEdit edit = BlockEdit::insert({editParagraph("b1", "Hi")});
    // Compares the text itself, which pins the order of the members as well. An insert without a
    // target writes no "block" member at all, rather than a null.
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(edit)),
              R"({"action":"insert","blocks":[{"id":"b1","kind":{"paragraph":{}},)"
              R"("runs":[{"text":"Hi","marks":0}]}]})");
    for (const auto& value :
         {edit, BlockEdit::replace("b2", {editParagraph("b1")}), BlockEdit::delete_("b3")})
        EXPECT_EQ(JsonCoding::decode<BlockEdit>(JsonCoding::encode(value)), value);
    EXPECT_EQ(JsonCoding::encode(BlockEdit::delete_("b3")),
              Json::parse(R"({"action":"delete","block":"b3","blocks":[]})"));

    const BlockChange change{2, {editParagraph("b4")}, {"b4", "b7"}};
    const auto read = JsonCoding::decode<BlockChange>(JsonCoding::encode(change));
    EXPECT_EQ(read, change);
    // Equal values must have equal hashes. std::hash does not promise the reverse, so the unequal
    // checks hold for these values and show that the removed blocks take part in the hash.
    EXPECT_EQ(std::hash<BlockChange>{}(read), std::hash<BlockChange>{}(change));
    EXPECT_NE(std::hash<BlockChange>{}(read), std::hash<BlockChange>{}({2, {}, {"b4", "b7"}}));
    EXPECT_EQ(std::hash<BlockEdit>{}(BlockEdit::delete_("b3")),
              std::hash<BlockEdit>{}(JsonCoding::decode<BlockEdit>(
                  Json::parse(R"({"action":"delete","block":"b3","blocks":[]})"))));
    // Target and blocks are the same here, so only the action can make the hashes differ.
    EXPECT_NE(std::hash<BlockEdit>{}(BlockEdit::delete_("b3")),
              std::hash<BlockEdit>{}(BlockEdit::insert({}, "b3")));
    EXPECT_EQ(JsonCoding::encode(change)["added"], Json::parse(R"(["b4","b7"])"));
}

TEST(BlockEdit, DecodingNeedsTheRequiredMembersAndAKnownAction) {
    // Decoding looks at the shape alone: a replace without blocks decodes, although apply would
    // refuse it. "action" and "blocks" are required, unknown members are ignored, and a target of
    // the wrong type is an error rather than an absent target.
    const struct {
        const char* json;
        bool decodes;
    } edits[] = {
        {R"({"action":"replace","block":"b1","blocks":[]})", true},
        {R"({"action":"insert","block":null,"blocks":[],"extra":1})", true},
        {R"({"action":"move","blocks":[]})", false},
        {R"({"action":"insert"})", false},
        {R"({"blocks":[]})", false},
        {R"({"action":"delete","block":3,"blocks":[]})", false},
        {R"([])", false},
    };
    for (const auto& c : edits) {
        const Json json = Json::parse(c.json);
        if (c.decodes)
            EXPECT_NO_THROW(JsonCoding::decode<BlockEdit>(json)) << c.json;
        else
            EXPECT_THROW(JsonCoding::decode<BlockEdit>(json), JsonDecodeError) << c.json;
    }
    // Encoding leaves an absent target out, but decoding takes an explicit null to mean the same.
    EXPECT_FALSE(JsonCoding::decode<BlockEdit>(
                     Json::parse(R"({"action":"insert","block":null,"blocks":[]})"))
                     .block);
    // All three members of a change are required, and a position written as a string is not
    // converted to a number.
    for (const char* json : {R"({"removed":[],"added":[]})", R"({"at":0,"added":[]})",
                             R"({"at":0,"removed":[]})", R"({"at":"0","removed":[],"added":[]})"})
        EXPECT_THROW(JsonCoding::decode<BlockChange>(Json::parse(json)), JsonDecodeError) << json;
}
