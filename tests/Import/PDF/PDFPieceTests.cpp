/*
 * Checks how a line's text, its font spans and the shows drawn on the page become a piece, and how
 * pieces become a line. Shows that belong to the frame give the piece its marks, style counts,
 * starts and gaps, and a probe of the page then confirms or drops each gap. The line tests start
 * from finished pieces and check the joined text, frame, starts and style shares. Most cases sit
 * on both sides of a limit, so a changed threshold fails by name or coordinate.
 */
#include "Import/PDF/PDFPiece.h"

#include <gtest/gtest.h>

#include <deque>

using namespace lumera;
using namespace lumera::PDFPageReader;

namespace {

// A show's font and text stay where the page's scan keeps them: here, for the whole run.
template <class T> const T* kept(T value) {
    // A deque keeps its elements in place when it grows at the end, so pointers handed out earlier
    // stay valid. A vector would move them and leave earlier shows pointing at freed memory.
    static std::deque<T> all;
    return &all.emplace_back(std::move(value));
}

// Every show stands on y 100, inside lineFrame, unless a test moves it. The count is given apart
// from the text and need not match its length, and a null text leaves the show without one.
PlacedShow show(double x, double endX, const char* text, int count, bool italic = false,
                bool bold = false, const char* family = "Times", bool mono = false) {
    PlacedShow s;
    s.start = {x, 100};
    s.end = {endX, 100};
    s.size = 10;
    PDFContentScan::Font font;
    font.family = QString::fromLatin1(family);
    font.italic = italic;
    font.bold = bold;
    font.mono = mono;
    s.font = kept(std::move(font));
    if (text) s.text = kept(QString::fromLatin1(text));
    s.count = count;
    return s;
}

// One span over the whole text, its length in UTF-16 units as QString counts them.
std::vector<FontSpan> font(const QString& text, const char* name, double size = 10) {
    return {{0, text.size(), QString::fromLatin1(name), size}};
}

// Spans x 50 to 350 and y 92 to 102, with y growing downward; the limits in the tests below are
// worked from these edges.
const QRectF lineFrame(50, 92, 300, 10);

// Dereferences the result of make unchecked, so the text must not be blank; blank texts are tested
// on make itself.
Piece piece(const QString& text, const std::vector<PlacedShow>& shows = {},
            const char* fontName = "Times-Roman") {
    return *Piece::make(text, font(text, fontName), lineFrame, shows);
}

// Overwrites the frame and starts that make worked out, so line tests can place pieces freely.
// Without starts, the piece has one at its left edge.
Piece placed(const char* text, double left, double width, std::vector<double> starts = {}) {
    Piece p = piece(QString::fromLatin1(text));
    p.frame = {left, 92, width, 10};
    p.starts = starts.empty() ? std::vector<double>{left} : starts;
    return p;
}

} // namespace

TEST(PieceTests, LineBreaksAndBlankTexts) {
    // The font span is built from the untrimmed text, so it reaches past the characters the piece
    // keeps.
    EXPECT_EQ(piece("Summary\n").text, QStringLiteral("Summary"));
    EXPECT_EQ(piece("Summary\r\n\u2029").text, QStringLiteral("Summary"));
    for (const char* blank : {"\n", "   ", "", " \t\n"})
        EXPECT_FALSE(Piece::make(QString::fromLatin1(blank), {}, lineFrame, {})) << blank;
}

TEST(PieceTests, MarksFromFontsUntilAShowMatches) {
    struct Case {
        const char* fontName;
        Marks marks;
    };
    // With no show, the font name alone decides. The Courier and Times names mark their text,
    // while the Helvetica names leave it plain, with or without a subset prefix.
    const std::vector<Case> cases{
        {"Courier-Bold", Marks{Marks::code, Marks::strong}},
        {"Helvetica-Oblique", Marks()},
        {"ABCDEF+Helvetica-Bold", Marks()},
        {"Times-Italic", Marks::emphasis},
    };
    for (const Case& c : cases) {
        const Piece p = piece("word", {}, c.fontName);
        EXPECT_EQ(p.marks, std::vector<Marks>(4, c.marks)) << c.fontName;
        EXPECT_EQ(p.sizes, std::vector<double>(4, 10)) << c.fontName;
        EXPECT_EQ(p.styled, 0) << c.fontName;
    }

    // Once a show belongs, only show texts mark: a bold font attribute under a regular show
    // and text no show covers both lose their marks.
    const Piece p = piece("plain and more", {show(50, 80, "plain", 5)}, "Times-Bold");
    EXPECT_EQ(p.marks, std::vector<Marks>(14, Marks()));
}

TEST(PieceTests, ShowsBelongInsideTheCatchRegion) {
    struct Case {
        QPointF start;
        bool belongs;
    };
    // The limits themselves still belong. On the right that is maxX + 2 = 352, and below it is 102
    // + 10 / 4 = 104.5.
    const std::vector<Case> cases{
        {{48, 100}, true},   {{47.9, 100}, false}, // frame minX - 2 and a little more
        {{352, 95}, true},   {{352.1, 95}, false},
        {{60, 91}, true},    {{60, 90.9}, false},  // frame minY - 1
        {{60, 104.5}, true}, {{60, 104.6}, false}, // maxY + a quarter of the height
    };
    for (const Case& c : cases) {
        // The end stays at x 0, left of the region, so the start alone decides. With no text to
        // match, the count of 3 shows up in styled only if the show belongs.
        PlacedShow s = show(0, 0, nullptr, 3);
        s.start = c.start;
        EXPECT_EQ(piece("some text", {s}).styled == 3, c.belongs) << c.start.x() << "," << c.start.y();
    }
}

// An indented line set as one show from the margin, its leading spaces included: the show
// starts left of the line's ink and still styles it.
TEST(PieceTests, AShowFromTheMarginThatReachesTheLineBelongs) {
    struct Case {
        double start, end;
        bool belongs;
    };
    // The end is held to the same left limit as a start, 50 - 2 = 48, so an end at 47.9 falls
    // short.
    for (const Case& c : {Case{20, 60, true}, Case{20, 48, true}, Case{20, 47.9, false}}) {
        const PlacedShow s = show(c.start, c.end, "    some text", 9, false, false, "Times", true);
        const Piece p = piece("some text", {s});
        EXPECT_EQ(p.styled == 9 && p.mono == 9, c.belongs) << c.start << "-" << c.end;
        if (c.belongs) {
            // All nine characters are marked although the show's text has four more spaces in
            // front, so those are trimmed before the text is looked up.
            EXPECT_EQ(p.marks, std::vector<Marks>(9, Marks::code));
        }
    }
}

TEST(PieceTests, GapsBetweenFarShows) {
    // Dominant size 10: a gap must exceed 15 points and start beyond minX + 15.
    Piece p = piece("Name Value", {show(50, 100, "Name", 4), show(116, 150, "Value", 5)});
    EXPECT_EQ(p.starts, (std::vector<double>{50, 116}));
    ASSERT_EQ(p.gaps.size(), 1u);
    EXPECT_EQ(p.gaps[0], std::make_pair(100.0, 116.0));

    p = piece("Name Value", {show(50, 100, "Name", 4), show(115, 150, "Value", 5)});
    EXPECT_EQ(p.starts, std::vector<double>{50});

    // A show starting within the limit of the left edge never opens a gap.
    p = piece("a b", {show(50, 0, "a", 1), show(64, 70, "b", 1)});
    EXPECT_TRUE(p.gaps.empty());

    // With tiny type the limit is 1.5 points.
    const QString tiny = QStringLiteral("a b");
    // The shows still carry size 10, so the gap of 62 - 60 = 2 opens only because the limit
    // follows the font span's size of 0.5.
    p = *Piece::make(tiny, font(tiny, "Times-Roman", 0.5), lineFrame,
                     std::vector<PlacedShow>{show(50, 60, "a", 1), show(62, 64, "b", 1)});
    EXPECT_EQ(p.starts, (std::vector<double>{50, 62}));
}

TEST(PieceTests, ShowTextsMarkTheirCharacters) {
    // 'ab' stands at index 32 and 'abcdef' at index 35. Two letters can easily match by chance far
    // ahead, so the short text needs to be nearer than the long one.
    const QString text = QStringLiteral("0123456789012345678901234567890 ab abcdef");
    // 'ab' first found 31 units ahead of the cursor: ignored; 'abcdef' at that distance marks.
    Piece p = piece(text, {show(60, 70, "ab", 2, true)});
    EXPECT_EQ(p.marks[32], Marks());
    p = piece(text, {show(60, 70, "abcdef", 6, true)});
    EXPECT_EQ(p.marks[35], Marks::emphasis);
    const QString near = QStringLiteral("012345678901234567890123ab");
    p = piece(near, {show(60, 70, " ab\t", 2, false, true)});
    EXPECT_EQ(p.marks[24], Marks::strong) << "24 units ahead is near enough; spaces trimmed";

    // Counts add up by style and family.
    p = piece("one two three", {show(50, 60, "one", 4), show(60, 70, "two", 5, true),
                                show(70, 80, nullptr, 6, false, false, "Arial")});
    EXPECT_EQ(p.styled, 15);
    EXPECT_EQ(p.italic, 5);
    EXPECT_EQ(p.families, (std::map<QString, int>{{"Times", 9}, {"Arial", 6}}));
}

// Shows of a line stand on baselines a little apart (a superscript, a writer's rounding):
// they are taken in the page's order, and by their starts, never by their heights.
TEST(PieceTests, ShowsOfALineKeepThePageOrder) {
    struct Case {
        double firstY, secondY;
        double firstX, secondX;
    };
    // The first two cases share a start and swap heights, so sorting by height would fail one of
    // them. Both shows say "word", so the second can mark index 5 only if the search goes on after
    // the first match.
    for (const Case& c : {Case{101, 99, 60, 60}, Case{99, 101, 60, 60}, Case{104, 92, 55, 60}}) {
        PlacedShow bold = show(c.firstX, 80, "word", 4, false, true);
        PlacedShow italic = show(c.secondX, 80, "word", 4, true);
        bold.start.setY(c.firstY);
        italic.start.setY(c.secondY);
        const Piece p = piece("word word", {bold, italic});
        EXPECT_EQ(p.marks[0], Marks::strong) << c.firstY << " " << c.secondY;
        EXPECT_EQ(p.marks[5], Marks::emphasis) << c.firstY << " " << c.secondY;
    }
}

TEST(PieceTests, VerifyKeepsOnlyEmptyGaps) {
    const PageSpace space({0, 0, 612, 792}, 0);
    // The gaps run from 60 to 100 and from 110 to 200, both wider than 15.
    Piece p = piece("a b c", {show(50, 60, "a", 1), show(100, 110, "b", 1), show(200, 210, "c", 1)});
    ASSERT_EQ(p.gaps.size(), 2u);
    std::vector<QRectF> probes;
    p.verify(
        [&](const QRectF& r) -> std::optional<QString> {
            probes.push_back(r);
            // Finds text in the first gap and nothing in the second, so the start at 100 must go
            // and the one at 200 must stay.
            return r.left() < 100 ? std::optional<QString>(QStringLiteral("x")) : std::nullopt;
        },
        space);
    EXPECT_EQ(p.starts, (std::vector<double>{50, 200}));
    // The gaps are used up by verify, including the one that was confirmed.
    EXPECT_TRUE(p.gaps.empty());
    ASSERT_EQ(probes.size(), 2u);
    // The middle 40% of the frame's height, mapped into PDF space (y upward).
    EXPECT_NEAR(probes[0].left(), 61, 1e-9);
    EXPECT_NEAR(probes[0].width(), 38, 1e-9);
    EXPECT_NEAR(probes[0].top(), 792 - 99, 1e-9);
    EXPECT_NEAR(probes[0].height(), 4, 1e-9);

    p = piece("a b", {show(50, 60, "a", 1), show(100, 110, "b", 1)});
    // Blank text in a gap counts as empty, so the start at 100 survives.
    p.verify([](const QRectF&) { return std::optional<QString>(QStringLiteral("  ")); }, space);
    EXPECT_EQ(p.starts, (std::vector<double>{50, 100}));
}

TEST(LineTests, PiecesJoinWithSpacesWhereTheyStandApart) {
    struct Case {
        const char* left;
        double gap;
        const char* text;
    };
    // At size 10 a distance of 3 adds a space and 1 does not. A left piece that already ends in a
    // space gets no second one.
    for (const Case& c : {Case{"Hello", 3, "Hello world"}, Case{"Hello", 1, "Helloworld"},
                          Case{"Hello ", 3, "Hello world"}}) {
        const PDFLine l = line({placed(c.left, 50, 40), placed("world", 90 + c.gap, 40)});
        EXPECT_EQ(l.text(), QString::fromLatin1(c.text)) << c.gap;
        EXPECT_EQ(l.frame, QRectF(50, 92, 80 + c.gap, 10));
        EXPECT_DOUBLE_EQ(l.size, 10);
    }
    // The second piece's own left edge, 200, is not a start of the line; its later start at 260
    // is.
    const PDFLine l = line({placed("a", 50, 100, {50}), placed("b", 200, 100, {200, 260})});
    EXPECT_EQ(l.starts, (std::vector<double>{50, 260}));
    EXPECT_EQ(l.family, std::nullopt);
    // No character is styled here, so the share must come out as 0 rather than a division by zero.
    EXPECT_EQ(l.bold, 0);
}

TEST(LineTests, StyleSharesAndFamily) {
    // Shares are taken over both pieces: 5 bold of 20 styled is 0.25. Families add up too, so
    // Times wins with 10 + 6 = 16 against 4.
    Piece a = placed("bold half", 50, 40);
    a.styled = 10;
    a.bold = 5;
    a.families = {{"Times", 10}};
    Piece b = placed("plain", 100, 40);
    b.styled = 10;
    b.families = {{"Arial", 4}, {"Times", 6}};
    const PDFLine l = line({a, b});
    EXPECT_DOUBLE_EQ(l.bold, 0.25);
    EXPECT_DOUBLE_EQ(l.mono, 0);
    EXPECT_EQ(l.family, QStringLiteral("Times"));
}

TEST(LineTests, TheTextLayersLinesEndWhereTheyLeaveTheLine) {
    // Ends at x 105 with height 10. A next letter at 115 is one height away and continues the
    // line; at 129 it is 24 points away and does not.
    const QRectF before(100, 100, 5, 10);
    struct Case {
        const char* name;
        QRectF next;
        bool continues;
    };
    const std::vector<Case> cases{
        {"the next letter", {105, 100, 5, 10}, true},
        {"after a word space", {108.3, 100, 5, 10}, true},
        {"a gap of one line height", {115, 100, 5, 10}, true},
        {"the next column on the same baseline", {129, 100, 5, 10}, false},
        {"back to the left", {60, 100, 5, 10}, false},
        {"the line below", {105, 112, 5, 10}, false},
        {"half the height lower", {105, 105, 5, 10}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(continuesLine(before, c.next), c.continues) << c.name;
}
