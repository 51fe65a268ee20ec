// The speed-read screen's parts that decide without a window: frame pieces and their
// placement, the ribbon, the paused context, card captions and sizes, the time left.

#include "../reader/ReaderTestSupport.h"
#include "aids/SpeedReadCard.h"
#include "aids/SpeedReadChrome.h"
#include "aids/SpeedReadContext.h"
#include "aids/SpeedReadFrameText.h"
#include "aids/SpeedReadRibbon.h"
#include "aids/SpeedReadWordView.h"
#include "Reading/ReadingFrames.h"
#include "style/Appearance.h"
#include "style/DisplayAccessibility.h"

#include <functional>

namespace lumera::testing {
namespace {

using Piece = FrameText::Piece;

// Words joined by single spaces with none at the ends, so positions can be worked out: 30 words of
// 9 letters give 30 * 9 + 29 = 299 characters. A count of zero gives an empty string.
QString words(int count, const QString& word) {
    QStringList made;
    for (int i = 0; i < count; ++i)
        made << word;
    return made.join(QLatin1Char(' '));
}

TEST(FrameTextTest, PiecesCutTheHeadAtItsPivotAndMarkSpacesBeforeCode) {
    const auto one = FrameText({QStringLiteral("a")}, 0, {}, false);
    EXPECT_EQ(one.pieces, (std::vector<Piece>{{"a", {}, true}})) << "no empty piece around a one-letter head";

    // The head is index 2, "now", which stays uncut until after the two spaces. The pieces
    // therefore run "run", space, "ls", space, and from index 4 on the parts of "now", whose
    // number depends on where its pivot falls.
    const auto code = FrameText({QStringLiteral("run"), QStringLiteral("ls"), QStringLiteral("now")}, 2,
                                {Marks(), Marks::code, Marks()}, false);
    ASSERT_GE(code.pieces.size(), 5u);
    EXPECT_EQ(code.pieces[1], (Piece{" ", Marks::code, false})) << "the space before a code word is code";
    EXPECT_EQ(code.pieces[3], (Piece{" ", Marks(), false})) << "the space after it is plain";
    EXPECT_EQ(std::count_if(code.pieces.begin(), code.pieces.end(), [](const Piece& p) { return p.pivot; }), 1);

    // The last argument centres the frame, and a centred frame marks no pivot even though a head
    // index is given.
    const auto centred = FrameText({QStringLiteral("Figure"), QStringLiteral("2")}, 0, {}, true);
    EXPECT_TRUE(centred.centered);
    EXPECT_TRUE(std::none_of(centred.pieces.begin(), centred.pieces.end(), [](const Piece& p) { return p.pivot; }));
    EXPECT_TRUE(FrameText({}, 0, {}, false).pieces.empty());
}

TEST(FrameTextTest, AFrameOfThePlanTakesItsTokensAndAHeadOutsideGivesNoPivot) {
    const ReadingPlan plan(document({paragraph("b1", QStringLiteral("Tall ships sail home."))}), {}, false);
    // Token ranges leave out their upper end: {0, 2} covers "Tall" and "ships", and head 1 is
    // "ships".
    const FrameText frame(ReadingFrame{{0, 2}, 1, ReadingFrame::Reason::word}, plan);
    QString joined;
    for (const auto& piece : frame.pieces)
        joined += piece.text;
    EXPECT_EQ(joined, "Tall ships");
    // Token 3 exists in the plan but lies outside {0, 2}. The frame still shows its two words,
    // only without a pivot.
    const FrameText outside(ReadingFrame{{0, 2}, 3, ReadingFrame::Reason::word}, plan);
    EXPECT_TRUE(std::none_of(outside.pieces.begin(), outside.pieces.end(), [](const Piece& p) { return p.pivot; }));
}

// A key term of four words is never cut: the grouping gives it one frame, and the stage shows
// all four words on one line, shrunk when they need it, pivoting in the longest.
TEST(FrameTextTest, AFourWordKeyTermIsOneFrameShownWhole) {
    const ReadingPlan plan(document({paragraph("b1", QStringLiteral("We watched cold dark matter halos form slowly."))}),
                           {}, false);
    const auto frames = ReadingFrames::frames(plan, std::vector<QString>{QStringLiteral("cold dark matter halos")},
                                              std::nullopt);
    const auto term = std::find_if(frames.begin(), frames.end(),
                                   [](const ReadingFrame& f) { return f.reason == ReadingFrame::Reason::term; });
    ASSERT_NE(term, frames.end());
    EXPECT_EQ(term->tokens.count(), 4);
    const FrameText text(*term, plan);
    // The head is cut into pieces at its pivot, so the pieces are joined again before the text is
    // compared.
    QString joined;
    for (const auto& piece : text.pieces)
        joined += piece.text;
    EXPECT_EQ(joined, "cold dark matter halos");
    const auto pivot = std::find_if(text.pieces.begin(), text.pieces.end(), [](const Piece& p) { return p.pivot; });
    // Asserted before the next line reads through the iterator, which would otherwise be the end.
    ASSERT_NE(pivot, text.pieces.end());
    EXPECT_TRUE(QStringLiteral("matter").contains(pivot->text)) << "the head is the longest word";

    // One stage takes the term at full size and the other forces it to shrink; the comparison with
    // 500 merely tells the two widths apart.
    for (const double width : {900.0, 360.0}) {
        const WordLayout layout(text, WordFont::sans, width);
        EXPECT_GE(layout.x(), WordLayout::margin) << width;
        EXPECT_LE(layout.x() + layout.width(), width - WordLayout::margin + 0.01) << width;
        EXPECT_EQ(layout.scale() < 1, width < 500) << width;
    }
}

TEST(WordLayoutTest, ThePivotStandsAtFortyPercentUnlessTheMarginsForbidIt) {
    const double width = 700;
    const WordLayout layout(FrameText({QStringLiteral("reading")}, 0, {}, false), WordFont::sans, width);
    ASSERT_TRUE(layout.pivotSpan());
    // The pivot's span is measured from the start of the text, so the layout's x is added to get
    // its place on the stage. At 700 wide, its middle should stand at 280.
    const double middle = layout.x() + (layout.pivotSpan()->first + layout.pivotSpan()->second) / 2;
    EXPECT_NEAR(middle, width * 0.4, 0.5);
    EXPECT_EQ(layout.scale(), 1);

    const FrameText longFrame({QStringLiteral("Incomprehensibilities"), QStringLiteral("notwithstanding")}, 0, {}, false);
    const WordLayout shrunk(longFrame, WordFont::sans, 300);
    EXPECT_LT(shrunk.scale(), 1);
    // Shrunk once by point size, it spans nearly from margin to margin; the font system's
    // sizes are not continuous, so a little room may stay.
    EXPECT_GE(shrunk.x(), WordLayout::margin);
    EXPECT_LE(shrunk.x() + shrunk.width(), 300 - WordLayout::margin + 0.01);
    // Two margins of 16 leave 300 - 32 = 268, and five per cent of that is 13.4. The text must
    // therefore be at least about 254.6 wide, while the two checks above keep it from passing 268.
    EXPECT_NEAR(shrunk.width(), 300 - 2 * WordLayout::margin, 268 * 0.05);

    // A short frame pivoting near its end on a narrow stage moves left, never past 16 pt.
    const WordLayout right(FrameText({QStringLiteral("ok"), QStringLiteral("strengths")}, 1, {}, false),
                           WordFont::sans, 260);
    // On this stage the words may reach from 16 to 244. Both ends are checked, since moving the
    // text to satisfy one margin could push it over the other.
    EXPECT_LE(right.x() + right.width(), 260 - WordLayout::margin + 0.01);
    EXPECT_GE(right.x(), WordLayout::margin);

    // With no pivot to place, the text is centred by its own width instead of at forty per cent.
    const WordLayout centred(FrameText({QStringLiteral("Figure")}, 0, {}, true), WordFont::sans, 700);
    EXPECT_FALSE(centred.pivotSpan());
    EXPECT_NEAR(centred.x(), (700 - centred.width()) / 2, 0.01);

    // A frame without pieces must still lay out, as the stage shows one when the position is
    // outside the plan.
    const WordLayout empty(FrameText(), WordFont::sans, 700);
    EXPECT_EQ(empty.width(), 0);
}

TEST(WordLayoutTest, FontsFollowTheMarksAndTheWordFont) {
    const Piece plain{"word", Marks(), false};
    const Piece code{"ls", Marks::code, false};
    const Piece strong{"word", Marks::strong, false};
    const auto size = [](const QFont& font) { return font.pointSizeF(); };
    // Sizes are compared as ratios to this one, taken at scale 1, so the checks hold whatever the
    // base size is. Code, for instance, comes to 34 / 46, about 0.74 of it.
    const double sans = size(WordLayout::font(plain, WordFont::sans, 1));
    EXPECT_NEAR(size(WordLayout::font(code, WordFont::serif, 1)) / sans, 34.0 / 46, 0.01) << "code is mono in either face";
    // Either the requested font is marked as fixed pitch or the font the system found for it is,
    // as the mark need not be set on the request.
    EXPECT_TRUE(WordLayout::font(code, WordFont::serif, 1).fixedPitch() ||
                QFontInfo(WordLayout::font(code, WordFont::serif, 1)).fixedPitch());
    EXPECT_NEAR(size(WordLayout::font(plain, WordFont::sans, 0.5)) / sans, 0.5, 0.01);
    EXPECT_TRUE(WordLayout::font({"word", Marks::emphasis, false}, WordFont::sans, 1).italic());
    EXPECT_GT(WordLayout::font(strong, WordFont::sans, 1).weight(), WordLayout::font(plain, WordFont::sans, 1).weight());
    // The serif word font follows the shared reading face, so the face is changed before each
    // measurement and set to Source Serif again at the end for the tests that follow.
    Typography::shared().setReadingFace(ReadingFace::sourceSerif);
    EXPECT_NEAR(size(WordLayout::font(plain, WordFont::serif, 1)) / sans, 48.0 / 46, 0.01)
        << "Source Serif is set a little larger";
    Typography::shared().setReadingFace(ReadingFace::literata);
    EXPECT_NEAR(size(WordLayout::font(plain, WordFont::serif, 1)) / sans, 1, 0.01);
    Typography::shared().setReadingFace(ReadingFace::sourceSerif);
}

// A frame laid out ahead draws as one laid out when it comes, whatever changed between:
// the stage's width, the appearance with its colours, or the word font.
TEST(WordViewTest, AFrameLaidOutAheadDrawsAsOneLaidOutWhenItComes) {
    const FrameText frame({QStringLiteral("harbour"), QStringLiteral("lights")}, 0, {}, false);
    const struct {
        const char* change;
        // Runs after the frame is prepared and before it is shown, which is when a prepared layout
        // can go stale.
        std::function<void(WordView&)> between;
        // The font the frame is finally shown in. In the last case it differs from the one
        // prepared, so the change lies here and not in the step between.
        WordFont shownIn;
    } cases[] = {
        {"nothing", [](WordView&) {}, WordFont::sans},
        {"a narrower stage", [](WordView& view) { view.resize(300, 64); }, WordFont::sans},
        {"the dark appearance", [](WordView&) { AppearanceState::shared().setTheme(QStringLiteral("dark")); },
         WordFont::sans},
        {"the word font", [](WordView&) {}, WordFont::serif},
    };
    for (const auto& c : cases) {
        WordView ahead;
        ahead.resize(700, 64);
        ahead.prepare(frame, WordFont::sans);
        EXPECT_TRUE(ahead.isPrepared(frame, WordFont::sans)) << c.change;
        c.between(ahead);
        ahead.setFrame(frame, c.shownIn);
        WordView fresh;
        // Takes the size after the change, so in the narrow case both views are 300 wide and the
        // images can be compared pixel by pixel.
        fresh.resize(ahead.size());
        fresh.setFrame(frame, c.shownIn);
        EXPECT_EQ(ahead.grab().toImage(), fresh.grab().toImage()) << c.change;
        EXPECT_FALSE(ahead.isPrepared(frame, WordFont::sans)) << c.change << ": a frame is laid out ahead once";
        // Put back inside the loop, or the case after the dark one would be prepared in dark as
        // well.
        AppearanceState::shared().setTheme(QStringLiteral("light"));
    }
}

TEST(SectionRibbonTest, SegmentsShareTheWidthByWordsAndFillAsTheReaderPasses) {
    const ReadingPlan plan(document({paragraph("b1", prose("Alpha", 650)), paragraph("b2", prose("Beta", 650))}),
                           {}, false);
    ASSERT_EQ(plan.sections.size(), 2u);
    const auto& second = plan.sections[1];
    const int middle = (second.tokens.lower + second.tokens.upper) / 2;
    // Of the 403 points, 3 are the gap between the two bars and 400 are shared out by word count.
    // With equal counts each bar would be 200 wide and the second would start at 203.
    const auto bars = SectionRibbon::bars(plan, middle, 403);
    ASSERT_EQ(bars.size(), 2u);
    const double share = 400.0 * plan.sections[0].wordCount / (plan.sections[0].wordCount + second.wordCount);
    EXPECT_NEAR(bars[0].width, share, 0.01);
    EXPECT_NEAR(bars[1].x, share + 3, 0.01);
    EXPECT_EQ(bars[0].fill, 1);
    EXPECT_GT(bars[1].fill, 0.4);
    EXPECT_LT(bars[1].fill, 0.6);

    // At the second section's first token the fill is 1 / count and not 0, because the token being
    // read is included.
    const auto first = SectionRibbon::bars(plan, second.tokens.lower, 403);
    EXPECT_NEAR(first[1].fill, 1.0 / second.tokens.count(), 1e-9) << "the first token already counts";
    // Two bars and their gap of 3 would leave one point for each bar here.
    EXPECT_EQ(SectionRibbon::bars(plan, middle, 5).size(), 1u) << "too little room: one bar";

    // The current token counts and the percentage is cut, not rounded: with 200 tokens, position
    // 149 gives 150 * 100 / 200 = 75%.
    EXPECT_EQ(SectionRibbon::progressValue(plan, middle),
              QString::number(int((middle + 1) * 100.0 / plan.tokens.size())) + "%, section 2 of 2");
    const ReadingPlan single(document({paragraph("b1", prose("Alpha", 199))}), {}, false);
    // One token of 199 is about 0.503 per cent, which rounding would turn into 1%. The position of
    // 10,000 below lies far past the end and must stop at 100%.
    EXPECT_EQ(SectionRibbon::progressValue(single, 0), "0%") << "one section: no section part";
    EXPECT_EQ(SectionRibbon::progressValue(single, 10'000), "100%");
}

TEST(SpeedReadChromeTest, TimeLeftRoundsToWholeSecondsWithoutHours) {
    // The seconds are rounded before they are split: 59.5 becomes 60 and carries into 1:00, while
    // 59.4 stays 0:59. Minutes run on past an hour, as 3725 = 62 * 60 + 5 shows, and a negative
    // time reads as zero.
    const std::vector<std::pair<double, QString>> cases = {
        {125, "2:05"}, {3725, "62:05"}, {59.5, "1:00"}, {59.4, "0:59"}, {-3, "0:00"}, {4500, "75:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SpeedReadChrome::timeLeftText(seconds), text) << seconds;
    // The first flag dims the controls and the second keeps the dimmed value higher.
    EXPECT_EQ(SpeedReadChrome::restingOpacity(false, false), 1);
    EXPECT_EQ(SpeedReadChrome::restingOpacity(true, false), 0.35);
    EXPECT_EQ(SpeedReadChrome::restingOpacity(true, true), 0.7);
}

TEST(PausedContextTest, ALongSentenceIsCutAfterABlankBeforeTheWord) {
    // Thirty words of nine letters: every tenth character a space, 299 characters in all.
    const QString sentence = words(30, QStringLiteral("harbourss")) + QLatin1Char('.');
    // The two blanks in front shift positions in the block but must not count in the context,
    // whose positions start at the first letter.
    const ReadingPlan plan(document({paragraph("b1", QStringLiteral("  ") + sentence)}), {}, false);
    ASSERT_EQ(plan.sentences.size(), 1u);
    const int at150 = 15; // the word starting 150 characters after the first letter
    const auto cut = PausedContext::context(plan, at150);
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("\u2026 harbourss")));
    // The sentence is cut at character 100, just after a blank, and an ellipsis and a space take
    // the place of what was dropped: 2 + 300 - 100 = 202 characters.
    EXPECT_EQ(cut.text.size(), 2 + sentence.size() - 100);
    ASSERT_TRUE(cut.word);
    EXPECT_EQ(cut.text.mid(cut.word->location, cut.word->length), "harbourss");
    // The word stood at 150 and the cut took 100, which leaves 50, plus the two characters put in
    // front. Forgetting them would mark the wrong letters.
    EXPECT_EQ(cut.word->location, 2 + 50);

    const auto whole = PausedContext::context(plan, 10); // the word at character 100
    EXPECT_EQ(whole.text, sentence) << "trimmed, and not cut";
    EXPECT_EQ(whole.word, (TextRange{100, 9}));

    // The plan's last token is the code block's card. It and an index past the end both give the
    // empty context, so a caller need not check the position first.
    const ReadingPlan withCode(document({paragraph("b1", QStringLiteral("One line.")), codeBlock("c", "ls -l")}), {}, false);
    EXPECT_EQ(PausedContext::context(withCode, int(withCode.tokens.size()) - 1), PausedContext::Text{})
        << "a card has no sentence";
    EXPECT_EQ(PausedContext::context(withCode, 99), PausedContext::Text{});
}

TEST(CardViewTest, CaptionsAndTheRoomForCodeAndTables) {
    // Thirty words joined by line breaks make thirty lines. The single-line block below gets its
    // label without a count.
    const Block code = codeBlock("c", words(30, "x").replace(' ', '\n'));
    EXPECT_EQ(CardView::caption(code), code.cardLabel() + " \u00B7 30 lines");
    EXPECT_EQ(CardView::caption(codeBlock("c", "ls")), codeBlock("c", "ls").cardLabel());
    EXPECT_EQ(CardView::caption(Block{"i", Block::Kind::image(""), {}, {}, {}, {}}), "Image");
    // Room is worked out in two steps, from the stage's height to the card's body and from there
    // to whole lines or rows. Lines stay between 1 and 10, however low or tall the stage.
    EXPECT_EQ(CardView::codeLines(CardView::bodyHeight(200)), 7);
    EXPECT_EQ(CardView::tableRows(CardView::bodyHeight(400)), 6);
    EXPECT_EQ(CardView::codeLines(CardView::bodyHeight(10)), 1) << "never less than one line";
    EXPECT_EQ(CardView::codeLines(CardView::bodyHeight(2000)), 10);
}

TEST(DisplayAccessibilityTest, MoreContrastTurnsRulesToTheSecondaryInk) {
    // Passing the flag decides the contrast directly; the constructor without arguments, used
    // below, asks the shared appearance.
    EXPECT_EQ(DisplayAccessibility(false).ruleMember(), Palette::hairline);
    EXPECT_EQ(DisplayAccessibility(false).strongRuleMember(), Palette::rule);
    EXPECT_EQ(DisplayAccessibility(true).ruleMember(), Palette::muted);
    EXPECT_EQ(DisplayAccessibility(true).strongRuleMember(), Palette::muted);
    AppearanceState::shared().setHighContrast(true);
    EXPECT_TRUE(DisplayAccessibility().increased()) << "the desktop's high-contrast option counts";
    // Put back for the tests that follow, and checked again to show that the answer follows the
    // option both ways.
    AppearanceState::shared().setHighContrast(false);
    EXPECT_FALSE(DisplayAccessibility().increased());
}

} // namespace
} // namespace lumera::testing
