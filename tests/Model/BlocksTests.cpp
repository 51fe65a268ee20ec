/*
 * Checks that copies of Blocks share one vector until one of them changes, and that a change stays
 * invisible to the other holders. Sharing is observed through the address that data() returns:
 * equal addresses mean one vector, different ones mean a copy was made. The later tests rely on
 * the same rule for editing and undoing a copied Document, and for reading copies on other threads
 * while the original is being changed.
 */
#include "Model/BlockChange.h"
#include "Model/BlockEdit.h"
#include "Model/Document.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace lumera;

namespace {

Block sharedParagraph(QString id, QString text) {
    return Block{std::move(id), Block::Kind::paragraph(), {Run{std::move(text)}}, {}, {}, {}};
}

Blocks threeBlocks() {
    return {sharedParagraph("b1", "One."), sharedParagraph("b2", "Two."),
            sharedParagraph("b3", "Three.")};
}

} // namespace

TEST(Blocks, CopiesShareTheirBlocksUntilOneChangesItsOwn) {
    Blocks original = threeBlocks();
    Blocks copy = original;
    EXPECT_EQ(copy.vector().data(), original.vector().data());

    // Asking for edit() while the vector is shared gives the copy its own one first, so the write
    // does not reach original.
    copy.edit()[1] = sharedParagraph("b2", "Two, changed.");
    EXPECT_NE(copy.vector().data(), original.vector().data());
    EXPECT_EQ(original[1].text(), "Two.");
    EXPECT_EQ(copy[1].text(), "Two, changed.");
    EXPECT_EQ(copy[0], original[0]);

    // Alone again, a copy changes its blocks where they stand.
    const Block* before = copy.vector().data();
    copy.edit()[0] = sharedParagraph("b1", "One, changed.");
    EXPECT_EQ(copy.vector().data(), before);
    copy.push_back(sharedParagraph("b4", "Four."));
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(original.size(), 3u);
    EXPECT_EQ(copy[0].text(), "One, changed.");
    EXPECT_EQ(original[0].text(), "One.");
}

TEST(Blocks, TakeMovesBlocksNoOtherCopySharesAndCopiesSharedOnes) {
    Blocks alone = threeBlocks();
    // Noted before the take, since a moved vector hands over its buffer and the address can prove
    // that nothing was copied.
    const Block* held = alone.vector().data();
    std::vector<Block> taken = std::move(alone).take();
    EXPECT_EQ(taken.data(), held);
    EXPECT_TRUE(alone.empty());

    Blocks shared = threeBlocks();
    // This second holder forces take to copy: moving the vector out would empty kept as well.
    const Blocks kept = shared;
    std::vector<Block> copied = std::move(shared).take();
    EXPECT_NE(copied.data(), kept.vector().data());
    EXPECT_EQ(copied, kept);
    EXPECT_EQ(kept.size(), 3u);
}

TEST(Blocks, EmptyBlocksReadAsNoneAndCompareByWhatTheyHold) {
    const Blocks none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(none, Blocks(std::vector<Block>()));
    EXPECT_EQ(threeBlocks(), threeBlocks());
    EXPECT_EQ(threeBlocks(), threeBlocks().vector());
    EXPECT_FALSE(threeBlocks() == none);

    Blocks built;
    // Appending has to work from a default-constructed value, with no earlier blocks to share or
    // detach from.
    built.push_back(sharedParagraph("b1", "One."));
    EXPECT_EQ(built.size(), 1u);
}

// An edit and its undo on a copy of a document leave the document it was copied from as it was.
TEST(Blocks, AnEditToACopyOfADocumentLeavesTheOriginalAlone) {
    Document original{.id = QUuid::createUuid(),
                      .title = "Page",
                      .source = Source{Source::Kind::paste},
                      .createdAt = Date{100},
                      .blocks = threeBlocks()};
    Document edited = original;
    // The returned change is what undo needs later to put "b2" back in its place.
    const BlockChange change = edited.apply(BlockEdit::delete_("b2"), std::nullopt, Date{200});
    EXPECT_EQ(edited.blocks.size(), 2u);
    EXPECT_EQ(original.blocks, threeBlocks());

    // A further copy, so that undo has to detach as well: undone returns to three blocks while
    // edited stays at two.
    Document undone = edited;
    undone.undo(change, Date{300});
    EXPECT_EQ(undone.blocks, threeBlocks());
    EXPECT_EQ(edited.blocks.size(), 2u);
}

// Copies read on other threads while the original changes its own: each keeps what it saw.
TEST(Blocks, CopiesReadElsewhereKeepTheirBlocksWhileTheOriginalChanges) {
    Blocks original = threeBlocks();
    std::vector<std::thread> readers;
    std::atomic<int> intact = 0;
    // The capture copies original on this thread, before the reader starts and before the writes
    // below, so each reader holds the unchanged blocks.
    for (int reader = 0; reader < 4; ++reader)
        readers.emplace_back([copy = Blocks(original), &intact] {
            bool same = true;
            for (int round = 0; round < 2000; ++round)
                same = same && copy.size() == 3 && copy[1].text() == "Two.";
            // Readers only count their result; the expectation is checked on the main thread after
            // the joins.
            if (same) ++intact;
        });
    // Readers may still share the vector at the first edit, which then detaches; later rounds
    // write to blocks that original holds alone. The last round leaves 1999.
    for (int round = 0; round < 2000; ++round)
        original.edit()[1] = sharedParagraph("b2", QString::number(round));
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(intact.load(), 4);
    EXPECT_EQ(original[1].text(), "1999");
}
