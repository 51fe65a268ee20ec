/*
 * Checks how imported paragraphs become document blocks, in two separate parts. Most tests fill
 * the public items vector and call build(), which finds the body size from how much text each font
 * size carries, then turns larger, short, plain paragraphs into headings. The typed-list tests
 * pass runs straight to the static typedList(), which either recognises a marker typed as text and
 * cuts it off, or returns nothing. The helpers make items whose length and size steer those
 * decisions.
 */
#include "Import/OfficeBlocks.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using Item = OfficeBlocks::Item;
using Kind = Block::Kind;

Item plain(const QString& text, double size, Marks marks = {}) {
    return Item{Kind::paragraph(), {lumera::Run{text, marks}}, size, true};
}

std::vector<Kind> blockKinds(const std::vector<Block>& blocks) {
    std::vector<Kind> out;
    for (const Block& block : blocks)
        out.push_back(block.kind);
    return out;
}

// Ends the words with a full stop, so the result can't itself pass for a heading; chopped(1) takes
// the stop off again. body(60) is 300 characters, enough to outweigh the candidates when the body
// size is chosen.
QString body(int words) {
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << "word";
    return list.join(' ') + ".";
}

TEST(OfficeBlocksTests, NoItemsGiveNoBlocks) {
    EXPECT_TRUE(OfficeBlocks{}.build().empty());
}

TEST(OfficeBlocksTests, InfersHeadingsFromLargePlainParagraphs) {
    const QString twenty = body(20).chopped(1);
    const QString twentyOne = body(21).chopped(1);
    struct Case {
        const char* name;
        Item candidate;
        Kind expected;
    };
    // A 12 pt body gives a threshold of 12 × 1.15 = 13.8 pt. The later rows that have a size keep
    // 14 pt, so the word count, the last character or the plain flag decides their result.
    const std::vector<Case> cases{
        {"14 pt over 12 pt body", plain("Results", 14), Kind::heading(1)},
        {"13.5 pt is below the threshold 13.8", plain("Results", 13.5), Kind::paragraph()},
        {"20 words", plain(twenty, 14), Kind::heading(1)},
        {"21 words", plain(twentyOne, 14), Kind::paragraph()},
        {"ends with a full stop", plain("Results.", 14), Kind::paragraph()},
        {"ends with a question mark", plain("Why?", 14), Kind::heading(1)},
        {"ends with a colon", plain("Results:", 14), Kind::heading(1)},
        {"not plain", Item{Kind::paragraph(), {lumera::Run{"Results"}}, 14, false},
         Kind::paragraph()},
        {"no size", Item{Kind::paragraph(), {lumera::Run{"Results"}}, std::nullopt, true},
         Kind::paragraph()},
    };
    for (const Case& c : cases) {
        OfficeBlocks blocks;
        // The candidate sits between two body paragraphs and each item here yields one block, so
        // index 1 below is the candidate's.
        blocks.items = {plain(body(60), 12), c.candidate, plain(body(60), 12)};
        EXPECT_EQ(blockKinds(blocks.build())[1], c.expected) << c.name;
    }
}

TEST(OfficeBlocksTests, HeadingLevelsFollowDistinctSizesLargestFirst) {
    OfficeBlocks blocks;
    blocks.items.push_back(plain(body(200), 10));
    // A 10 pt body puts the threshold at 11.5 pt, so 11.6 just qualifies. The distinct sizes 30,
    // 18, 14, 13, 12.5 and 12 take levels 1 to 6, the second 18 shares level 2, and 11.6, the
    // seventh size, is held at level 6.
    for (double size : {30.0, 18.0, 14.0, 18.0, 13.0, 12.5, 12.0, 11.6})
        blocks.items.push_back(plain("Title " + QString::number(size), size));
    std::vector<int> levels;
    for (const Block& block : blocks.build())
        if (block.isHeading()) levels.push_back(block.kind.level);
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 2, 4, 5, 6, 6}));
}

TEST(OfficeBlocksTests, StyledHeadingsDisableInference) {
    OfficeBlocks blocks;
    // One heading that came with its own level is enough to keep "Big" a paragraph, although 30 pt
    // is far above the 13.8 pt threshold.
    blocks.items = {Item{Kind::heading(2), {lumera::Run{"Own"}}}, plain(body(30), 12),
                    plain("Big", 30)};
    EXPECT_EQ(blockKinds(blocks.build()),
              (std::vector<Kind>{Kind::heading(2), Kind::paragraph(), Kind::paragraph()}));
}

TEST(OfficeBlocksTests, BodySizeIsTheSmallerOfTwoEqualShares) {
    OfficeBlocks blocks;
    const QString thousand(1000, u'x');
    // "Short" sits exactly on the threshold, so reaching it is enough. Were 12 pt taken as the
    // body size, the threshold would be 13.8 pt and "Short" would stay a paragraph.
    blocks.items = {plain(thousand, 12), plain(thousand, 11), plain("Short", 12.65)};
    // The body is 11 pt, so the threshold is 12.65 pt: the 12 pt paragraph stays a paragraph.
    const auto result = blocks.build();
    EXPECT_EQ(blockKinds(result),
              (std::vector<Kind>{Kind::paragraph(), Kind::paragraph(), Kind::heading(1)}));
}

TEST(OfficeBlocksTests, InferredHeadingsLoseMarksButKeepLinks) {
    OfficeBlocks blocks;
    blocks.items = {plain(body(40), 12),
                    Item{Kind::paragraph(),
                         {lumera::Run{"Bold ", Marks::strong},
                          lumera::Run{"link", Marks{Marks::link, Marks::strong}, "https://x.test"}},
                         16,
                         true}};
    const auto result = blocks.build();
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].kind, Kind::heading(1));
    // Marks::link goes along with the other marks; the link survives through the address in the
    // run's third field.
    EXPECT_EQ(result[1].runs,
              (std::vector<lumera::Run>{lumera::Run{"Bold "},
                                        lumera::Run{"link", {}, "https://x.test"}}));
}

TEST(OfficeBlocksTests, TypedListMarkers) {
    struct Case {
        std::vector<QString> runs;
        std::optional<Kind> kind;
        std::vector<QString> kept;
    };
    // A marker may span runs and follow blanks. Round and square bullets accept a space or a tab
    // after them, while "-" and "–" need a tab, so ordinary text starting with a dash isn't taken
    // for a list. Numbers run to three digits and need "." or ")" plus a gap, or a bare tab. A
    // rest that is empty or just punctuation gives no list.
    const std::vector<Case> cases{
        {{"•", "\t", "word"}, Kind::listItem(0), {"word"}},
        {{"◦ word"}, Kind::listItem(1), {"word"}},
        {{"■\tword"}, Kind::listItem(2), {"word"}},
        {{"- word"}, std::nullopt, {}},
        {{"-\tword"}, Kind::listItem(0), {"word"}},
        {{"* word"}, std::nullopt, {}},
        {{"–\tword"}, Kind::listItem(0), {"word"}},
        {{" \t•  word"}, Kind::listItem(0), {"word"}},
        {{"•word"}, std::nullopt, {}},
        {{"•"}, std::nullopt, {}},
        {{"• ", "—!"}, std::nullopt, {}},
        {{"12) x"}, Kind::listItem(0, 12), {"x"}},
        {{"3. x"}, Kind::listItem(0, 3), {"x"}},
        {{"3.\tx"}, Kind::listItem(0, 3), {"x"}},
        {{"7\tx"}, Kind::listItem(0, 7), {"x"}},
        {{"  999. x"}, Kind::listItem(0, 999), {"x"}},
        {{"1234. x"}, std::nullopt, {}},
        {{"12 x"}, std::nullopt, {}},
        {{"12.x"}, std::nullopt, {}},
        {{"٣. x"}, Kind::listItem(0), {"x"}},
        {{"4. ", "?"}, std::nullopt, {}},
        {{"1", ". first"}, Kind::listItem(0, 1), {"first"}},
    };
    for (const Case& c : cases) {
        std::vector<lumera::Run> runs;
        for (const QString& text : c.runs)
            runs.push_back(lumera::Run{text});
        const auto typed = OfficeBlocks::typedList(runs);
        const QString name = c.runs.front();
        ASSERT_EQ(typed.has_value(), c.kind.has_value()) << name.toStdString();
        // The assertion above has shown that both sides agree, so an empty result is the expected
        // one here and must not be dereferenced.
        if (!typed) continue;
        EXPECT_EQ(typed->first, *c.kind) << name.toStdString();
        std::vector<QString> kept;
        for (const lumera::Run& run : typed->second)
            kept.push_back(run.text);
        EXPECT_EQ(kept, c.kept) << name.toStdString();
    }
}

TEST(OfficeBlocksTests, TypedListCutKeepsMarksOfTheShortenedRun) {
    const auto typed =
        OfficeBlocks::typedList({lumera::Run{"1."}, lumera::Run{" bold", Marks::strong},
                                 lumera::Run{" rest", {}, "https://x.test"}});
    ASSERT_TRUE(typed);
    // The run "1." is used up and disappears, and " bold" loses the space that belonged to the
    // marker. The cut ends there, so " rest" keeps its leading space.
    EXPECT_EQ(typed->second,
              (std::vector<lumera::Run>{lumera::Run{"bold", Marks::strong},
                                        lumera::Run{" rest", {}, "https://x.test"}}));
}

} // namespace
} // namespace lumera
