/*
 * Follows a proposed block edit through its life: pending, then accepted or rejected, and back to
 * pending after an undo. A helper builds proposals with fixed ids and dates, so a fresh one can be
 * compared with one that has been through accept or undo. The document is passed in to each call,
 * and the tests compare it as well as the proposal, because a refused step must leave both as they
 * were. The last two tests carry proposals through JSON and back.
 */
#include "Library/Highlights/BlockProposal.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

// Fixed so that two proposals built alike are equal. The lower-case hex letters matter to the JSON
// test, which expects them in upper case.
const QUuid documentID = QUuid::fromString(QStringLiteral("1f0c7a52-9d3e-4b6a-8c21-5e7d9a0b3c4d"));
const QUuid proposalID = QUuid::fromString(QStringLiteral("a4e2b1c0-7f6d-4e5c-9b8a-0123456789ab"));

Document threeBlocks() {
    return fixture::document({fixture::textParagraph("b1", "First words."), fixture::textParagraph("b2", "Second words."),
                     fixture::textParagraph("b3", "Third words.")});
}

// Leaves the state at its default, pending, with no change and no decision date. The argument
// before is the target block as it read when the proposal was made, or nothing. The half second in
// createdAt shows that fractions survive JSON.
BlockProposal proposing(BlockEdit edit, std::optional<Block> before) {
    BlockProposal proposal;
    proposal.id = proposalID;
    proposal.documentID = documentID;
    proposal.edit = std::move(edit);
    proposal.before = std::move(before);
    proposal.asked = "Shorter, please";
    proposal.why = "Says the same in fewer words.";
    proposal.createdAt = Date{1000.5};
    return proposal;
}

// The block given as before equals "b2" of threeBlocks(), so this proposal stands on that document
// until "b2" is edited or removed.
BlockProposal replacingSecond() {
    return proposing(BlockEdit::replace("b2", {fixture::textParagraph("x", "Shorter second.")}),
                     fixture::textParagraph("b2", "Second words."));
}

std::vector<QString> ids(const Document& document) {
    std::vector<QString> found;
    for (const Block& block : document.blocks) found.push_back(block.id);
    return found;
}

// Takes both arguments by reference so that the caller can inspect them after the throw. It suits
// only edits that name a block, because the failure's block is compared with the edit's target.
// When accept does not throw, the test fails here and the returned kind matches neither of the
// kinds its caller expects.
BlockEdit::Failure::Kind failureOf(BlockProposal& proposal, Document& document) {
    try {
        proposal.accept(document, Date{2000});
    } catch (const BlockEdit::Failure& failure) {
        EXPECT_EQ(failure.block(), *proposal.edit.block);
        return failure.kind();
    }
    ADD_FAILURE() << "accept did not throw";
    return BlockEdit::Failure::Kind::nothing;
}

} // namespace

TEST(BlockProposalTests, WhetherAPendingProposalStillStands) {
    Document edited = threeBlocks();
    // The blocks are reached for writing through edit(); index 1 is "b2".
    edited.blocks.edit()[1].runs[0].text = "Second words, reworded.";
    Document gone = fixture::document({fixture::textParagraph("b1", "First words."), fixture::textParagraph("b3", "Third words.")});
    const Block second = fixture::textParagraph("b2", "Second words.");
    struct Case {
        const char* name;
        BlockProposal proposal;
        Document document;
        bool stands;
    };
    // An insert needs its anchor block to exist, whatever that block now says, and without an
    // anchor it stands even in an empty document. A replace or delete needs its target to equal
    // before, so an edited target, a missing one or an absent before all make it fall.
    const std::vector<Case> cases{
        {"insert at the start of an empty document",
         proposing(BlockEdit::insert({fixture::textParagraph("x", "New.")}), std::nullopt), fixture::document({}), true},
        {"insert after an edited block",
         proposing(BlockEdit::insert({fixture::textParagraph("x", "New.")}, "b2"), second), edited, true},
        {"insert after a block that is gone",
         proposing(BlockEdit::insert({fixture::textParagraph("x", "New.")}, "b2"), second), gone, false},
        {"replace of an unchanged block", replacingSecond(), threeBlocks(), true},
        {"replace of an edited block", replacingSecond(), edited, false},
        {"replace of a block that is gone", replacingSecond(), gone, false},
        {"replace without before",
         proposing(BlockEdit::replace("b2", {fixture::textParagraph("x", "New.")}), std::nullopt),
         threeBlocks(), false},
        {"delete of an unchanged block", proposing(BlockEdit::delete_("b2"), second),
         threeBlocks(), true},
        {"delete with a changed checked flag",
         proposing(BlockEdit::delete_("b2"),
                   [&] {
                       // The checked flag alone makes the blocks differ, so a delete no longer
                       // stands. Undo is more lenient about this flag, as a later test shows.
                       Block checked = second;
                       checked.checked = true;
                       return checked;
                   }()),
         threeBlocks(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.proposal.stands(c.document), c.stands) << c.name;

    // Once decided, a proposal does not stand even on a document where its target is unchanged.
    for (BlockProposal::State decided :
         {BlockProposal::State::accepted, BlockProposal::State::rejected}) {
        BlockProposal proposal = replacingSecond();
        proposal.state = decided;
        EXPECT_FALSE(proposal.stands(threeBlocks()));
    }
}

TEST(BlockProposalTests, AcceptingEditsTheDocumentAndRecordsTheDecision) {
    Document empty = fixture::document({});
    BlockProposal insert = proposing(BlockEdit::insert({fixture::textParagraph("x", "New.")}), std::nullopt);
    insert.accept(empty, Date{2000});
    ASSERT_EQ(empty.blocks.size(), 1u);
    EXPECT_EQ(empty.blocks[0].text(), "New.");
    EXPECT_EQ(insert.state, BlockProposal::State::accepted);
    ASSERT_TRUE(insert.change);
    // The change records where the edit took place and which ids it put there; undo works from
    // this record.
    EXPECT_EQ(insert.change->at, 0);
    // Compared with the ids found in the document rather than with "x", since an added block may
    // be given another id than the one proposed.
    EXPECT_EQ(insert.change->added, ids(empty));
    EXPECT_EQ(insert.decidedAt, Date{2000});

    // Without before a replace does not stand, yet accepting applies it.
    Document doc = threeBlocks();
    BlockProposal blind = proposing(BlockEdit::replace("b2", {fixture::textParagraph("x", "New.")}), std::nullopt);
    blind.accept(doc, Date{2000});
    EXPECT_EQ(blind.state, BlockProposal::State::accepted);
    EXPECT_EQ(doc.blocks[1].text(), "New.");

    // A decided proposal is left alone, and so is the document.
    Document before = doc;
    // The copy is put through both decisions at a later date. Were either one taken, decidedAt
    // would move from 2000 to 3000 and the comparison with the first proposal would fail.
    BlockProposal again = blind;
    again.accept(doc, Date{3000});
    again.reject(Date{3000});
    EXPECT_EQ(again, blind);
    EXPECT_EQ(doc, before);
}

TEST(BlockProposalTests, AFailedAcceptChangesNeitherProposalNorDocument) {
    Document edited = threeBlocks();
    edited.blocks.edit()[1].runs[0].text = "Second words, reworded.";
    Document gone = fixture::document({fixture::textParagraph("b1", "First words."), fixture::textParagraph("b3", "Third words.")});
    struct Case {
        const char* name;
        Document document;
        BlockEdit::Failure::Kind failure;
    };
    for (const Case& c : std::vector<Case>{
             {"target edited", edited, BlockEdit::Failure::Kind::changed},
             {"target gone", gone, BlockEdit::Failure::Kind::noBlock},
         }) {
        // A copy is used so that the case's own document stays as the reference for the check
        // after the throw.
        Document document = c.document;
        BlockProposal proposal = replacingSecond();
        EXPECT_EQ(failureOf(proposal, document), c.failure) << c.name;
        // Equality with a new proposal means that it is still pending, with no change and no
        // decision date, so it can be tried again.
        EXPECT_EQ(proposal, replacingSecond()) << c.name;
        EXPECT_EQ(document, c.document) << c.name;
    }
}

TEST(BlockProposalTests, RejectingIsFinal) {
    BlockProposal proposal = replacingSecond();
    proposal.reject(Date{2500});
    EXPECT_EQ(proposal.state, BlockProposal::State::rejected);
    EXPECT_EQ(proposal.decidedAt, Date{2500});
    // A rejection records when it was decided but no change, as nothing was put into the document.
    EXPECT_FALSE(proposal.change);

    Document doc = threeBlocks();
    BlockProposal rejected = proposal;
    // Neither a later accept nor an undo can reopen a rejected proposal: accept does nothing and
    // does not throw, and undo answers false.
    rejected.accept(doc, Date{3000});
    EXPECT_FALSE(rejected.undo(doc, Date{3000}));
    EXPECT_EQ(rejected, proposal);
    EXPECT_EQ(doc, threeBlocks());

    BlockProposal pending = replacingSecond();
    // A pending proposal has no recorded change, so undo has nothing to take back and answers
    // false.
    EXPECT_FALSE(pending.undo(doc, Date{3000}));
    EXPECT_EQ(pending, replacingSecond());
}

TEST(BlockProposalTests, UndoGivesTheBlocksBackAndAReacceptMintsNewIds) {
    Document doc = threeBlocks();
    BlockProposal proposal = replacingSecond();
    proposal.accept(doc, Date{2000});
    ASSERT_TRUE(proposal.undo(doc, Date{2100}));
    EXPECT_EQ(doc.blocks, threeBlocks().blocks);
    // Undo also clears the decision: state, change and date return to what they were before
    // accept, which is why the proposal stands again and can be accepted once more.
    EXPECT_EQ(proposal, replacingSecond());
    EXPECT_TRUE(proposal.stands(doc));

    // A replace by two blocks mints an id for the second; a second accept never reuses one.
    BlockProposal twoBlocks = proposing(
        BlockEdit::replace("b2", {fixture::textParagraph("x", "One."), fixture::textParagraph("y", "Two.")}),
        fixture::textParagraph("b2", "Second words."));
    twoBlocks.accept(doc, Date{2200});
    // The list of added ids follows the order of the new blocks, so index 1 belongs to "Two.". It
    // must be copied now, because the undo below clears the change that holds it.
    const QString firstMinted = twoBlocks.change->added.at(1);
    ASSERT_TRUE(twoBlocks.undo(doc, Date{2300}));
    EXPECT_EQ(doc.blocks, threeBlocks().blocks);
    twoBlocks.accept(doc, Date{2400});
    const QString secondMinted = twoBlocks.change->added.at(1);
    EXPECT_NE(secondMinted, firstMinted);
    // The minted id must also differ from "b1", "b2" and "b3", or two blocks of one document would
    // answer to the same id.
    for (const QString& old : ids(threeBlocks())) EXPECT_NE(secondMinted, old);
}

TEST(BlockProposalTests, UndoRefusesOnceTheReaderChangedWhatItAdded) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; they get the added
        // block's id as an argument.
        void (*change)(Document&, const QString& added);
    };
    const std::vector<Case> cases{
        {"added block deleted",
         [](Document& d, const QString& added) {
             std::erase_if(d.blocks.edit(), [&](const Block& b) { return b.id == added; });
         }},
        {"added block's text changed",
         [](Document& d, const QString& added) {
             for (Block& b : d.blocks.edit())
                 if (b.id == added) b.runs[0].text = "Reader's own words.";
         }},
        {"added block's marks changed",
         [](Document& d, const QString& added) {
             for (Block& b : d.blocks.edit())
                 if (b.id == added) b.runs[0].marks = Marks::strong;
         }},
    };
    // Each case accepts, lets the reader alter the added block, then tries to undo. Both snapshots
    // are taken after the alteration, so they prove that the refused undo loses neither the
    // reader's work nor the record of the acceptance.
    for (const Case& c : cases) {
        Document doc = threeBlocks();
        BlockProposal proposal = replacingSecond();
        proposal.accept(doc, Date{2000});
        c.change(doc, proposal.change->added.front());
        const Document changed = doc;
        const BlockProposal accepted = proposal;
        EXPECT_FALSE(proposal.undo(doc, Date{2100})) << c.name;
        EXPECT_EQ(proposal, accepted) << c.name;
        EXPECT_EQ(doc, changed) << c.name;
    }

    // A checked flag is not compared: accepting never carries one over.
    Document doc = threeBlocks();
    BlockProposal proposal = replacingSecond();
    proposal.accept(doc, Date{2000});
    for (Block& b : doc.blocks.edit())
        if (b.id == proposal.change->added.front()) b.checked = true;
    // Ticking a box is thus not treated as the reader's own edit, unlike a change of text or
    // marks.
    EXPECT_TRUE(proposal.undo(doc, Date{2100}));
}

TEST(BlockProposalTests, UndoOfADeletePutsTheBlockBackOrAtTheEnd) {
    Document doc = threeBlocks();
    // "b3" is the last block, at index 2, so its recorded position can later lie past the end of a
    // shorter document.
    BlockProposal proposal = proposing(BlockEdit::delete_("b3"), fixture::textParagraph("b3", "Third words."));
    proposal.accept(doc, Date{2000});
    ASSERT_TRUE(proposal.undo(doc, Date{2100}));
    EXPECT_EQ(ids(doc), (std::vector<QString>{"b1", "b2", "b3"}));

    // Undo made the proposal pending again, so the same object can be accepted repeatedly in this
    // test.
    proposal.accept(doc, Date{2200});
    doc.blocks.edit().erase(doc.blocks.edit().begin()); // the document shrank since
    ASSERT_TRUE(proposal.undo(doc, Date{2300}));
    // The delete was recorded at index 2, but only "b2" is left when it is undone. The position is
    // held to the document's size, 1, and "b3" goes after "b2" instead of past the end.
    EXPECT_EQ(ids(doc), (std::vector<QString>{"b2", "b3"}));
    proposal.accept(doc, Date{2400});
    doc.blocks = {};
    ASSERT_TRUE(proposal.undo(doc, Date{2500}));
    // With no blocks left the position comes down to 0, and the block is still given back.
    EXPECT_EQ(ids(doc), (std::vector<QString>{"b3"}));
}

TEST(BlockProposalTests, JsonKeepsOnlyWhatIsPresentWithUpperCaseIds) {
    BlockProposal pending = replacingSecond();
    Json json = JsonCoding::encode(pending);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    // The order is compared as well as the names. A pending proposal writes no "change" or
    // "decidedAt" key, rather than writing them as null.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "documentID", "edit", "before", "asked", "why",
                                              "state", "createdAt"}));
    EXPECT_EQ(json["id"], "A4E2B1C0-7F6D-4E5C-9B8A-0123456789AB");
    EXPECT_EQ(json["documentID"], "1F0C7A52-9D3E-4B6A-8C21-5E7D9A0B3C4D");
    EXPECT_EQ(json["state"], "pending");
    // Goes through compact text and the parser, so the fractional date and the ids are tested as
    // they would be read from storage.
    EXPECT_EQ(JsonCoding::decode<BlockProposal>(JsonCoding::parse(JsonCoding::compact(json))),
              pending);

    Document doc = threeBlocks();
    BlockProposal accepted = pending;
    accepted.accept(doc, Date{2000.25});
    Json decided = JsonCoding::encode(accepted);
    EXPECT_TRUE(decided.contains("change"));
    // Dates are written as plain numbers, and the quarter second must come back unrounded.
    EXPECT_EQ(decided["decidedAt"], 2000.25);
    EXPECT_EQ(JsonCoding::decode<BlockProposal>(decided), accepted);

    // Missing optional keys read as absent; unknown keys are ignored.
    Json bare = json;
    bare.erase("before");
    bare["extra"] = 1;
    BlockProposal read = JsonCoding::decode<BlockProposal>(bare);
    EXPECT_FALSE(read.before);
    EXPECT_FALSE(read.change);
}

TEST(BlockProposalTests, JsonWithoutARequiredKeyOrWithAnUnknownStateDoesNotRead) {
    const Json good = JsonCoding::encode(replacingSecond());
    // These are the keys a pending proposal must have; "before" is left out of the list because it
    // may be absent. Each round starts from a whole copy, so one missing key is the sole cause of
    // the throw.
    for (const char* key : {"id", "documentID", "edit", "asked", "why", "state", "createdAt"}) {
        Json broken = good;
        broken.erase(key);
        EXPECT_THROW(JsonCoding::decode<BlockProposal>(broken), JsonDecodeError) << key;
    }
    // State names are matched exactly, case included, and an unknown one is an error instead of
    // falling back to pending.
    for (const char* state : {"done", "Pending", ""}) {
        Json broken = good;
        broken["state"] = state;
        EXPECT_THROW(JsonCoding::decode<BlockProposal>(broken), JsonDecodeError) << state;
    }
}
