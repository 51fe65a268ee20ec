/*
 * Checks the card that shows a term's defining sentence beside a word, and the layer that puts
 * such cards over a page. The first tests take the card alone: where it is placed for given
 * numbers, then its label, height and painted pixels. The later ones pass glosses to the layer and
 * see which card it holds, then look for a gloss on a page that has none.
 */
#include "figures/PageTermGloss.h"
#include "figures/TermCard.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include "app/figures/FiguresTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

// The token tells one term from another, so tests repeat it to mean the same term. The default
// range fits "ledger", which starts at character 4 of the sentence and is 6 long.
TermCard::Shown glossAt(int token, QRectF word, std::optional<TextRange> term = TextRange{4, 6}) {
    return {token, {"Chapter two", "The ledger keeps every entry.", term}, word};
}

} // namespace

TEST(TermCard, StandsAboveWhenThereIsRoomAndKeepsOffTheWindowEdges) {
    struct Case {
        QRectF word;
        double height, window;
        bool above;
        QPointF topLeft;
    };
    const std::vector<Case> cases{
        {{100, 60, 40, 20}, 40, 1000, false, {88, 88}},   // room 12: below, 8 under the word
        {{100, 120, 40, 20}, 40, 1000, true, {88, 72}},   // room 72: above, 8 over the word
        {{5, 200, 40, 20}, 40, 1000, true, {12, 152}},    // never nearer the left edge than 12
        {{950, 200, 40, 20}, 40, 1000, true, {668, 152}}, // the card ends 12 before the right
        {{100, 200, 40, 20}, 40, 300, true, {-32, 152}},  // too narrow: the right edge wins
    };
    for (const Case& c : cases) {
        // Above, the top is word top - 8 - height: 120 - 8 - 40 = 72. The left is the word's less
        // 12, held to at least 12, then pulled back to window - 12 - 320, which gives 668 for 1000
        // and -32 for 300. That last step must come second for the right edge to win.
        const auto placed = TermCard::place(c.word, c.height, c.window);
        EXPECT_EQ(placed.above, c.above) << c.word.top();
        EXPECT_EQ(placed.topLeft, c.topLeft) << c.word.left();
    }
}

TEST(TermCard, ShowsTheDefiningSentenceUnderItsLabelAndCutsItAtEightLines) {
    // The setting is shared by the whole process, so the last line turns it off again for the
    // tests that follow. The EXPECT checks carry on after a failure, so that line is still
    // reached.
    AppearanceState::shared().setReduceMotion(true);
    TermCard card(glossAt(3, {100, 300, 50, 20}), 1000, true);
    EXPECT_EQ(TermCard::label("Chapter two"), "Defined in \u00B7 Chapter two");
    EXPECT_EQ(card.accessibleName(), "Defined in \u00B7 Chapter two. The ledger keeps every entry.");
    EXPECT_EQ(card.width(), int(TermCard::cardWidth + 2 * TermCard::shadow));
    const QImage image = rendered(card);
    // A strip of 280 by 6, or 1680 points, just inside the card's top edge.
    const QRect face(int(TermCard::shadow) + 20, int(TermCard::shadow) + 4, 280, 6);
    EXPECT_GT(pixelsNear(image, face, Palette::color(Palette::card), 3), 1000);
    EXPECT_GT(pixelsNear(image, {24, 30, 300, 14}, Palette::color(Palette::secondary), 90), 10);

    // 2000 characters here against 1560 in the next card: equal heights show that both were cut at
    // the same limit.
    KeyIdeas::TermGloss longGloss{"S", QString("word ").repeated(400), std::nullopt};
    TermCard tall({1, longGloss, {100, 900, 50, 20}}, 1000, true);
    TermCard eight({1, {"S", QString("word ").repeated(52 * 6), std::nullopt}, {100, 900, 50, 20}}, 1000, true);
    EXPECT_EQ(tall.cardHeight(), eight.cardHeight());
    EXPECT_GT(tall.cardHeight(), card.cardHeight());
    AppearanceState::shared().setReduceMotion(false);
}

TEST(PageTermGloss, OneCardPerTermKeptAcrossItsWordsAndSwappedForAnother) {
    auto session = sessionWith({blockOf("b1", Block::Kind::paragraph(), "Words here.")});
    QWidget window;
    window.resize(1000, 700);
    PageTermGloss layer(*session, &window);
    layer.resize(1000, 700);
    // The layer lies over the whole window, so without this attribute it would take the mouse
    // events meant for the page.
    EXPECT_TRUE(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
    layer.showCard(glossAt(5, {100, 300, 40, 20}));
    TermCard* first = layer.card();
    ASSERT_TRUE(first);
    // Another word of the same term: the same card, moved.
    layer.showCard(glossAt(5, {150, 300, 40, 20}));
    EXPECT_EQ(layer.card(), first);
    EXPECT_EQ(first->shown().word.left(), 150);
    // QPointer turns null when the card is destroyed, so the fade can be watched without touching
    // a dead object. The layer already answers with the new card while the old one lives.
    QPointer<TermCard> old = first;
    layer.showCard(glossAt(9, {400, 300, 40, 20}));
    EXPECT_NE(layer.card(), first);
    // The old card fades out and goes.
    EXPECT_TRUE(old);
    EXPECT_TRUE(waitFor([&] { return old.isNull(); }));
    layer.showCard(std::nullopt);
    EXPECT_FALSE(layer.card());
}

TEST(PageTermGloss, NothingShowsWithoutAGlossedTermUnderAFreePointer) {
    auto session = sessionWith({blockOf("b1", Block::Kind::paragraph(), "Words here.")});
    PageTermGloss::Pointer pointer;
    pointer.token = 0;
    // Gives a box whatever it is asked, so an empty result can't come from a word without a
    // rectangle.
    pointer.rects = [](int, int, std::optional<int>) { return std::vector<QRectF>{{0, 0, 10, 10}}; };
    EXPECT_FALSE(PageTermGloss::shown(*session, pointer)); // no glosses on this page
    pointer.marginBlocks = true;
    EXPECT_FALSE(PageTermGloss::shown(*session, pointer));
    pointer.marginBlocks = false;
    pointer.token.reset();
    EXPECT_FALSE(PageTermGloss::shown(*session, pointer));
}
