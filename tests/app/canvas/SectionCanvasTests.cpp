/*
 * Opens a session on a small document, puts a reader over it, drives either the session or the
 * canvas, and checks what the canvas then shows, draws and reports. The session holds the layout
 * and the scroll; the canvas follows both, and a move set directly on the scroll is picked up
 * through `reader.refresh()` before a test steps it. Layout rectangles are in page coordinates:
 * taking off the scroll offset gives the view, and adding the gutter gives canvas coordinates.
 * Appearance, typography, figure rules and the clipboard are shared by the whole process, so a
 * test that changes them can affect the next.
 */
#include "CanvasTestSupport.h"

#include "canvas/PageClipboard.h"
#include "canvas/SectionUnderlay.h"
#include "figures/FigureRules.h"
#include "figures/SectionCard.h"
#include "reader/PageStyle.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QWheelEvent>

namespace lumera::testing {
namespace {

class SectionCanvasTest : public CanvasTest {
protected:
    // The test framework builds a new fixture for each test, so edits to the document in one test
    // do not reach another.
    Document doc = sectionedDocument();

    // Figure pages fail at once (no web engine here) until the end of the scope, so their
    // heights are reported by hand.
    struct FailingFigures {
        FailingFigures() { FigureRules::reset(QStringLiteral("/nonexistent/figure-assets")); }
        // An ASSERT that fails returns from the test body at once, so the reset sits in a
        // destructor. Tests declare this object before the session and reader, which makes it the
        // last of the three to be destroyed.
        ~FailingFigures() { FigureRules::reset(); }
    };
    // A diagram between a short intro and an outro of `outroWords` words.
    static Document diagramBetween(const QString& diagram, int outroWords) {
        // The order matters to the callers: the layout gives each block one box, so `boxes[1]` is
        // the diagram and `boxes[2]` is the outro that has to move when the diagram's height
        // changes.
        return document({paragraph("b1", prose("Intro", 40)),
                         Block{"b2", Block::Kind::embed(Block::Embed::mermaid), {lumera::Run{diagram}}, {}, {}, {}},
                         paragraph("b3", prose("Outro", outroWords))});
    }
};

TEST_F(SectionCanvasTest, TheFirstLayoutIsInstalledAtOnceAndFollowsTheScroll) {
    auto session = openOnPage(doc, 1);
    SectionReader reader(session.get());
    reader.resize(int(session->pageWidth() + SectionCanvas::gutter), 548);
    SectionCanvas* canvas = reader.canvas();
    ASSERT_TRUE(canvas->shown());
    EXPECT_FALSE(canvas->swapping());
    EXPECT_EQ(canvas->shown()->section, 1);
    EXPECT_EQ(canvas->generation(), session->laidOut());
    ASSERT_TRUE(canvas->underlay());
    EXPECT_EQ(canvas->underlay()->height(), int(std::ceil(session->layout()->height)));

    session->scrollLines(3);
    // What is drawn is the offset plus a temporary shift, so comparing with the offset alone would
    // be wrong while a shift is in effect.
    EXPECT_DOUBLE_EQ(canvas->drawn(), session->scroll().offset() + session->scroll().shift());
    EXPECT_EQ(reader.page()->offset(), canvas->drawn()) << "the page selection hit-tests what is drawn";
    EXPECT_EQ(reader.page()->layout(), session->layout());

    const int generation = canvas->generation();
    reader.refresh();
    EXPECT_EQ(canvas->generation(), generation) << "the same count installs nothing";
}

TEST_F(SectionCanvasTest, AnotherSectionSlidesAndALateLayoutIsInstalledAtTheEnd) {
    auto session = openOnPage(doc, 0);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    SectionCanvas* canvas = reader.canvas();
    session->goToSection(1);
    EXPECT_TRUE(canvas->swapping());
    EXPECT_EQ(canvas->shown()->section, 0) << "the old page leaves first";
    // A swap has two halves. The old section stays in `shown()` through the first, the new one
    // replaces it in the middle, and `swapping()` stays true until the second half ends.
    ASSERT_TRUE(waitFor([&] { return canvas->shown()->section == 1; }));
    EXPECT_TRUE(canvas->swapping()) << "the new page is still coming in";
    EXPECT_GT(canvas->stage()->y(), 0) << "forward: it comes from below";
    // A layout that arrives during the second half (the same section laid out wider).
    session->setPaneSize({760, 600});
    ASSERT_TRUE(waitFor([&] { return !canvas->swapping(); }));
    // The wider layout arrived while the stage was still moving. Once the slide is over the canvas
    // must hold the session's current layout, not the one it slid in with.
    EXPECT_EQ(canvas->shown(), session->layout());
    EXPECT_EQ(canvas->stage()->pos(), QPoint(0, 0));

    session->goToSection(0);
    ASSERT_TRUE(waitFor([&] { return canvas->shown()->section == 0; }));
    EXPECT_LT(canvas->stage()->y(), 0) << "back: it comes from above";
    ASSERT_TRUE(waitFor([&] { return !canvas->swapping(); }));
}

TEST_F(SectionCanvasTest, ReducedMotionInstallsWithoutASlide) {
    AppearanceState::shared().setReduceMotion(true);
    auto session = openOnPage(doc, 0);
    SectionReader reader(session.get());
    session->goToSection(2);
    EXPECT_FALSE(reader.canvas()->swapping());
    EXPECT_EQ(reader.canvas()->shown()->section, 2);
    // The setting is shared by all tests in the process, so it has to be put back. Only EXPECT
    // checks stand in between, and a failing one does not return early.
    AppearanceState::shared().setReduceMotion(false);
}

TEST_F(SectionCanvasTest, ALineClickingWheelScrollsOnePageLinePerClick) {
    Typography::shared().setReadingSize(17);
    EXPECT_EQ(SectionCanvas::lineStep(), 28);
    auto session = openOnPage(doc, 1);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    const double before = session->scroll().offset();
    // Qt counts wheel angles in eighths of a degree, and 120 is one click of a common mouse wheel.
    // The pixel delta is left empty, so the canvas has only the angle to go by; a negative angle
    // scrolls down, here by one 28-pixel line.
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(reader.canvas(), &down);
    EXPECT_DOUBLE_EQ(session->scroll().offset() - before, 28);
    EXPECT_DOUBLE_EQ(reader.canvas()->drawn(), session->scroll().offset());
}

TEST_F(SectionCanvasTest, MovesPlayFrameByFrameAndAWheelStopsThem) {
    auto session = openOnPage(doc, 1);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    SectionCanvas* canvas = reader.canvas();
    double now = 0;
    // The canvas reads the time through this reference, so the test sets the moment of each frame
    // by assigning `now` and calling `step()`, with no real waiting.
    canvas->setClock([&now] { return now; });
    session->scroll().bounce(1);
    reader.refresh();
    ASSERT_TRUE(canvas->isMoving());
    const double from = session->scroll().offset();
    // A bounce goes out and comes back within one curve, so its farthest point, `bounceDistance`
    // from the start, falls at half the duration.
    now = SectionScroll::springCurve().seconds / 2;
    canvas->step();
    EXPECT_NEAR(canvas->drawn(), from + SectionScroll::bounceDistance, 0.01) << "out at half time";
    now = 10;
    canvas->step();
    EXPECT_FALSE(canvas->isMoving());
    EXPECT_EQ(canvas->drawn(), from) << "back where it started";
    // The finished bounce is still the last move the scroll was given. A refresh can come for any
    // other reason, so the canvas has to remember that it has already played this one.
    reader.refresh();
    EXPECT_FALSE(canvas->isMoving()) << "the same move is not played twice";

    session->scroll().move(300, SectionScroll::springCurve());
    reader.refresh();
    ASSERT_TRUE(canvas->isMoving());
    // The spring to 300 has only just begun. Input from the wheel takes over from it, otherwise
    // the animation would keep pulling the page away from where the reader scrolls.
    canvas->wheel(10, false, 100);
    EXPECT_FALSE(canvas->isMoving());
}

TEST_F(SectionCanvasTest, CapsNameTheNeighbours) {
    auto first = openOnPage(doc, 0);
    SectionReader reader(first.get());
    // Held by reference and read again after the section changes below, so it shows the caps of
    // the section then installed; a copy would still describe the first. This relies on the caps
    // staying in the same object across sections.
    const SectionInk::Caps& caps = reader.canvas()->ink()->caps();
    EXPECT_FALSE(caps.start) << "the first section has no back cap";
    ASSERT_TRUE(caps.end);
    // Caps count sections from one with two digits, while the code counts from zero: section index
    // 1 is `02`. It is next after index 0 and back from index 2, so the same number appears in
    // both checks.
    EXPECT_TRUE(caps.end->string().text.startsWith(QStringLiteral("NEXT · 02")));

    first->goToSection(2);
    ASSERT_TRUE(waitFor([&] { return !reader.canvas()->swapping(); }));
    ASSERT_TRUE(caps.start);
    EXPECT_TRUE(caps.start->string().text.startsWith(QStringLiteral("BACK · 02")));
    EXPECT_EQ(caps.end->string().text, QStringLiteral("END"));
}

TEST_F(SectionCanvasTest, ImagesWithoutMediaAreLabelled) {
    Block described{"b2", Block::Kind::image(QStringLiteral("A harbour at dawn")), {}, {}, {}, {}};
    Block bare{"b3", Block::Kind::image(QString()), {}, {}, {}, {}};
    auto session = openOnPage(document({paragraph("b1", prose("Intro", 40)), described, bare}));
    SectionReader reader(session.get());
    std::vector<QString> labels;
    for (const auto& [index, label] : reader.canvas()->ink()->labels)
        labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Image · A harbour at dawn"),
                                            QStringLiteral("Image · no description")}));
}

TEST_F(SectionCanvasTest, CursorFollowsWhatIsUnderThePointer) {
    auto session = openOnPage(doc, 0);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    const SectionLayout::Line& line = session->layout()->lines.front();
    // `cursorAt` takes x from the left edge of the text column, not of the canvas, so the gutter
    // is not added here and -10 lies inside it. The line's y is in page coordinates and needs the
    // scroll offset taken off.
    const QPointF onText(line.words.front().rect.x + 2, line.rect.y + line.rect.height / 2 - reader.page()->offset());
    EXPECT_EQ(reader.canvas()->cursorAt(onText), Qt::IBeamCursor);
    EXPECT_EQ(reader.canvas()->cursorAt(QPointF(-10, onText.y())), Qt::ArrowCursor);
}

TEST_F(SectionCanvasTest, TheCanvasReadsAsOneTextArea) {
    auto session = openOnPage(doc, 1);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(reader.canvas());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("Section"));
    QAccessibleTextInterface* text = canvas->textInterface();
    ASSERT_TRUE(text);
    const ReadingPlan& plan = session->plan();
    const ReadingPlan::Sentence& opening = plan.sentences[size_t(plan.sections[1].sentences.lower)];
    // The accessible text covers the open section, not the whole document: it begins with the
    // first token of section 1, found through the section's first sentence.
    EXPECT_TRUE(text->text(0, -1).startsWith(plan.text(plan.tokens[size_t(opening.tokens.lower)])));
    EXPECT_EQ(text->selectionCount(), 0);

    QAccessibleActionInterface* actions = canvas->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->actionNames(),
              (QStringList{"Select next sentence", "Select previous sentence", "Explain", "Ask",
                           "Visualize", "Highlight", "Copy"}));
    // The spy records only signals sent after it is attached, so it must exist before the action
    // runs.
    QSignalSpy spoken(reader.canvas(), &SectionCanvas::announce);
    actions->doAction(QStringLiteral("Select next sentence"));
    ASSERT_TRUE(reader.page()->selection());
    EXPECT_EQ(reader.page()->selection()->first, opening.tokens.lower) << "nothing selected: the first in view";
    ASSERT_EQ(spoken.count(), 1);
    EXPECT_EQ(spoken.front().front().toString(), reader.page()->selection()->quote);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    // The offsets reported for the selection index the same string that `text()` cuts from. If the
    // two counted differently, a screen reader would read out the wrong words.
    EXPECT_EQ(text->text(start, end), reader.page()->selection()->quote);
}

TEST_F(SectionCanvasTest, PointingAtAnIdeaDotLightsItUntilThePointerLeaves) {
    auto session = openOnPage(ideasDocument(), 1);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    SectionCanvas* canvas = reader.canvas();
    const int idea = session->keyIdeas().sentencesOnPage().front();
    const QRectF line = *reader.page()->firstLineRect(idea);
    // Sends the move straight to the canvas with no button pressed, so neither a visible window
    // nor a real pointer is needed. Unlike `cursorAt`, this takes canvas coordinates, with the
    // gutter included.
    const auto move = [canvas](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    const double y = line.center().y() - canvas->drawn();
    // The point is 6 pixels left of the text column, since -26 + 20 is -6, and so in the gutter on
    // the idea's first line. The second move goes 30 pixels into the text, which has to put the
    // light out.
    move({SectionCanvas::gutter - 26 + 20, y});
    EXPECT_EQ(session->keyIdeas().lit(), idea);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    move({SectionCanvas::gutter + 30, y});
    EXPECT_FALSE(session->keyIdeas().lit());
    EXPECT_EQ(canvas->cursor().shape(), Qt::IBeamCursor);

    // This light is set by the session, not by hovering. The same kind of move over text that
    // cleared the light above must leave this one alone, so the canvas has to tell the two sources
    // apart.
    session->keyIdeas().show(idea);
    move({SectionCanvas::gutter + 30, y + 5});
    EXPECT_EQ(session->keyIdeas().lit(), idea) << "a light from the idea list is not the pointer's to take";
}

TEST_F(SectionCanvasTest, TablesAndCodeGetCardsOverTheirBoxes) {
    Block table{"b2", Block::Kind::table({{"Name", "Score"}, {"Ann", "3"}}), {}, {}, {}, {}};
    auto session = openOnPage(document({paragraph("b1", prose("Intro", 40)), table,
                                        codeBlock("b3", QStringLiteral("int main() {}\n")),
                                        paragraph("b4", prose("Outro", 40))}));
    SectionReader reader(session.get());
    reader.resize(600, 548);
    const auto& cards = reader.canvas()->cards();
    // Only the table and the code block get cards; the two paragraphs do not. The count is
    // asserted because `cards[1]` is used further down.
    ASSERT_EQ(cards.size(), 2u);
    for (QWidget* card : cards) {
        const auto* made = qobject_cast<SectionCard*>(card);
        ASSERT_TRUE(made);
        const QRectF frame = made->box().frame.toRectF();
        // Card geometry is in page coordinates shifted by the gutter, with no scroll offset. The
        // hit test below works on the view, so there the offset is taken off and the gutter left
        // out.
        EXPECT_EQ(card->geometry(), SectionCard::placement(frame).translated(SectionCanvas::gutter, 0).toRect());
        const QPointF inside(frame.center().x(), frame.center().y() - reader.page()->offset());
        EXPECT_TRUE(reader.canvas()->isOverCard(inside));
        EXPECT_EQ(reader.canvas()->cursorAt(inside), Qt::ArrowCursor);
    }
    // The code card's Copy puts the code where the page's own copy goes: text and HTML.
    auto* code = qobject_cast<SectionCard*>(cards[1]);
    ASSERT_TRUE(code && code->copyButton());
    // With a test sink in use the copy would not reach the system clipboard, and the checks below
    // would read the wrong place.
    ASSERT_FALSE(PageClipboard::usesTestSink());
    // Known text goes in first, so a button that does nothing cannot pass on what an earlier copy
    // left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::mouseClick(code->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("int main() {}\n"));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    // The plain text keeps the code's final newline, while the HTML drops it and wraps the line in
    // a paragraph.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html(), QStringLiteral("<p>int main() {}</p>"));
}

TEST_F(SectionCanvasTest, AFigureTakesTheHeightItDrewAndKeepsItsCard) {
    const FailingFigures figures;
    const QString diagram = QStringLiteral("graph LR; A-->B");
    auto session = openOnPage(diagramBetween(diagram, 400));
    SectionReader reader(session.get());
    reader.resize(600, 548);
    SectionCanvas* canvas = reader.canvas();
    ASSERT_EQ(canvas->cards().size(), 1u);
    QWidget* card = canvas->cards()[0];
    // A full copy, because the report below gives the session a new layout and the old positions
    // are needed for comparison.
    const SectionLayout before = *session->layout();
    const double estimated = before.boxes[1].frame.height;
    ASSERT_GT(estimated, 70);
    const int laid = session->laidOut();

    session->figureReported(Block::Embed::mermaid, diagram, before.width, 70);
    EXPECT_EQ(session->laidOut(), laid + 1);
    ASSERT_EQ(session->layout()->boxes.size(), 3u);
    EXPECT_EQ(session->layout()->boxes[1].frame.height, 70);
    // All that lies below the figure moves up by the height it lost. If the estimate were 200,
    // drawing at 70 would lift the outro by 130 and shorten the scroll extent by the same 130.
    EXPECT_EQ(session->layout()->boxes[2].frame.y, before.boxes[2].frame.y - (estimated - 70));
    EXPECT_EQ(session->scroll().extent().height, before.height - (estimated - 70));
    EXPECT_EQ(canvas->shown(), session->layout());
    ASSERT_EQ(canvas->cards().size(), 1u);
    EXPECT_EQ(canvas->cards()[0], card) << "the figure keeps its view and the page it loaded";
    EXPECT_EQ(card->height(), 70);

    // No news, no layout; a height for another column width waits for that width.
    session->figureReported(Block::Embed::mermaid, diagram, before.width, 70);
    // The first report repeats a known height and the second belongs to a column 100 narrower, so
    // neither may raise the layout count.
    session->figureReported(Block::Embed::mermaid, diagram, before.width - 100, 40);
    EXPECT_EQ(session->laidOut(), laid + 1);
}

TEST_F(SectionCanvasTest, AFigureAboveThePageTopLeavesTheTextInViewWhereItIs) {
    const FailingFigures figures;
    const QString diagram = QStringLiteral("graph TD; A-->B");
    // The long outro leaves room to scroll 400 past the figure's top even after the figure
    // shrinks. Without it the offset could be clamped, which the ASSERT in the loop would catch.
    auto session = openOnPage(diagramBetween(diagram, 900));
    SectionReader reader(session.get());
    reader.resize(600, 548);
    const SectionLayout before = *session->layout();
    const double figureTop = before.boxes[1].frame.y;
    const double drawn = 60;
    const double gained = before.boxes[1].frame.height - drawn;
    struct Case {
        double offset;
        double expected;
    };
    // Below the figure the text moves up with it; over or above the figure nothing moves.
    const Case cases[] = {{figureTop + 400, figureTop + 400 - gained},
                          {figureTop + 10, figureTop + 10},
                          {0, 0}};
    for (const Case& c : cases) {
        // Puts the estimated height back, since the previous case left the figure at 60 and a
        // repeated report of 60 would change nothing.
        session->figureReported(Block::Embed::mermaid, diagram, before.width, before.boxes[1].frame.height);
        session->scroll().move(c.offset, std::nullopt);
        ASSERT_EQ(session->scroll().offset(), c.offset);
        session->figureReported(Block::Embed::mermaid, diagram, before.width, drawn);
        EXPECT_EQ(session->layout()->boxes[1].frame.height, drawn);
        EXPECT_EQ(session->scroll().offset(), c.expected) << c.offset;
        EXPECT_EQ(reader.canvas()->drawn(), c.expected) << c.offset;
    }
}

TEST_F(SectionCanvasTest, ZeroWidthsAndInstantCurvesAreGuarded) {
    // NaN is listed apart from zero and negative widths because every ordered comparison with it
    // is false, so a test such as `width <= 0` lets it through.
    for (double width : {0.0, -5.0, std::nan("")}) {
        const InkText text(SectionInk::gistText(QStringLiteral("A gist that wraps at any width.")), width);
        EXPECT_TRUE(std::isfinite(text.height())) << width;
        EXPECT_GT(text.height(), 0) << width;
    }
    auto session = openOnPage(doc, 1);
    SectionReader reader(session.get());
    reader.resize(600, 548);
    SectionCanvas* canvas = reader.canvas();
    double now = 5;
    canvas->setClock([&now] { return now; });
    // The curve has no duration and the clock stands still, so dividing elapsed time by length
    // would be zero by zero. One step must end the move exactly at its target.
    session->scroll().move(200, MotionCurve{0, {0.2, 0.8}, {0.2, 1.0}});
    reader.refresh();
    canvas->step();
    EXPECT_FALSE(canvas->isMoving());
    EXPECT_EQ(canvas->drawn(), session->scroll().offset());
}

TEST_F(SectionCanvasTest, TheSessionGoneLeavesTheCanvasInert) {
    auto session = openOnPage(doc, 0);
    SectionReader reader(session.get());
    kill(session);
    EXPECT_TRUE(reader.canvas()->actionNames().isEmpty());
    EXPECT_EQ(reader.canvas()->accessibleText(), QString());
    // Nothing is checked after this call: it passes if the canvas takes the wheel input without
    // touching the session that is gone.
    reader.canvas()->wheel(40, false, 1);
    EXPECT_FALSE(reader.canvas()->runAction(QStringLiteral("Copy")));
}

} // namespace
} // namespace lumera::testing
