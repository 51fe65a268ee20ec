/*
 * Checks how a box of the laid-out page becomes a card: which boxes get one, which widget the
 * block's kind calls for, where the card lies and where a click ends up. A click on a cited block
 * goes to its claim in the session's source pane; other clicks on the content fall through to the
 * card, which reports a tap to the margin. The claim shown and the block marked live in the
 * ReaderSession, so tests change the session and then draw the card again.
 */
#include "figures/CitedPart.h"
#include "figures/DefinitionRows.h"
#include "figures/PageCodeView.h"
#include "figures/PageGrid.h"
#include "figures/PageMargin.h"
#include "figures/SectionCard.h"
#include "reader/PageStyle.h"
#include "style/Palette.h"

#include "app/figures/FiguresTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

using Kind = SectionLayout::Box::Kind;
using Case = Kind::Case;

// Counts the taps that reach the page, which is how the tests tell a click that fell through from
// one that was used. A card may also have no margin, and several tests pass null.
struct FakeMargin : PageMargin {
    int taps = 0;
    std::vector<int> opened;
    std::optional<int> figure;
    bool full = false;
    void tapPage() override { ++taps; }
    void openPageFigure(int block) override { opened.push_back(block); }
    void closePageFigure() override { figure.reset(); }
    std::optional<int> pageFigure() const override { return figure; }
    bool largerFillsWindow() const override { return full; }
};

// The token range is not empty and the line range is left empty, because a box without tokens, or
// with lines of running text, gets no card. The frame starts at y 100, which matters where rows
// are given in page coordinates.
SectionLayout::Box cardBox(int block, Kind kind, double height = 80) {
    SectionLayout::Box box;
    box.block = block;
    box.kind = kind;
    box.frame = {0, 100, 320, height};
    box.tokens = {0, 1};
    return box;
}

// Sets just the code block's style and leaves the rest at its defaults.
LayoutStyle codeStyle() {
    LayoutStyle style;
    style.codeBlock = LayoutStyle::Code{LayoutFace{".system-mono", 12, 0, false}, 17, 10};
    return style;
}

// A card shown at the size its box gives it.
std::unique_ptr<SectionCard> placed(ReaderSession& session, const SectionLayout::Box& box,
                                    PageMargin* margin) {
    auto card = std::make_unique<SectionCard>(session, box, 0, codeStyle(), margin);
    // The card covers its box plus 16 of badge room on the left: a frame at x 0 and 320 wide gives
    // a card at x -16 and 336 wide.
    card->setGeometry(SectionCard::placement(box.frame.toRectF()).toRect());
    card->setAttribute(Qt::WA_DontShowOnScreen);
    card->show();
    return card;
}

} // namespace

TEST(SectionCard, OnlyBoxesThatAreNotRunningTextGetACard) {
    // Builds a box from what it holds, so each line below tests one combination of kind, lines,
    // tokens and media.
    auto with = [](Kind kind, bool lines, bool tokens, bool media) {
        SectionLayout::Box box;
        box.kind = kind;
        box.lines = lines ? IndexRange{0, 1} : IndexRange{};
        box.tokens = tokens ? IndexRange{0, 3} : IndexRange{};
        if (media) box.media = LayoutRect{0, 0, 100, 50};
        return SectionCard::wants(box);
    };
    EXPECT_TRUE(with(Kind::code(false), false, true, false));
    EXPECT_TRUE(with(Kind::table(SectionLayout::Box::TableForm::grid), false, true, false));
    EXPECT_TRUE(with(Kind::embed(Block::Embed::math), false, true, false));
    EXPECT_TRUE(with(Kind::of(Case::image), false, true, true));
    // A picture needs a place for its media; tokens alone are not enough. For code it is the other
    // way round: tokens are enough, but lines of running text rule the card out.
    EXPECT_FALSE(with(Kind::of(Case::image), false, true, false));
    EXPECT_FALSE(with(Kind::code(false), false, false, false));
    EXPECT_FALSE(with(Kind::code(false), true, true, false));
    EXPECT_FALSE(with(Kind::of(Case::prose), false, true, false));
    EXPECT_FALSE(with(Kind::of(Case::separator), false, true, false));

    auto session = sessionWith({blockOf("b1", Block::Kind::code(), "x")});
    // Declared after the session, so it is destroyed first and takes its child card along while
    // the session still exists.
    QWidget over;
    SectionLayout::Box prose = cardBox(0, Kind::of(Case::prose));
    // make returns null for a box that wants no card, so callers have to check the result.
    EXPECT_FALSE(SectionCard::make(*session, prose, 0, codeStyle(), nullptr, &over));
    SectionCard* card = SectionCard::make(*session, cardBox(0, Kind::code(false)), 3, codeStyle(), nullptr, &over);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->parentWidget(), &over);
    EXPECT_EQ(card->index(), 3);
}

TEST(SectionCard, CodeCopiesExactlyItsTextAndOtherClicksAreClicksOnThePage) {
    auto session = sessionWith({blockOf("b1", Block::Kind::code(), "int a;\nreturn a;\n")});
    FakeMargin margin;
    auto card = placed(*session, cardBox(0, Kind::code(false)), &margin);
    QStringList copied;
    // Takes the copied text in place of the clipboard, so it can be compared exactly.
    card->setCopy([&](const QString& text) { copied << text; });
    auto* part = qobject_cast<CitedPart*>(card->content());
    ASSERT_TRUE(part);
    auto* code = qobject_cast<PageCodeView*>(part->content());
    ASSERT_TRUE(code);
    // The final newline shows as an empty third line, and the copied text below must keep that
    // newline too.
    EXPECT_EQ(code->lines(), QStringList({"int a;", "return a;", ""}));
    ASSERT_TRUE(card->copyButton());
    EXPECT_EQ(card->copyButton()->accessibleName(), "Copy code");
    EXPECT_EQ(card->copyButton()->geometry().right(), card->width() - 1);
    QTest::mouseClick(card->copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QStringList({"int a;\nreturn a;\n"}));
    // The button uses its click up; it must not count as a tap on the page as well.
    EXPECT_EQ(margin.taps, 0);
    // No claim on the block: a click on the code falls through to the card.
    QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(margin.taps, 1);
}

TEST(SectionCard, ACitedBlockTogglesItsClaimInsteadOfTappingThePage) {
    // The claim covers characters 0 to 6 of b1, which is all of "int a;".
    const Claim claim{"c1", Claim::Anchor::text("b1", 0, 6)};
    auto session = sessionWith({blockOf("b1", Block::Kind::code(), "int a;")}, std::vector<Claim>{claim});
    ASSERT_TRUE(session->citations());
    FakeMargin margin;
    auto card = placed(*session, cardBox(0, Kind::code(false)), &margin);
    // content() is asked for again before each click, because showing the claim makes the card's
    // content anew and a pointer kept from before could be dangling.
    QTest::mouseClick(card->content(), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(session->sourcePane().shownClaim(), QString("c1"));
    EXPECT_EQ(margin.taps, 0);
    // Shown now: the card was made again with the claim's wash behind the code.
    const QImage image = rendered(*card);
    const QColor tint = Palette::color(Palette::claude);
    // The badge belongs to the first line, which starts at x 16 where the badge room ends. A few
    // tinted pixels are enough, as the badge is small.
    EXPECT_GT(pixelsNear(image, CitedRegions::badgeRect({16, 0, 10, 20}).toRect(), tint, 60), 4);
    // The same click again hides the claim, so the block works as a switch.
    QTest::mouseClick(card->content(), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_FALSE(session->sourcePane().shownClaim());
}

TEST(SectionCard, PlacedAtItsBoxItReachesLeftForTheBadgeRoom) {
    auto session = sessionWith({blockOf("b1", Block::Kind::code(), "x")});
    QWidget over;
    over.resize(400, 300);
    auto* card = new SectionCard(*session, cardBox(0, Kind::code(false)), 0, codeStyle(), nullptr, &over);
    card->setGeometry(QRect(40, 100, 320, 80));
    // Drawing shows the parent, and with it the card, which then receives the geometry it was
    // given while hidden.
    rendered(over);
    EXPECT_EQ(card->geometry(), SectionCard::placement(QRectF(40, 100, 320, 80)).toRect());
    // Placed again at its box, it reaches left again.
    card->setGeometry(QRect(40, 120, 320, 80));
    // The left edge moves from 40 to 24 and the width grows from 320 to 336, so the right edge
    // stays at 360. Top and height are as given.
    EXPECT_EQ(card->geometry(), QRect(24, 120, 336, 80));
}

TEST(SectionCard, ABlockOutsideTheDocumentShowsNothingAndStillTaps) {
    auto session = sessionWith({blockOf("b1", Block::Kind::code(), "x")});
    FakeMargin margin;
    // The document has one block, so 1 is the first index past its end.
    for (int block : {-1, 1, 99}) {
        auto card = placed(*session, cardBox(block, Kind::code(false)), &margin);
        EXPECT_FALSE(card->content()) << block;
        EXPECT_NO_FATAL_FAILURE(rendered(*card));
        // With no content the click goes to the card itself, and the three blocks add up to three
        // taps.
        QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(50, 20));
    }
    EXPECT_EQ(margin.taps, 3);
}

TEST(SectionCard, TheMarkedBlockIsWashedInClaudesColour) {
    auto session = sessionWith({blockOf("b1", Block::Kind::paragraph(), "Some words here."),
                                blockOf("b2", Block::Kind::table({{"Name", "Score"}, {"Ann", "3"}}), "")});
    auto card = placed(*session, cardBox(1, Kind::table(SectionLayout::Box::TableForm::grid), 60), nullptr);
    ASSERT_TRUE(qobject_cast<PageGrid*>(card->content()));
    // A patch near the right end with no text in it. It is checked to be empty before the block is
    // marked, so that colour found there afterwards can come from the wash alone.
    const QRect clear(card->width() - 40, 30, 30, 20);
    EXPECT_EQ(inkIn(rendered(*card), clear), 0);
    session->goToBlock(1);
    ASSERT_EQ(session->markedBlock(), 1);
    const QImage marked = rendered(*card);
    // The patch has 30 * 20 = 600 pixels, nearly all of which must have Claude's colour laid over
    // the page at the mark's opacity.
    EXPECT_GT(pixelsNear(marked, clear, overPage(Palette::claude, SectionCard::markedTint), 6), 500);
    // The wash keeps off the badge room.
    EXPECT_EQ(inkIn(marked, {0, 30, 10, 20}), 0);
}

TEST(SectionCard, TablesChooseGridOrDefinitionRowsAndNeedATableBlock) {
    auto session = sessionWith({blockOf("b1", Block::Kind::table({{"Term", "Meaning"}, {"Ink", "what shows"}}), ""),
                                blockOf("b2", Block::Kind::paragraph(), "Not a table.")});
    auto rows = cardBox(0, Kind::table(SectionLayout::Box::TableForm::definitions), 40);
    // Rows are given in page coordinates. The frame starts at y 100 and this row at 110, so inside
    // the card its cells start at 10, as checked below.
    rows.rows = {{0, 110, 320, 20}};
    auto definitions = std::make_unique<SectionCard>(*session, rows, 0, readingLayoutStyle(), nullptr);
    definitions->setGeometry(SectionCard::placement(rows.frame.toRectF()).toRect());
    auto* view = qobject_cast<DefinitionRows*>(definitions->content());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cells(0).first.top(), 10);
    const QImage image = rendered(*definitions);
    // A row is a pair of rectangles, term and meaning, and both must have something drawn in them.
    const auto [term, meaning] = view->cells(0);
    EXPECT_GT(inkIn(image, term.toRect()), 10);
    EXPECT_GT(inkIn(image, meaning.toRect()), 10);
    auto grid = placed(*session, cardBox(0, Kind::table(SectionLayout::Box::TableForm::grid)), nullptr);
    EXPECT_TRUE(qobject_cast<PageGrid*>(grid->content()));
    // The box says table but block 1 is a paragraph. The block decides, so the card stays without
    // content.
    auto wrong = placed(*session, cardBox(1, Kind::table(SectionLayout::Box::TableForm::grid)), nullptr);
    EXPECT_FALSE(wrong->content());
    // A grid whose only row is the header shows the header alone.
    auto headerOnly = sessionWith({blockOf("b1", Block::Kind::table({{"Name", "Score"}}), "")});
    auto lone = placed(*headerOnly, cardBox(0, Kind::table(SectionLayout::Box::TableForm::grid)), nullptr);
    auto* lonely = qobject_cast<PageGrid*>(lone->content());
    ASSERT_TRUE(lonely);
    // The first row of a table becomes the header and is not repeated among the rows, so nothing
    // is left here for them.
    EXPECT_TRUE(lonely->options().rows.empty());
    EXPECT_EQ(lonely->options().header, std::vector<QString>({"Name", "Score"}));
}
