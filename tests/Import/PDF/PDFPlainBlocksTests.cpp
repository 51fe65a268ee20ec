/*
 * Checks how pages of plain lines, each only a text and a type size, become headings and
 * paragraphs. Lines repeated at page edges and page numbers there are dropped, the body size is
 * found from the lines, and larger short lines become headings. The remaining lines join into
 * paragraphs, across page ends too. The tests compare blocks as short strings of kind and text.
 */
#include "Import/PDF/PDFImporter.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFImporter;

namespace {

Line plainLine(const char* text, double size = 10) {
    return {QString::fromUtf8(text), size};
}

// Each block as "kind: text", headings with their level.
std::vector<QString> describedBlocks(const std::vector<Block>& blocks) {
    // Whatever is not a heading is written as "p", so other kinds of block would not show apart
    // here.
    std::vector<QString> out;
    for (const Block& block : blocks) {
        const QString kind = block.isHeading() ? "h" + QString::number(block.kind.level) : "p";
        out.push_back(kind + ": " + block.text());
    }
    return out;
}

// A page: its first line, body lines, and its last line.
Page plainPage(const char* first, const char* last = "Body text that is long enough to read on.") {
    // The default last line is the same on every page and so repeats at the edge as well; tests
    // should look for the key they mean rather than count the keys.
    return {plainLine(first), plainLine("Body text that is long enough to read on and on."), plainLine(last)};
}

} // namespace

TEST(RepeatedEdgeLinesTests, HalfThePagesWithThreeAtLeast) {
    EXPECT_TRUE(repeatedEdgeLines({plainPage("Annual Report"), plainPage("Annual Report")}).empty());

    // Lines are compared in lower case with each number as "#", so 2023 and 2024 fall together and
    // "report #" stands on three of four pages.
    const std::vector<Page> four{plainPage("Report 2023"), plainPage("Report 2023"), plainPage("Report 2024"),
                                 plainPage("Something else")};
    EXPECT_TRUE(repeatedEdgeLines(four).count("report #"));

    // Five of ten pages is exactly half and enough; giving page index 4 back to "Other" leaves
    // four, which is not.
    std::vector<Page> ten(10, plainPage("Other"));
    for (int i = 0; i < 5; ++i)
        ten[std::size_t(i)] = plainPage("Chapter");
    EXPECT_TRUE(repeatedEdgeLines(ten).count("chapter"));
    ten[4] = plainPage("Other");
    EXPECT_FALSE(repeatedEdgeLines(ten).count("chapter"));

    // A line of 71 characters is too long for a running line, even when it opens every page.
    const std::string longLine(71, 'x');
    EXPECT_FALSE(repeatedEdgeLines(std::vector<Page>(4, plainPage(longLine.c_str()))).count(QString(71, 'x')));
}

TEST(PlainBlocksTests, EdgesDropRunningLinesAndPageNumbers) {
    // Each last line is a page number in a different form: words, a bare number, a fraction and
    // Roman numerals. "Something else" opens one page only, so it must stay.
    const std::vector<Page> four{plainPage("Report 2023", "Page 3 of 9"), plainPage("Report 2023", "4"),
                                 plainPage("Report 2024", "5/9"), plainPage("Something else", "xii")};
    const auto text = describedBlocks(blocks(four));
    for (const QString& block : text) {
        EXPECT_FALSE(block.contains("Report")) << block.toStdString();
        EXPECT_FALSE(block.contains("Page 3")) << block.toStdString();
    }
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const QString& b) { return b.contains("Something else"); }));

    // A page number at an edge goes even in a one-page document; in the middle it stays.
    const Page one{plainLine("Page 2 of 5"), plainLine("First."), plainLine("Second."), plainLine("Page 2 of 5"), plainLine("Third."),
                   plainLine("Fourth."), plainLine("12")};
    EXPECT_EQ(describedBlocks(blocks({one})),
              (std::vector<QString>{"p: First. Second. Page 2 of 5 Third. Fourth."}));
    // Empty lines around the number do not shield it from being at the edge, and a page with
    // nothing left gives no block.
    EXPECT_TRUE(blocks({{plainLine(""), plainLine("7"), plainLine("")}}).empty());
}

TEST(PlainBlocksTests, BodySizeAndHeadings) {
    // 10.2, 10.3 and 10.4 round to 10.0, 10.5 and 10.5: with body 10.5, 12.3 is no heading.
    EXPECT_EQ(describedBlocks(blocks({{plainLine("One line of text here.", 10.2), plainLine("Two lines of text here.", 10.3),
                                 plainLine("Three lines of text.", 10.4), plainLine("Heading", 12.3)}})),
              (std::vector<QString>{"p: One line of text here. Two lines of text here. Three lines of text. Heading"}));

    struct Case {
        QString text;
        double size;
        const char* expected;
    };
    // The body is 10, so 12 is 1.2 times it and gives level 2, and 16 is 1.6 times it and gives
    // level 1. A closing period or a length of 90 keeps a large line a paragraph.
    const std::vector<Case> cases{
        {"A short title", 12, "h2: A short title"},
        {"A short title", 16, "h1: A short title"},
        {"A short sentence.", 12, nullptr},
        {QString(90, 'w'), 12, nullptr},
    };
    for (const Case& c : cases) {
        const std::vector<Block> made =
            blocks({{plainLine("Plain body line one."), plainLine("Plain body line two."), {c.text, c.size}}});
        const QString last = describedBlocks(made).back();
        // A line that is no heading may join the body lines before it, so only the end of the last
        // block is compared.
        if (c.expected)
            EXPECT_EQ(last, QString::fromUtf8(c.expected)) << c.text.toStdString();
        else
            EXPECT_TRUE(last.startsWith("p: ") && last.endsWith(c.text)) << c.text.toStdString();
    }
}

TEST(PlainBlocksTests, ParagraphsJoinMendAndClose) {
    EXPECT_EQ(describedBlocks(blocks({{plainLine("A marsh is a co-"), plainLine("operative place for birds to rest")}})),
              (std::vector<QString>{"p: A marsh is a cooperative place for birds to rest"}));
    // Before a capital the hyphen is kept and the lines join with a space, since the next line may
    // not be the rest of the word.
    EXPECT_EQ(describedBlocks(blocks({{plainLine("A marsh is a co-"), plainLine("Operative place for birds to rest")}})),
              (std::vector<QString>{"p: A marsh is a co- Operative place for birds to rest"}));

    // The short-line limit here is 9 (0.7 x 14): a shorter line ending a sentence closes the
    // paragraph; a longer one, or one ending in a comma, does not.
    const std::string sixty = std::string(59, 'a') + ".";
    // The lengths are 8, 9, 60, 14 and 11, and 14 is the middle one, so the very long line does
    // not lift the limit. Only "The end." is both under 9 and the end of a sentence, which leaves
    // two blocks.
    const std::vector<Block> made = blocks({{plainLine("The end."), plainLine("Next one,"), plainLine(sixty.c_str()),
                                             plainLine("continues here"), plainLine("Last words.")}});
    EXPECT_EQ(describedBlocks(made).size(), 2u);
    EXPECT_EQ(describedBlocks(made)[0], "p: The end.");

    // Pages join without a break: a long last line continues on the next page.
    const std::string longLine = "The tide comes in over the flats and " + std::string(30, 'x');
    // Each page has a single line, which is its first and last at once; it is neither repeated nor
    // a page number, so it is kept.
    const std::vector<Block> joined = blocks({{plainLine(longLine.c_str())}, {plainLine("and goes out again.")}});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(joined[0].text().endsWith("and goes out again."));
}
