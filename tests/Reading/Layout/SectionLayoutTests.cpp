#include "Reading/Layout/SectionLayout.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace lumera;
using Box = SectionLayout::Box;
using Line = SectionLayout::Line;
using Word = SectionLayout::Word;

namespace lumera {
void PrintTo(const LayoutRect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace lumera

namespace {

Word word(int token, int sentence, double left, double right, double top) {
    return {token, sentence, {left, top, right - left, 28}};
}

Line line(int box, double top, std::vector<Word> words) {
    return {box, {0, top, 500, 28}, top + 21, std::move(words)};
}

Box box(Box::Kind kind, LayoutRect frame, IndexRange tokens, IndexRange lines) {
    Box made;
    made.kind = std::move(kind);
    made.frame = frame;
    made.tokens = tokens;
    made.lines = lines;
    return made;
}

// Tokens 10..<20: three lines of prose, a separator, a table of three body rows (token 16),
// an image (token 17), and one more line of prose far below.
SectionLayout fixture() {
    SectionLayout layout;
    layout.section = 2;
    layout.tokens = {10, 20};
    layout.width = 600;
    layout.lines = {
        line(0, 0, {word(10, 0, 0, 50, 0), word(11, 0, 60, 120, 0)}),
        line(0, 28, {word(12, 0, 0, 40, 28), word(13, 1, 50, 100, 28)}),
        line(0, 56, {word(14, 1, 0, 60, 56), word(15, 1, 70, 100, 56)}),
        line(4, 604, {word(18, 2, 0, 30, 604), word(19, 2, 40, 80, 604)}),
    };
    Box table = box(Box::Kind::table(Box::TableForm::grid), {0, 140, 600, 108}, {16, 17}, {3, 3});
    table.rows = {{0, 170, 600, 26}, {0, 196, 600, 26}, {0, 222, 600, 26}};
    Box image = box(Box::Kind::of(Box::Kind::Case::image), {0, 262, 600, 328}, {17, 18}, {3, 3});
    image.media = LayoutRect{0, 262, 600, 300};
    layout.boxes = {
        box(Box::Kind::of(Box::Kind::Case::prose), {0, 0, 600, 84}, {10, 16}, {0, 3}),
        box(Box::Kind::of(Box::Kind::Case::separator), {0, 98, 600, 28}, {16, 16}, {3, 3}),
        table,
        image,
        box(Box::Kind::of(Box::Kind::Case::prose), {0, 604, 600, 28}, {18, 20}, {3, 4}),
    };
    layout.height = 632;
    layout.places.assign(10, std::nullopt);
    for (size_t b = 0; b < layout.boxes.size(); ++b)
        for (int t = layout.boxes[b].tokens.lower; t < layout.boxes[b].tokens.upper; ++t)
            layout.places[size_t(t - 10)] = SectionLayout::Place{int(b), {}, {}};
    for (size_t l = 0; l < layout.lines.size(); ++l)
        for (size_t w = 0; w < layout.lines[l].words.size(); ++w)
            layout.places[size_t(layout.lines[l].words[w].token - 10)] =
                SectionLayout::Place{layout.lines[l].box, int(l), int(w)};
    return layout;
}

LayoutRect rowRect(double top) {
    return {0, top, 600, 26};
}

} // namespace

TEST(SectionLayout, TokensOutsideTheSectionHaveNoPlace) {
    const SectionLayout layout = fixture();
    for (int token : {9, 20, -1}) {
        EXPECT_FALSE(layout.rect(token));
        EXPECT_EQ(layout.boxContaining(token), nullptr);
        EXPECT_EQ(layout.lineContaining(token), nullptr);
        EXPECT_FALSE(layout.lineIndexContaining(token));
    }
    EXPECT_EQ(layout.lineIndexContaining(13), 1);
    EXPECT_EQ(layout.lineContaining(19), &layout.lines[3]);
    EXPECT_EQ(layout.boxContaining(16), &layout.boxes[2]);
}

TEST(SectionLayout, RectOfCardsAndWords) {
    const SectionLayout layout = fixture();
    EXPECT_EQ(layout.rect(16, 2), rowRect(222));
    EXPECT_EQ(layout.rect(16, 99), layout.boxes[2].frame);
    EXPECT_EQ(layout.rect(16), layout.boxes[2].frame);
    EXPECT_EQ(layout.rect(17), (LayoutRect{0, 262, 600, 300}));
    EXPECT_EQ(layout.rect(13, 1), (LayoutRect{50, 28, 50, 28})); // a word ignores the row
}

TEST(SectionLayout, RectsOfSpans) {
    const SectionLayout layout = fixture();
    EXPECT_TRUE(layout.rects(5, 4, std::nullopt).empty());
    EXPECT_EQ(layout.rects(11, 11, std::nullopt), (std::vector<LayoutRect>{{60, 0, 60, 28}}));
    // Two full lines and half a third.
    EXPECT_EQ(layout.rects(10, 14, std::nullopt),
              (std::vector<LayoutRect>{{0, 0, 120, 28}, {0, 28, 100, 28}, {0, 56, 60, 28}}));
    // A span over the table gives its whole frame whatever the row, unless it is the card
    // alone; the separator inside the span, without tokens of its own, gives its frame too.
    const std::vector<LayoutRect> overTable{
        {70, 56, 30, 28}, layout.boxes[1].frame, layout.boxes[2].frame, {0, 262, 600, 300}};
    EXPECT_EQ(layout.rects(15, 17, 1), overTable);
    EXPECT_EQ(layout.rects(16, 16, 1), std::vector<LayoutRect>{rowRect(196)});
    EXPECT_EQ(layout.sentenceRects(0), (std::vector<LayoutRect>{{0, 0, 120, 28}, {0, 28, 40, 28}}));
    EXPECT_TRUE(layout.sentenceRects(7).empty());
}

TEST(SectionLayout, PointerQueries) {
    const SectionLayout layout = fixture();
    EXPECT_EQ(layout.word({65, 10}), 11);
    EXPECT_EQ(layout.word({55, 10}), std::nullopt);  // between two words
    EXPECT_EQ(layout.word({130, 10}), std::nullopt); // right of the last word
    EXPECT_EQ(layout.word({10, 300}), std::nullopt); // between two lines
    EXPECT_EQ(layout.word({10, 610}), 18);
    EXPECT_EQ(layout.nearestWord({130, 10}), 11);
    EXPECT_EQ(layout.nearestWord({10, 300}), 14);
    // Exactly halfway between the third and fourth lines: the upper one.
    EXPECT_EQ(layout.nearestWord({35, 344}), 14);
    EXPECT_EQ(layout.nearestWord({35, 344.5}), 18);
    EXPECT_EQ(layout.nearestWord({500, 5000}), 19);

    EXPECT_EQ(layout.card({10, 100}), std::nullopt); // a separator has no tokens
    EXPECT_EQ(layout.card({10, 10}), std::nullopt);  // a text box is no card
    EXPECT_EQ(layout.card({10, 200}), (SectionLayout::Hit{16, 1}));
    EXPECT_EQ(layout.card({10, 150}), (SectionLayout::Hit{16, std::nullopt}));
    EXPECT_EQ(layout.card({10, 300}), (SectionLayout::Hit{17, std::nullopt}));
}

TEST(SectionLayout, ScrollQueries) {
    SectionLayout layout = fixture();
    EXPECT_EQ(layout.firstToken(), 10);
    EXPECT_EQ(layout.lastToken(), 19);
    EXPECT_EQ(layout.token(-50), 10);
    EXPECT_EQ(layout.token(30), 12);
    EXPECT_EQ(layout.token(86), 16); // the gap before the separator: the table's card
    EXPECT_EQ(layout.token(5000), 19);

    const SectionExtent extent{layout.height, 400, 40, 100};
    EXPECT_EQ(layout.top(10, extent), -40);
    EXPECT_EQ(layout.top(14, extent), -40);              // clamped at the least
    EXPECT_EQ(layout.top(17, extent), 262 - 0.35 * 400); // the image's media
    EXPECT_EQ(layout.top(19, extent), extent.most());    // clamped at the most
    EXPECT_EQ(layout.top(16, extent), 140 - 0.35 * 400); // the table's frame
    EXPECT_EQ(layout.top(99, extent), -40);

    EXPECT_EQ(layout.lineTop(-3), -3);
    EXPECT_EQ(layout.lineTop(30), 28);
    EXPECT_EQ(layout.lineTop(300), 300); // in the gap above a line
    EXPECT_EQ(layout.lineTop(9000), 9000);

    EXPECT_EQ(layout.tokensIn(592, 600), std::nullopt); // only the gap between two boxes
    EXPECT_EQ(layout.tokensIn(0, 40), (IndexRange{10, 14}));
    EXPECT_EQ(layout.tokensIn(70, 270), (IndexRange{14, 18}));

    EXPECT_EQ(layout.lineIndexAtOrBelow(30), 1);
    EXPECT_EQ(layout.lineIndexAtOrBelow(9000), 3);
    EXPECT_EQ(SectionLayout().lineIndexAtOrBelow(0), std::nullopt);

    // A layout opening with a card answers -50 with the card's token.
    layout.boxes.erase(layout.boxes.begin(), layout.boxes.begin() + 2);
    EXPECT_EQ(layout.token(-50), 16);
}

TEST(SectionLayout, EqualLayoutsHashAlike) {
    std::hash<SectionLayout> hash;
    EXPECT_EQ(fixture(), fixture());
    EXPECT_EQ(hash(fixture()), hash(fixture()));
    SectionLayout moved = fixture();
    moved.lines[3].words[1].rect.x += 1;
    EXPECT_NE(moved, fixture());
}

TEST(SectionExtent, Bounds) {
    const SectionExtent extent{1000, 800, 40, 200};
    EXPECT_EQ(extent.least(), -40);
    EXPECT_EQ(extent.most(), 400);
    EXPECT_EQ(extent.clamped(500), 400);
    EXPECT_EQ(extent.clamped(-100), -40);
    EXPECT_TRUE(extent.atTop(-39.6));
    EXPECT_FALSE(extent.atTop(-39.4));
    EXPECT_TRUE(extent.atEnd(399.5));
    EXPECT_FALSE(extent.atEnd(399.4));
    EXPECT_EQ(extent.line(100), 380);
    EXPECT_EQ((SectionExtent{100, 800, 40, 200}).most(), -40);
}
