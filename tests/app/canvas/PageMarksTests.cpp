/*
 * Checks what is painted over and beside the text: highlights, the selection, the spoken word,
 * threads, citations and the gutter's idea dots. The fixture opens section 1 and gives its layout
 * to a PageSelection, which turns word ranges into rectangles. PageMarks::marks then combines the
 * session, that selection and the margin's state into one list whose order is the drawing order.
 * Tests change one of the three inputs and compare the list, so no pixels are rendered. The gutter
 * tests ask PageGutter::dots in the same way.
 */
#include "CanvasTestSupport.h"

#include "canvas/PageGutter.h"
#include "canvas/PageMarks.h"
#include "canvas/SectionUnderlay.h"
#include "reader/ReadAloud.h"

namespace lumera::testing {
namespace {

using Mark = PageMarks::Mark;

class PageMarksTest : public CanvasTest {
protected:
    // Members are initialised in the order they are declared, and each one below depends on those
    // above: the session needs the document, the plan is a reference into the session, and the
    // start comes from the plan. Moving one up would read something not yet built.
    Document doc = sectionedDocument();
    std::unique_ptr<ReaderSession> session = openOnPage(doc, 1);
    const ReadingPlan& plan = session->plan();
    PageSelection page{[this]() -> const ReadingPlan* { return &plan; }};
    int start = plan.sections[1].tokens.lower;

    void SetUp() override {
        CanvasTest::SetUp();
        // The layout is taken after the base class has set the typography.
        page.setLayout(session->layout());
        page.setViewport(session->pageViewport());
    }
    // The kinds of mark drawn, in drawing order.
    std::vector<std::tuple<Mark::Shape, Palette::Member, double>> kinds(const MarginMarks& margin) {
        std::vector<std::tuple<Mark::Shape, Palette::Member, double>> seen;
        // Rectangles are dropped, so a comparison covers the shape, colour, opacity and order
        // alone.
        for (const Mark& mark : PageMarks::marks(*session, page, margin))
            seen.emplace_back(mark.shape, mark.colour, mark.opacity);
        return seen;
    }
};

TEST_F(PageMarksTest, HighlightsOnThePageAndTheSelectionStackInOrder) {
    // Three cases in turn: words of an earlier section, a range that begins three words before
    // this page, and one inside the page that the selection partly overlaps.
    session->highlights().set({*session->highlights().makeHighlight(wordRange(plan, 10, 12)),
                               *session->highlights().makeHighlight(wordRange(plan, start - 3, start + 2)),
                               *session->highlights().makeHighlight(wordRange(plan, start + 30, start + 33))});
    page.setSelection(wordRange(plan, start + 31, start + 40));
    const auto marks = PageMarks::marks(*session, page, {});
    ASSERT_EQ(marks.size(), 3u) << "the highlight wholly in another section draws nothing";
    EXPECT_EQ(marks[0].colour, Palette::highlight);
    EXPECT_EQ(marks[0].rects.front().left(), session->layout()->lines.front().words.front().rect.x)
        << "a highlight from the previous section is drawn from this page's first word";
    EXPECT_EQ(marks[1].colour, Palette::highlight);
    EXPECT_EQ(marks[2].colour, Palette::warm) << "the selection lies over the highlight";
    EXPECT_DOUBLE_EQ(marks[2].opacity, 0.22);
}

// A voice that speaks only when the test says which word it reached.
class SilentVoice : public SpeechEngine {
public:
    void speak(const std::vector<QString>&) override {}
    void stop() override {}
};

TEST_F(PageMarksTest, TheSpokenWordIsWashedWarmUnderTheSelection) {
    auto voice = std::make_unique<SilentVoice>();
    // The session takes ownership of the voice, so this plain pointer is valid only while the
    // session keeps it.
    SilentVoice* said = voice.get();
    session->readAloud().useVoice(std::move(voice));
    session->readAloud().toggle();
    const int sentence = *plan.sentenceOf(start);
    const QString text = plan.text(plan.sentences[std::size_t(sentence)]);
    // The range counts characters within the spoken text. It starts just after the first space,
    // which is the first letter of the second word.
    said->onWord(0, {text.indexOf(QLatin1Char(' ')) + 1, 3}); // the unit of the position's sentence
    page.setSelection(wordRange(plan, start + 30, start + 31));
    const auto marks = PageMarks::marks(*session, page, {});
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].colour, Palette::warm);
    EXPECT_DOUBLE_EQ(marks[0].opacity, 0.22);
    ASSERT_EQ(marks[0].rects.size(), 1u);
    // The sentence's second token, whose whole rectangle is expected although the voice reported
    // three characters.
    const auto& second = plan.sentences[std::size_t(sentence)].tokens.lower + 1;
    EXPECT_EQ(marks[0].rects.front(), page.pageRects(wordRange(plan, second, second), false).front())
        << "the word the voice reached";

    // The range begins beyond the end of the text, so no word matches and the selection's wash is
    // the one mark left.
    said->onWord(0, {text.size() + 10, 2});
    EXPECT_EQ(PageMarks::marks(*session, page, {}).size(), 1u) << "a range on no word marks nothing";
}

TEST_F(PageMarksTest, TheMarginDisplayGatesOnlyThreadMarks) {
    const WordRange words = wordRange(plan, start + 5, start + 7);
    MarginMarks margin;
    // The second thread has no words on record, so it adds no mark in any case below.
    margin.threads = {{QStringLiteral("t1"), words, true}, {QStringLiteral("t2"), std::nullopt, true}};
    margin.compared = {wordRange(plan, start + 50, start + 52)};
    margin.citeSentence = plan.sentenceOf(start + 60);
    // Three references are given, this sentence twice and an id of s999999, yet two washes are
    // expected: the sentence is washed once for each way it is cited, and the other id adds none.
    margin.figureCite = {QStringLiteral("s999999"), plan.sentences[size_t(*margin.citeSentence)].id()};
    page.setSelection(words);
    using S = Mark::Shape;
    using K = std::tuple<Mark::Shape, Palette::Member, double>;
    struct Case {
        MarginMarks::Show show;
        std::optional<QString> focused;
        bool inChat;
        std::vector<K> expected;
    };
    const K thread{S::dotted, Palette::claude, 1};
    const K washed{S::wash, Palette::claude, 0.15};
    const K strike{S::strike, Palette::claude, 0.75};
    const K selection{S::wash, Palette::warm, 0.22};
    const K cited{S::wash, Palette::claude, 0.22};
    // A focused thread changes from dots to a faint wash and shows even where unfocused threads
    // are hidden. With the display off, or in the chat, threads go and so does the strike over
    // compared words. The selection and the citations stay in every case, and the order never
    // changes.
    const Case cases[] = {
        {MarginMarks::Show::margin, std::nullopt, false, {thread, strike, selection, cited, cited}},
        {MarginMarks::Show::margin, QStringLiteral("t1"), false, {washed, strike, selection, cited, cited}},
        {MarginMarks::Show::marks, std::nullopt, false, {strike, selection, cited, cited}},
        {MarginMarks::Show::marks, QStringLiteral("t1"), false, {washed, strike, selection, cited, cited}},
        {MarginMarks::Show::off, QStringLiteral("t1"), false, {selection, cited, cited}},
        {MarginMarks::Show::margin, std::nullopt, true, {selection, cited, cited}},
    };
    for (const Case& c : cases) {
        margin.show = c.show;
        margin.focused = c.focused;
        margin.inChat = c.inChat;
        EXPECT_EQ(kinds(margin), c.expected) << int(c.show) << " focused " << c.focused.has_value() << " chat " << c.inChat;
    }
}

TEST_F(PageMarksTest, GlossesAreUnderlinedLettersOnlyThreadsWholeWords) {
    // A term written "(Reading)," against a thread on the same words.
    Document bracketed = document({paragraph("b1", QStringLiteral("We speak of (Reading), then more."))});
    auto other = openOnPage(bracketed, 0);
    const ReadingPlan& small = other->plan();
    PageSelection onPage([&small]() -> const ReadingPlan* { return &small; });
    onPage.setLayout(other->layout());
    ASSERT_EQ(small.text(small.tokens[3]), QStringLiteral("(Reading),"));
    const WordRange term = wordRange(small, 3, 3);
    const auto trimmed = onPage.underlines(term, true);
    const auto whole = onPage.underlines(term, false);
    ASSERT_EQ(trimmed.size(), 1u);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_GT(trimmed[0].x, whole[0].x);
    EXPECT_LT(trimmed[0].x + trimmed[0].width, whole[0].x + whole[0].width);
    // Trimming goes by character count: "(Reading)," has ten characters, one mark before the seven
    // letters and two after, so 7/10 of the width remains.
    EXPECT_NEAR(trimmed[0].width, whole[0].width * 7 / 10, 0.01);
}

TEST_F(PageMarksTest, GutterDotsFollowTheLitIdeaAndTheGuide) {
    // Replacing the session destroys the one the fixture's plan and page refer to. The local page
    // therefore asks the current session for its plan on each call.
    session = openOnPage(ideasDocument(), 1);
    PageSelection page([this]() -> const ReadingPlan* { return &session->plan(); });
    page.setLayout(session->layout());
    const auto ideas = session->keyIdeas().sentencesOnPage();
    ASSERT_EQ(ideas.size(), 1u);
    auto dots = PageGutter::dots(*session, page, std::nullopt);
    ASSERT_EQ(dots.size(), ideas.size());
    const QRectF line = *page.firstLineRect(ideas.front());
    // The box is 21 square, centred on the line's height (half of 21 is 10.5), and spans x -26 to
    // -5, left of the text column.
    EXPECT_EQ(dots.front().box, QRectF(-26, line.center().y() - 10.5, 21, 21));
    EXPECT_FALSE(dots.front().lit);
    session->keyIdeas().show(ideas.front());
    // A shift of 0.4 of a line still counts as resting on it, while a full line, tried below, does
    // not.
    dots = PageGutter::dots(*session, page, line.translated(0, line.height() * 0.4));
    EXPECT_TRUE(dots.front().lit);
    EXPECT_TRUE(dots.front().covered) << "the guide rests on its first line";
    dots = PageGutter::dots(*session, page, line.translated(0, line.height()));
    EXPECT_FALSE(dots.front().covered) << "the guide moved on";
}

} // namespace
} // namespace lumera::testing
