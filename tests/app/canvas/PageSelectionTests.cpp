/*
 * Checks how pointer positions become words, sentences, cards and selections, and how a selection
 * becomes rectangles and copied text. Most tests run on a page laid out by hand, nine tokens on
 * three lines with a table between them, so each expected number can be worked out from the
 * rectangles in layout(). Points come in relative to the viewport, PageSelection adds the scroll
 * offset, and the plan supplies words and sentences. The last tests need the support folder
 * overridden, since they read copies back from files there, and are skipped otherwise.
 */
#include "app/reader/ReaderTestSupport.h"

#include "Platform/AppSupport.h"
#include "canvas/PageClipboard.h"
#include "canvas/PageSelection.h"
#include "reader/SectionSizes.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

namespace lumera::testing {
namespace {

LayoutRect r(double x, double y, double w, double h) { return {x, y, w, h}; }

// A page drawn by hand so every rectangle is known: two sentences on two lines, a table card
// with two body rows, and a closing line.
class PageSelectionTest : public ::testing::Test {
protected:
    // Gives nine tokens: 0 to 2 and 3 to 5 are the two sentences, 6 stands for the whole table, 7
    // and 8 are the closing line.
    ReadingPlan plan{document({paragraph("b1", QStringLiteral("“Hello there friend. Next one here.")),
                               Block{"b2", Block::Kind::table({{"Name", "Score"}, {"Ann", "3"}, {"Bob", ""}}),
                                     {}, {}, {}, {}},
                               paragraph("b3", QStringLiteral("Last words."))}),
                     sectionSizes, false};
    bool planGone = false;
    // The plan is asked for through a function, so a test can make it vanish while the page lives
    // on.
    PageSelection page{[this]() -> const ReadingPlan* { return planGone ? nullptr : &plan; }};

    static SectionLayout layout() {
        SectionLayout made;
        // Ranges in the layout leave out their upper end: {0, 9} covers tokens 0 to 8. The ranges
        // of a WordRange, by contrast, include both ends.
        made.tokens = {0, 9};
        made.width = 300;
        made.height = 170;
        SectionLayout::Box text;
        text.block = 0;
        text.frame = r(0, 0, 300, 40);
        text.tokens = {0, 6};
        text.lines = {0, 2};
        SectionLayout::Box table;
        table.block = 1;
        table.kind = SectionLayout::Box::Kind::table(SectionLayout::Box::TableForm::grid);
        table.frame = r(0, 50, 300, 90);
        // Two body rows only. The header takes y 50 to 80 of the card's frame and has no row of
        // its own.
        table.rows = {r(0, 80, 300, 30), r(0, 110, 300, 30)};
        table.tokens = {6, 7};
        SectionLayout::Box last;
        last.block = 2;
        last.frame = r(0, 150, 300, 20);
        last.tokens = {7, 9};
        last.lines = {2, 3};
        made.boxes = {text, table, last};
        made.lines = {
            {0, r(0, 0, 300, 20), 15, {{0, 0, r(0, 0, 60, 20)}, {1, 0, r(70, 0, 40, 20)}, {2, 0, r(120, 0, 60, 20)}}},
            {0, r(0, 20, 300, 20), 35, {{3, 1, r(0, 20, 40, 20)}, {4, 1, r(50, 20, 30, 20)}, {5, 1, r(90, 20, 50, 20)}}},
            {2, r(0, 150, 300, 20), 165, {{7, 2, r(0, 150, 40, 20)}, {8, 2, r(50, 150, 50, 20)}}},
        };
        // Places are looked up by token, one entry each. The loop adds the eight words on lines,
        // and the table's token, which has no line, is then put in at index 6. Without it the
        // closing words 7 and 8 would be found one place too early.
        for (int l = 0; l < int(made.lines.size()); ++l)
            for (int w = 0; w < int(made.lines[size_t(l)].words.size()); ++w)
                made.places.push_back(SectionLayout::Place{made.lines[size_t(l)].box, l, w});
        made.places.insert(made.places.begin() + 6, SectionLayout::Place{1, std::nullopt, std::nullopt});
        return made;
    }

    void SetUp() override {
        // The rectangles above were drawn for exactly this split into tokens. If the plan splits
        // the text in another way, the test stops here and not at some puzzling coordinate later.
        ASSERT_EQ(plan.tokens.size(), 9u);
        ASSERT_EQ(plan.text(plan.tokens[0]), QStringLiteral("“Hello"));
        ASSERT_FALSE(plan.tokens[6].isWord());
        ASSERT_EQ(plan.text(plan.tokens[8]), QStringLiteral("words."));
        page.setLayout(layout());
        // Taller than the page's 170, so all of it is in view until a test scrolls or shrinks the
        // viewport.
        page.setViewport(200);
    }
};

TEST_F(PageSelectionTest, WordsUnderThePointer) {
    struct Case {
        QPointF at;
        bool strict;
        std::optional<int> word;
    };
    // A strict hit allows a little slack above and below a line: 1 below and 2 above still count,
    // 5 does not. Without strict, the nearest line is chosen first and then its nearest word. At x
    // 65 the words ending at 60 and starting at 70 are both 5 away, and the earlier wins.
    const Case cases[] = {
        {{75, 10}, true, 1},
        {{-30, 10}, true, std::nullopt},   // left of the column
        {{-30, 10}, false, 0},             // nearest word of the nearest line
        {{75, 41}, true, 4},               // 1 pt below the second line still hits it
        {{75, 45}, true, std::nullopt},    // in the gap between paragraphs
        {{65, 10}, false, 0},              // equidistant between two words: the earlier
        {{500, 160}, false, 8},
        {{10, 148}, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.token(c.at, c.strict), c.word) << c.at.x() << "," << c.at.y() << " strict " << c.strict;
}

TEST_F(PageSelectionTest, ScrolledPointsAreReadInPageCoordinates) {
    page.setOffset(150);
    // A y of 5 in the viewport is 155 on the page, inside the closing line at 150 to 170.
    EXPECT_EQ(page.token({10, 5}, true), 7);
    // The table as a whole comes first, then its two rows. Card rectangles are in viewport
    // coordinates: 50 - 150 = -100.
    ASSERT_EQ(page.cards().size(), 3u);
    EXPECT_EQ(page.cards()[0].rect, QRectF(0, -100, 300, 90));
}

TEST_F(PageSelectionTest, CardsPreferRowsAndLaterBoxes) {
    page.pointerMoved({10, 90});
    ASSERT_TRUE(page.pointerCard());
    // The point lies in both the table and its first row, 80 to 110; the row wins because it is
    // the more exact answer.
    EXPECT_EQ(page.pointerCard()->row, 0);
    EXPECT_FALSE(page.pointerSentence());
    page.pointerMoved({10, 60});
    ASSERT_TRUE(page.pointerCard());
    EXPECT_FALSE(page.pointerCard()->row) << "the header belongs to the whole card";
    // The rectangle is far right of the 300 wide page, but its y of 115 to 125 falls within the
    // second row, 110 to 140.
    EXPECT_EQ(page.card(QRectF(500, 115, 10, 10))->row, 1) << "only the height counts";
}

TEST_F(PageSelectionTest, PointerMovesKeepTheSentenceAcrossGaps) {
    page.pointerMoved({130, 10});
    EXPECT_EQ(page.pointerWord(), 2);
    EXPECT_EQ(page.pointerSentence(), 0);
    // Between two paragraphs there is no word, yet the sentence stays, so crossing a gap does not
    // drop it.
    page.pointerMoved({130, 45});
    EXPECT_FALSE(page.pointerWord());
    EXPECT_EQ(page.pointerSentence(), 0);
    QSignalSpy words(&page, &PageSelection::pointerWordChanged);
    page.pointerMoved({130, 10});
    page.setLayout(layout());
    EXPECT_FALSE(page.pointerWord()) << "the same layout again still clears the word";
    // One signal for reaching word 2 again, one for the new layout clearing it.
    EXPECT_EQ(words.count(), 2);
}

TEST_F(PageSelectionTest, PressDragAndRelease) {
    page.pointerDown({75, 10}, 1);
    // The distance is the straight line from the press, here the root of 2² + 1² or about 2.24.
    // The next press shows that 2.9 is still too short.
    page.pointerDragged({77, 11}); // 2.2 pt: not yet a drag
    EXPECT_FALSE(page.selection());
    EXPECT_FALSE(page.pointerUp());

    page.pointerDown({75, 10}, 1);
    page.pointerDragged({75 + 2.9, 10});
    EXPECT_FALSE(page.selection());
    // The anchor word 1 stays in the selection whichever way the drag goes: down to word 3 it
    // gives 1 to 3, and back to word 0 it gives 0 to 1.
    page.pointerDragged({10, 25}); // back over the anchor to the line below
    ASSERT_TRUE(page.selection());
    EXPECT_EQ(page.selection()->first, 1);
    EXPECT_EQ(page.selection()->last, 3);
    page.pointerDragged({0, 5});
    EXPECT_EQ(page.selection()->first, 0);
    EXPECT_EQ(page.selection()->last, 1);
    // The result tells whether the press left a selection; the anchor is dropped with the release.
    EXPECT_TRUE(page.pointerUp());
    EXPECT_FALSE(page.anchor());
}

TEST_F(PageSelectionTest, DoubleAndTripleClicks) {
    page.pointerDown({75, 10}, 2);
    // As a plain drag this point would reach word 5, the nearest on the second line.
    page.pointerDragged({200, 30});
    EXPECT_EQ(page.selection()->first, 1);
    EXPECT_EQ(page.selection()->last, 1) << "a double click never grows";
    EXPECT_TRUE(page.pointerUp());

    // The press lands on word 4, and a third click takes its whole sentence, words 3 to 5.
    page.pointerDown({60, 25}, 3);
    EXPECT_EQ(page.selection()->first, 3);
    EXPECT_EQ(page.selection()->last, 5);
    EXPECT_EQ(page.selection()->quote, QStringLiteral("Next one here."));

    planGone = true;
    page.setSelection(std::nullopt);
    page.pointerDown({60, 25}, 3);
    EXPECT_FALSE(page.selection()) << "no plan, no press";
}

TEST_F(PageSelectionTest, TrimmedRectanglesLeavePunctuationOut) {
    // "“Hello" is 6 units with 1 leading mark; "friend." ends in 1 mark of 7.
    const auto trimmed = page.rects(0, 2, std::nullopt, true);
    ASSERT_EQ(trimmed.size(), 1u);
    // A word's width is shared equally among its characters. The opening quote takes 60 / 6 = 10
    // off the left, and the full stop takes 60 / 7 off the right end at 180.
    EXPECT_DOUBLE_EQ(trimmed[0].left(), 10);
    EXPECT_DOUBLE_EQ(trimmed[0].right(), 180 - 60.0 / 7);
    const auto plain = page.rects(0, 2, std::nullopt, false);
    EXPECT_DOUBLE_EQ(plain[0].left(), 0);
    // A range whose first word comes after its last gives no rectangles.
    EXPECT_TRUE(page.rects(3, 2, std::nullopt, true).empty());
    const auto across = page.pageRects(wordRange(plan, 1, 8), false);
    ASSERT_EQ(across.size(), 3u) << "one per line; the card between adds none";
    // Words on one line merge into a single rectangle, gaps included: from 0 to the last word's
    // end at 140.
    EXPECT_EQ(across[1], QRectF(0, 20, 140, 20));
    // With a row given, the table's token stands for that row's rectangle and not for the whole
    // card.
    EXPECT_EQ(page.pageRects(wordRange(plan, 6, 6, 1), false), std::vector{QRectF(0, 110, 300, 30)});
    const auto under = page.underlines(wordRange(plan, 7, 8), true);
    ASSERT_EQ(under.size(), 1u);
    // One above the line's bottom edge at 170. "words." is 50 wide with one mark in six
    // characters, so 50 / 6 comes off the right.
    EXPECT_EQ(under[0].y, 169);
    EXPECT_DOUBLE_EQ(under[0].width, 100 - 50.0 / 6);
}

TEST_F(PageSelectionTest, AllPunctuationGivesAZeroWidthSegment) {
    ReadingPlan marks{document({paragraph("b1", QStringLiteral("Wait — then."))}), sectionSizes, false};
    PageSelection dash([&marks]() -> const ReadingPlan* { return &marks; });
    ASSERT_EQ(marks.text(marks.tokens[1]), QStringLiteral("—"));
    SectionLayout laid;
    laid.tokens = {0, 3};
    laid.boxes = {SectionLayout::Box{}};
    laid.boxes[0].tokens = {0, 3};
    laid.boxes[0].lines = {0, 1};
    laid.lines = {{0, r(0, 0, 200, 20), 15, {{0, 0, r(0, 0, 40, 20)}, {1, 0, r(50, 0, 10, 20)}, {2, 0, r(70, 0, 40, 20)}}}};
    dash.setLayout(laid);
    const auto rects = dash.rects(1, 1, std::nullopt, true);
    // The dash has no letters to keep. Its rectangle shrinks to nothing but is still returned, so
    // callers must be ready for a width of 0.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].width(), 0);
}

TEST_F(PageSelectionTest, IsOnPageNeedsAnEndInside) {
    SectionLayout middle = layout();
    middle.tokens = {3, 6};
    page.setLayout(middle);
    // The page holds words 3 to 5. A range from 0 to 8 covers them all, but neither of its ends
    // lies on the page, so it does not count.
    EXPECT_FALSE(page.isOnPage(WordRange{0, 8}));
    EXPECT_TRUE(page.isOnPage(WordRange{4, 8}));
    EXPECT_TRUE(page.isOnPage(WordRange{0, 3}));
    page.setLayout(std::nullopt);
    EXPECT_FALSE(page.isOnPage(WordRange{4, 4}));
}

TEST_F(PageSelectionTest, SentenceSteps) {
    page.selectSentence(-1);
    EXPECT_EQ(page.selection()->first, 0) << "nothing selected: the first sentence in view";
    page.selectSentence(1);
    EXPECT_EQ(page.selection()->first, 3);
    page.selectSentence(1);
    // The steps go from word 3 to word 7, passing over the table, and the extra step has nowhere
    // further to go.
    page.selectSentence(1);
    EXPECT_EQ(page.selection()->first, 7) << "the last in view stays";
    // The view now covers y 140 to 180, which leaves out both lines of the first paragraph.
    page.setOffset(140);
    page.setViewport(40);
    page.selectSentence(-1);
    EXPECT_EQ(page.selection()->first, 7) << "only the last line is in view";
}

TEST_F(PageSelectionTest, SentenceNearARectangle) {
    // The rectangle spans y 22 to 38, within the second line.
    EXPECT_EQ(page.sentence(QRectF(0, 22, 10, 16)), 1);
    EXPECT_FALSE(page.sentence(QRectF(0, 95, 10, 10))) << "far from every line";
    // The rectangle ends with the sentence's last word at 140, not at the line's full width of
    // 300.
    EXPECT_EQ(page.firstLineRect(1), QRectF(0, 20, 140, 20));
}

TEST_F(PageSelectionTest, CopyWritesPlainTextAndHTML) {
    // With the support folder overridden, copies would go to a file and the clipboard checks below
    // would mean nothing.
    ASSERT_FALSE(PageClipboard::usesTestSink());
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text first, so that a copy which should do nothing can be told from one that clears
    // the clipboard.
    clipboard->setText(QStringLiteral("untouched"));
    EXPECT_FALSE(page.copySelection()) << "nothing selected, nothing under the pointer";
    EXPECT_EQ(clipboard->text(), QStringLiteral("untouched"));

    // With no selection, the card under the pointer is copied.
    page.pointerMoved({10, 120}); // the row of Bob, whose empty cell is left out
    ASSERT_TRUE(page.copySelection());
    EXPECT_EQ(clipboard->text(), QStringLiteral("Bob"));

    page.setSelection(wordRange(plan, 0, 2));
    ASSERT_TRUE(page.copySelection()) << "the selection wins over the card";
    EXPECT_EQ(clipboard->text(), QStringLiteral("“Hello there friend."));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().contains(QStringLiteral("<p>“Hello there friend.</p>")));
}

TEST(PageClipboardHTML, EscapesMarkup) {
    // Each line becomes its own paragraph, and the text's angle brackets and ampersands are
    // escaped, so they show as typed and do not act as markup.
    EXPECT_EQ(PageClipboard::html(QStringLiteral("a < b & <i>c</i>\nnext")),
              QStringLiteral("<p>a &lt; b &amp; &lt;i&gt;c&lt;/i&gt;</p><p>next</p>"));
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

// Run by its own test entry with the support folder overridden, as the desktop tests run the
// debug program: copies then land in a file there and the clipboard stays untouched.
TEST(PageClipboardSink, AnOverriddenSupportFolderTakesTheCopy) {
    if (!PageClipboard::usesTestSink())
        GTEST_SKIP() << "only with the support folder overridden";
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Set directly through Qt and not through PageClipboard, so a change afterwards could only
    // come from the copy under test.
    clipboard->setText(QStringLiteral("untouched"));
    PageClipboard::put(QStringLiteral("Copied <words>"));
    QFile sink(QDir(AppSupport::directory()).filePath(QString::fromLatin1(PageClipboard::testSinkName)));
    ASSERT_TRUE(sink.open(QIODevice::ReadOnly));
    // The file holds the plain text as given, with its angle brackets unescaped.
    EXPECT_EQ(QString::fromUtf8(sink.readAll()), QStringLiteral("Copied <words>"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("untouched"));
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

// As above, run with the support folder overridden: the words the reader selects go to the
// selection's file, the clipboard's file stays as it was.
class PageClipboardSinkSelection : public PageSelectionTest {
protected:
    static QString sink(const char* name) {
        QFile file(QDir(AppSupport::directory()).filePath(QString::fromLatin1(name)));
        // A file that is missing or cannot be opened reads as empty, so an empty result also
        // stands for a file not written yet.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void SetUp() override {
        // The skip leaves SetUp at once, and the test body does not run either.
        if (!PageClipboard::usesTestSink())
            GTEST_SKIP() << "only with the support folder overridden";
        PageSelectionTest::SetUp();
        // A copy from an earlier test may still be there, and the final check that the clipboard's
        // file is empty needs it gone.
        QFile::remove(QDir(AppSupport::directory()).filePath(QString::fromLatin1(PageClipboard::testSinkName)));
    }
};

TEST_F(PageClipboardSinkSelection, SelectedWordsBecomeThePrimarySelection) {
    page.pointerDown({75, 10}, 1);
    page.pointerDragged({10, 25});
    EXPECT_TRUE(sink(PageClipboard::testSelectionSinkName).isEmpty()) << "set once the press ends";
    ASSERT_TRUE(page.pointerUp());
    // The file is written on release, with the same words the selection quotes, here 1 to 3.
    EXPECT_EQ(sink(PageClipboard::testSelectionSinkName), page.selection()->quote);

    page.pointerDown({60, 25}, 3);
    ASSERT_TRUE(page.pointerUp());
    EXPECT_EQ(sink(PageClipboard::testSelectionSinkName), QStringLiteral("Next one here."));

    page.pointerDown({75, 10}, 1);
    // The press drops the earlier selection, but the file keeps the last words that were selected.
    EXPECT_FALSE(page.pointerUp()) << "a plain click selects nothing";
    EXPECT_EQ(sink(PageClipboard::testSelectionSinkName), QStringLiteral("Next one here."));

    // Selecting by a step involves no press, so the file is written straight away.
    page.selectSentence(-1);
    EXPECT_EQ(sink(PageClipboard::testSelectionSinkName), page.selection()->quote);
    EXPECT_TRUE(sink(PageClipboard::testSinkName).isEmpty()) << "the clipboard is untouched";
}

} // namespace
} // namespace lumera::testing
