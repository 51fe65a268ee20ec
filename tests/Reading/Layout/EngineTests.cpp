/*
 * Checks how Engine turns the pieces of a BoxText into an attributed string and lays that string
 * out in lines of a given width. The role and marks of a piece choose its font face and
 * decorations, and the role also sets the line height. Most tests call string first and hand its
 * result to lay; the last one also draws the string and looks at the pixels. Expected values come
 * from the engine's own style, so they follow changes to the test style.
 */
#include "Reading/Layout/Engine.h"
#include "Reading/Layout/LayoutTestSupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumera;
using Piece = BoxText::Piece;
using Role = BoxText::Role;

namespace {

Piece piece(QString text, Role role = Role::body(), Marks marks = {},
            std::optional<int> token = std::nullopt) {
    return {std::move(text), role, marks, token};
}

// Makes "word0 word1 word2" and so on, as running text that is long enough to wrap.
QString words(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(' ');
}

// Fails the test if no format covers the position, but still has to return a reference; the static
// empty format outlives the call.
const QTextCharFormat& formatAt(const AttributedString& string, int position) {
    for (const auto& range : string.formats)
        if (position >= range.start && position < range.start + range.length) return range.format;
    static const QTextCharFormat none;
    ADD_FAILURE() << "no format at " << position;
    return none;
}

// Lines in order, each its paragraph's height, baseline inside, characters contiguous.
void expectWellFormed(const Engine::Laid& laid, const AttributedString& string) {
    // Each line must start at the character where the one before it ended, and the last must end
    // with the text. Line and paragraph breaks therefore count as characters of the line they
    // close.
    qsizetype next = 0;
    double bottom = 0;
    for (const auto& line : laid.lines) {
        EXPECT_EQ(line.characters.location, next);
        next = line.characters.end();
        // Lines may leave space between them but must not overlap.
        EXPECT_GE(line.rect.top(), bottom);
        bottom = line.rect.bottom();
        EXPECT_GT(line.baseline, line.rect.top());
        EXPECT_LE(line.baseline, line.rect.bottom());
        EXPECT_LE(line.xs(line.characters.location), line.xs(line.characters.end()));
    }
    EXPECT_EQ(next, string.text.size());
    // This holds for an empty text too, where there are no lines and both values are 0.
    EXPECT_EQ(laid.height, bottom);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { LayoutTest::ensureApplication(); }
    Engine engine{LayoutTest::style()};
};

} // namespace

TEST_F(EngineTest, FacesFollowRolesAndMarks) {
    const LayoutStyle& s = engine.style;
    struct Case {
        Role role;
        Marks marks;
        const LayoutFace& face;
    };
    // The rows with two marks settle which one wins: code beats strong, and strong with emphasis
    // has a face of its own. Headings, subheadings and keys keep their face whatever the marks,
    // and a link alone does not change the body face.
    const Case cases[] = {
        {Role::body(), {}, s.body},
        {Role::body(), Marks::link, s.body},
        {Role::body(), Marks{Marks::code, Marks::strong}, s.code},
        {Role::body(), Marks{Marks::strong, Marks::emphasis}, s.strongEmphasis},
        {Role::body(), Marks::strong, s.strong},
        {Role::body(), Marks::emphasis, s.emphasis},
        {Role::heading(), Marks{Marks::strong, Marks::code}, s.heading},
        {Role::subheading(), Marks::emphasis, s.subheading},
        {Role::label(), {}, s.label},
        {Role::key(), Marks::strong, s.key},
        {Role::mark(false), {}, s.mark},
        {Role::mark(true), {}, s.heavyMark},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.face(c.role, c.marks), c.face) << c.face.name.toStdString();
        const AttributedString string = engine.string(BoxText{{piece("x", c.role, c.marks)}});
        QFont expected = FontBook::resolve(c.face);
        EXPECT_EQ(formatAt(string, 0).font().families(), expected.families());
        EXPECT_EQ(formatAt(string, 0).font().weight(), expected.weight());
        // Qt keeps letter spacing in 64ths of a point.
        EXPECT_NEAR(formatAt(string, 0).fontLetterSpacing(), c.face.tracking, 1.0 / 64);
        EXPECT_EQ(formatAt(string, 0).fontLetterSpacingType(), QFont::AbsoluteSpacing);
    }
}

TEST_F(EngineTest, LinksAndStrikesOnlyInRunningText) {
    const Marks both{Marks::link, Marks::strike};
    // Links are underlined and strikes drawn in body text and headings, while labels and keys show
    // neither, even when their pieces carry the marks.
    for (Role role : {Role::body(), Role::heading(), Role::subheading()}) {
        const auto string = engine.string(BoxText{{piece("x", role, both)}});
        EXPECT_TRUE(formatAt(string, 0).fontUnderline());
        EXPECT_TRUE(formatAt(string, 0).fontStrikeOut());
    }
    for (Role role : {Role::label(), Role::key()}) {
        const auto string = engine.string(BoxText{{piece("x", role, both)}});
        EXPECT_FALSE(formatAt(string, 0).fontUnderline());
        EXPECT_FALSE(formatAt(string, 0).fontStrikeOut());
    }
    const auto marked =
        engine.string(BoxText{{piece("x"), piece("\u00A0\u25CF", Role::mark(true))}});
    // Position 1 is the first character of the mark, as "x" takes up position 0. Only the mark is
    // raised.
    EXPECT_EQ(formatAt(marked, 1).doubleProperty(AttributedString::raiseProperty),
              engine.style.markRaise);
    EXPECT_FALSE(formatAt(marked, 0).hasProperty(AttributedString::raiseProperty));
}

TEST_F(EngineTest, LineHeightsFromTheStyle) {
    const QFontMetricsF heading(engine.fonts.font(engine.style.heading));
    // The heading's natural height is rounded up to a whole number. It has to exceed the style's
    // line height, or the check below could not tell the two apart.
    const double tall = std::ceil(heading.ascent() + heading.descent() + heading.leading());
    ASSERT_GT(tall, engine.style.line) << "the test style's heading face should be tall";
    EXPECT_EQ(engine.line(Role::heading()), tall);
    EXPECT_EQ(engine.line(Role::body()), engine.style.line);
    EXPECT_EQ(engine.line(Role::key()), engine.style.line);
    EXPECT_EQ(engine.line(Role::label()), engine.style.calloutLabel);

    // A callout: its label paragraph, then running text at the body's line height.
    const BoxText callout{
        {piece("NOTE", Role::label()), piece("\n", Role::label()), piece(words(60))}};
    const AttributedString string = engine.string(callout);
    ASSERT_EQ(string.paragraphs.size(), 2u);
    const Engine::Laid laid = engine.lay(string, 300);
    ASSERT_GT(laid.lines.size(), 3u);
    EXPECT_EQ(laid.lines[0].rect.height, engine.style.calloutLabel);
    // "NOTE" and the break make 5 characters.
    EXPECT_EQ(laid.lines[0].characters, (TextRange{0, 5})); // the break belongs to the label
    for (size_t i = 1; i < laid.lines.size(); ++i)
        EXPECT_EQ(laid.lines[i].rect.height, engine.style.line);
    // One label line plus body lines: with 4 lines in all, the height is the label's height and 3
    // times the style's line height.
    EXPECT_EQ(laid.height, engine.style.calloutLabel + engine.style.line * (laid.lines.size() - 1));
    expectWellFormed(laid, string);
}

TEST_F(EngineTest, BreaksAndEmptyText) {
    // A string ending in a paragraph break has no extra line.
    const auto label =
        engine.string(BoxText{{piece("NOTE", Role::label()), piece("\n", Role::label())}});
    // The text ends with a break, but no empty second line may add to the height.
    EXPECT_EQ(engine.lay(label, 300).lines.size(), 1u);
    // A line separator breaks the line inside the paragraph.
    const auto twoLines = engine.string(
        BoxText{{piece("one"), piece(QString(QChar(BoxText::lineBreak))), piece("two")}});
    // The line separator gives two lines in a single paragraph, unlike "\n", which starts a new
    // one.
    EXPECT_EQ(twoLines.paragraphs.size(), 1u);
    EXPECT_EQ(engine.lay(twoLines, 300).lines.size(), 2u);
    const Engine::Laid empty = engine.lay(engine.string(BoxText{}), 300);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.height, 0);
}

TEST_F(EngineTest, CaretPositionsClampIntoTheLine) {
    const AttributedString string = engine.string(BoxText{{piece(words(40))}});
    const Engine::Laid laid = engine.lay(string, 250);
    // With three lines or more, the second has text both before and after it, so offsets on either
    // side can be tried.
    ASSERT_GE(laid.lines.size(), 3u);
    expectWellFormed(laid, string);
    const auto& second = laid.lines[1];
    // Offset 0 lies in the first line and is moved to the start of the second; an offset far past
    // the text is moved to its end.
    EXPECT_EQ(second.xs(0), second.xs(second.characters.location));
    EXPECT_EQ(second.xs(1'000'000), second.xs(second.characters.end()));
    // Starting at -1 lets the first caret stand at 0. From there the positions may stay equal but
    // must not go back.
    double previous = -1;
    for (qsizetype i = second.characters.location; i <= second.characters.end(); ++i) {
        EXPECT_GE(second.xs(i), previous);
        previous = second.xs(i);
    }
    // Half a unit of tolerance is allowed beyond the width of 250.
    EXPECT_LE(previous, 250.5);
}

TEST_F(EngineTest, TheSameTextSetsAndMeasuresAlike) {
    const BoxText text{{piece(words(30)), piece("\u00A0inference", Role::mark(false))}};
    // A second engine with the same style shows that the result depends on text, style and width,
    // not on what an engine did earlier. The comparisons are exact, without tolerance.
    Engine other(LayoutTest::style());
    const AttributedString a = engine.string(text);
    const AttributedString b = other.string(text);
    EXPECT_EQ(a, b);
    const auto first = engine.lay(a, 320);
    const auto second = other.lay(b, 320);
    ASSERT_EQ(first.lines.size(), second.lines.size());
    for (size_t i = 0; i < first.lines.size(); ++i) {
        EXPECT_EQ(first.lines[i].rect, second.lines[i].rect);
        EXPECT_EQ(first.lines[i].baseline, second.lines[i].baseline);
        EXPECT_EQ(first.lines[i].characters, second.lines[i].characters);
    }
}

TEST_F(EngineTest, DrawingInksOnlyTheLaidLines) {
    const AttributedString string =
        engine.string(BoxText{{piece(words(25)), piece("\u00A0changed", Role::mark(true))}});
    const double width = 260;
    const Engine::Laid laid = engine.lay(string, width);
    // The image leaves room on all sides of the text, which is drawn at (20, 30): 30 rows stay
    // free below it and 120 columns to the right. Ink outside the laid area thus lands on the
    // image and can be found.
    QImage image(400, int(laid.height) + 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        string.draw(painter, QPointF(20, 30), width);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The image was filled with white, so any other colour counts as ink, including the
            // soft edges of glyphs.
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++inked;
            // Glyphs may reach a little past a line's edges, never far.
            EXPECT_GE(y, 30 - 6);
            EXPECT_LT(y, 30 + laid.height + 6);
            EXPECT_GE(x, 20 - 3);
            EXPECT_LT(x, 20 + width + 3);
        }
    // Without this check a drawing that left the image blank would pass, since the loop would find
    // no pixel to test.
    EXPECT_GT(inked, 500);
}
