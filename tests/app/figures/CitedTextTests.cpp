/*
 * Checks how sentences and their citations become one numbered text, and how the numbers then work
 * as targets for the pointer. The sentences are built with cite(), and a Margin plays the owner
 * that keeps the hovered citation and records the opened ones. Numbering, timing and cutting are
 * checked through static functions without a widget. Where a test looks at marks(), it first sizes
 * the text and renders it.
 */
#include "figures/CitedText.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include "app/figures/FiguresTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

using Citation = MarginThread::Citation;
using Sentence = MarginThread::Sentence;

// One fixed id for every citation, so two of them name the same place whenever their blocks match.
const QUuid paper = QUuid::fromString(QStringLiteral("{6b0f7a3e-4c1d-4f3a-9a52-1f1f1f1f1f1f}"));

Citation cite(int block, const QString& title = "Paper", const QString& quote = "q") {
    return Citation{paper, title, block, quote, std::nullopt, std::nullopt, std::nullopt};
}

// The callbacks hold a pointer to this object, so it must stay where it is for as long as the text
// that uses them. Passing an empty hover to the second one clears it.
struct Margin {
    std::optional<CitationHover> hovered;
    std::vector<Citation> opened;
    CitedTextMargin calls() {
        return {[this] { return hovered; }, [this](const std::optional<CitationHover>& h) { hovered = h; },
                [this](const Citation& c) { opened.push_back(c); }};
    }
};

} // namespace

TEST(CitedText, OneNumberPerPlaceShownOncePerSentence) {
    const std::vector<Sentence> sentences{
        {"  First claim. ", {cite(3, "Paper"), cite(3, "Another title", "other quote"), cite(5)}},
        {"Plain words.", {}},
        {"Again.", {cite(5), cite(3)}}};
    const auto numbers = CitedText::numbered(sentences);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0].second, 1);
    EXPECT_EQ(numbers[1].second, 2);
    EXPECT_EQ(CitedText::number(numbers, cite(3, "Renamed")), 1);
    // A place this message never cites gets no number rather than a wrong one.
    EXPECT_EQ(CitedText::number(numbers, cite(9)), std::nullopt);
    const AttributedText text = CitedText::built(sentences);
    // Sentences are trimmed, and a no-break space ties the first number to its sentence. The last
    // sentence shows "2 1", the order of its citations, not of the numbers.
    EXPECT_EQ(text.text, QString("First claim.\u00A0" "1 2 Plain words. Again.\u00A0" "2 1 "));
    int numbersShown = 0;
    for (const auto& range : text.formats)
        if (range.format.hasProperty(CitedText::citationProperty)) ++numbersShown;
    EXPECT_EQ(numbersShown, 4);
}

TEST(CitedText, SentencesInkInOneAfterAnother) {
    // The cases fit a start 0.12 later for each sentence and 0.52 of inking: 4 × 0.12 + 0.52 =
    // 1.0.
    EXPECT_DOUBLE_EQ(CitedText::duration(4), 1.0);
    // Sentence 3 starts at 0.36 and is done at 0.88. Halfway, at 0.26, the first is already at
    // 0.875, since the ink slows towards its end. Times before the start or past the end are held
    // to 0 and 1.
    const std::vector<std::tuple<double, int, double>> cases{
        {0, 0, 0}, {0.36, 3, 0}, {0.52, 0, 1}, {0.26, 0, 1 - 0.125}, {0.36 + 0.52, 3, 1}, {5, 2, 1}, {-1, 0, 0}};
    for (const auto& [elapsed, sentence, p] : cases)
        EXPECT_NEAR(CitedText::progress(elapsed, sentence), p, 1e-9) << elapsed << " " << sentence;
}

TEST(CitedText, WithoutInkItShowsAtOnceAndEveryNumberHasATarget) {
    Margin margin;
    QWidget window;
    auto* text = new CitedText({{"The ledger keeps every entry.", {cite(1), cite(2)}}, {"It never forgets.", {cite(1)}}},
                                  false, std::nullopt, margin.calls(), &window);
    text->resize(320, text->heightForWidth(320));
    window.resize(400, 200);
    // Without ink the clock starts past the end of the animation, so the first paint is already
    // complete.
    EXPECT_GT(text->elapsed(), CitedText::duration(2));
    const QImage image = rendered(window);
    EXPECT_GT(pixelsNear(image, {0, 0, 320, text->height()}, Palette::color(Palette::claude), 60), 50);
    const auto marks = text->marks();
    // Two marks for the first sentence and one for the second. The last repeats number 1, because
    // both cite block 1.
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->accessibleName(), "Citation 1");
    EXPECT_EQ(marks[2]->number(), 1);
    EXPECT_GE(marks[0]->width(), CitationTarget::least);
    EXPECT_EQ(marks[0]->height(), int(CitationTarget::tall));
    QTest::mouseClick(marks[1], Qt::LeftButton);
    ASSERT_EQ(margin.opened.size(), 1u);
    EXPECT_EQ(margin.opened[0].block, 2);
}

TEST(CitedText, HoverLightsTheCitationAndLeavingClearsOnlyItsOwn) {
    Margin margin;
    QWidget window;
    auto* text = new CitedText({{"One.", {cite(1), cite(2)}}}, false, std::nullopt, margin.calls(), &window);
    window.resize(400, 100);
    text->resize(320, 40);
    rendered(window);
    const auto marks = text->marks();
    ASSERT_EQ(marks.size(), 2u);
    QEnterEvent enter({}, {}, {});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(marks[0], &enter);
    ASSERT_TRUE(margin.hovered);
    EXPECT_EQ(margin.hovered->citation.block, 1);
    QApplication::sendEvent(marks[1], &enter);
    // The pointer has already entered the second number when the first hears that it left. That
    // late event must not clear a hover that is no longer its own.
    QApplication::sendEvent(marks[0], &leave);
    ASSERT_TRUE(margin.hovered);
    EXPECT_EQ(margin.hovered->citation.block, 2);
    QApplication::sendEvent(marks[1], &leave);
    EXPECT_FALSE(margin.hovered);
}

// Heights are kept per width: asking other widths in any order gives what a fresh text
// measures at each, so a kept height never answers for another width.
TEST(CitedText, HeightFollowsTheWidthAskedInAnyOrder) {
    Margin margin;
    std::vector<Sentence> many;
    for (int i = 0; i < 6; ++i) many.push_back({"A sentence that takes a good part of a line.", {cite(i)}});
    // Makes a new text for every call, so no height kept from another width can play a part.
    const auto fresh = [&](int width) { return CitedText(many, false, std::nullopt, margin.calls()).heightForWidth(width); };
    CitedText kept(many, false, std::nullopt, margin.calls());
    EXPECT_GT(fresh(120), fresh(600));
    // Widths come back after others were asked, which makes kept heights answer, and 121 follows
    // 120 to catch a near match.
    for (int width : {300, 120, 600, 300, 600, 120, 121, 300})
        EXPECT_EQ(kept.heightForWidth(width), fresh(width)) << width;
}

TEST(CitedText, ALineLimitCutsTheTextAndItsTargets) {
    Margin margin;
    std::vector<Sentence> many;
    for (int i = 0; i < 12; ++i) many.push_back({"A sentence that takes a good part of a line.", {cite(i)}});
    CitedText limited(many, false, 2, margin.calls());
    CitedText whole(many, false, std::nullopt, margin.calls());
    // Two lines at 23 each, 46 in all.
    EXPECT_EQ(limited.heightForWidth(300), 2 * 23);
    EXPECT_GT(whole.heightForWidth(300), 4 * 23);
    limited.resize(300, limited.heightForWidth(300));
    rendered(limited);
    // Citations on lines past the limit get no target, so fewer than twelve are left.
    EXPECT_LT(limited.marks().size(), 12u);
}

// A stored answer of one sentence of a megabyte once took the window for ten minutes each
// time its document opened: only a few columns' worth of it is laid out.
TEST(CitedText, AStoredAnswerOfAMegabyteLaysOutOnlyWhatCanBeShown) {
    Margin margin;
    QString huge;
    while (huge.size() < (1 << 20))
        huge += QStringLiteral("tide ");
    const std::vector<Sentence> stored{{huge, {cite(1)}}, {"Never reached.", {cite(2)}}};
    const AttributedText laid = CitedText::built(stored);
    ASSERT_LE(laid.text.size(), CitedText::mostCharacters + 3); // and its number, spaced
    EXPECT_TRUE(laid.text.startsWith(QStringLiteral("tide tide")));
    EXPECT_TRUE(laid.text.contains(QChar(0x2026)));
    // The first sentence uses up all the room, so the second is dropped along with its number.
    EXPECT_FALSE(laid.text.contains(QStringLiteral("Never reached.")));
    // Cutting first and then building gives the same text, so a text that is already cut is not
    // cut again.
    EXPECT_EQ(CitedText::built(CitedText::shown(stored)).text, laid.text);

    QWidget window;
    auto* text = new CitedText(stored, false, std::nullopt, margin.calls(), &window);
    const int height = text->heightForWidth(320);
    // At least twenty characters a line: the lines of what is shown, not the 30,000 of it all.
    EXPECT_LE(height, CitedText::mostCharacters / 20 * 23);
    // The lower bound makes sure the cut still leaves a good length to read.
    EXPECT_GT(height, 10 * 23);
    text->resize(320, height);
    window.resize(400, height);
    rendered(window);
    ASSERT_EQ(text->marks().size(), 1u); // the cut sentence keeps its number
    EXPECT_EQ(text->marks()[0]->number(), 1);
    EXPECT_LE(text->accessibleName().size(), CitedText::mostCharacters + 1);
}
