/*
 * Checks the page around the reader: the pixels it paints, where it places its column and running
 * head, and whether its text and its cache of layouts agree with what the session expects.
 * Painting tests render the page into an image and count pixels close to a palette colour with
 * `near`, whose last argument is the tolerance. The text tests compare resolved fonts and line
 * breaks instead of pixels. Bundled fonts must be registered before a font is resolved or a
 * session opened, or the results depend on the machine's own fonts.
 */
#include "CanvasTestSupport.h"

#include "canvas/SectionUnderlay.h"
#include "reader/PageStyle.h"
#include "reader/SectionLayouts.h"
#include "reader/SectionSizes.h"
#include "Reading/Layout/FontBook.h"
#include "style/Faces.h"
#include "canvas/SectionInk.h"
#include "Reading/Layout/SectionLayouter.h"

#include <QFontInfo>

namespace lumera::testing {
namespace {

class SectionPageTest : public CanvasTest {
protected:
    Document doc = sectionedDocument();
};

// The page drawn to an image: text in ink, a highlight in the highlighter's yellow, the
// selection washed warm over it, and nothing left of the gutter.
TEST_F(SectionPageTest, ThePageDrawsTextHighlightsAndTheSelection) {
    auto session = openOnPage(doc, 1);
    const ReadingPlan& plan = session->plan();
    const int first = plan.sections[1].tokens.lower;
    session->highlights().set({*session->highlights().makeHighlight(wordRange(plan, first, first + 4))});
    SectionPage page(session.get());
    page.resize(900, 640);
    PageSelection* selection = page.reader()->page();
    // The selection starts well after the highlight's last token, so the two washes do not overlap
    // and each can be measured on its own.
    selection->setSelection(wordRange(plan, first + 20, first + 24));
    const QImage image = render(page);

    const QPoint column = page.reader()->mapTo(&page, QPoint(int(SectionCanvas::gutter), 0));
    const auto onImage = [&](const QRectF& pageRect) {
        // Moves a page rectangle to its place in the image: right by the column's left edge, down
        // by the reader's top, up by the scroll offset. One pixel comes off each side so that
        // blended edges do not count.
        return pageRect.translated(column.x(), column.y() - selection->offset()).toRect().adjusted(1, 1, -1, -1);
    };
    const auto lit = selection->pageRects(session->highlights().ranges().front(), false);
    ASSERT_FALSE(lit.empty());
    const QRect highlight = onImage(lit.front());
    // A third of the area is enough, because the letters drawn on top and their smoothed edges
    // cover part of the yellow.
    EXPECT_GT(near(image, highlight, Palette::color(Palette::highlight)), highlight.width() * highlight.height() / 3);
    EXPECT_GT(near(image, highlight, Palette::color(Palette::pageText), 60), 10) << "text drawn over it";

    const QRect selected = onImage(selection->pageRects(*selection->selection(), false).front());
    QColor warm = Palette::color(Palette::paper);
    const QColor wash = Palette::color(Palette::warm);
    // Mixes 78% paper with 22% of the warm colour, channel by channel. For example, paper at 1.0
    // and warm at 0.5 give 0.89. The selection is found by this mixed colour, as the pure warm
    // colour does not appear.
    warm.setRgbF(warm.redF() * 0.78 + wash.redF() * 0.22, warm.greenF() * 0.78 + wash.greenF() * 0.22,
                 warm.blueF() * 0.78 + wash.blueF() * 0.22);
    EXPECT_GT(near(image, selected, warm, 8), selected.width() * selected.height() / 3);

    // With a tolerance of 0 each pixel in the strip has to be exactly the paper colour, so the
    // count must equal its full area.
    EXPECT_EQ(near(image, QRect(0, 0, column.x() - 2, image.height()), Palette::color(Palette::paper), 0),
              (column.x() - 2) * image.height())
        << "the gutter holds nothing while it is not shown";
    EXPECT_EQ(page.reader()->y(), SectionPage::topPadding);
}

// The page says it paints every pixel it covers, so nothing under it is drawn and the desk
// light's drift passes it by: in either theme, nothing of what lay under it may show through.
TEST_F(SectionPageTest, ThePageCoversEverythingUnderItInEitherTheme) {
    auto session = openOnPage(doc, 1);
    SectionPage page(session.get());
    page.resize(900, 700);
    EXPECT_TRUE(page.testAttribute(Qt::WA_OpaquePaintEvent));

    AppearanceState& state = AppearanceState::shared();
    const QString theme = state.theme();
    const QColor under(255, 0, 255);
    for (const QString& look : {QStringLiteral("light"), QStringLiteral("dark")}) {
        state.setTheme(look);
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        // Any pixel the page fails to paint keeps this exact colour, so the count after rendering
        // must be zero.
        image.fill(under);
        page.render(&image);
        EXPECT_EQ(near(image, image.rect(), under, 0), 0) << look.toStdString();
    }
    // The theme is shared by the whole process, so the one found at the start is put back for
    // later tests.
    state.setTheme(theme);
}

TEST_F(SectionPageTest, ThePageReportsWhereItsColumnSits) {
    auto session = openOnPage(doc, 0);
    QWidget window;
    window.resize(1200, 800);
    SectionPage page(session.get(), nullptr, &window);
    page.setGeometry(100, 50, 900, 700);
    window.show();
    PageSelection* selection = page.reader()->page();
    const QPoint reader = page.reader()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(selection->pageOrigin(), QPointF(reader.x() + SectionCanvas::gutter, reader.y()));
    EXPECT_EQ(selection->pageWidth(), session->pageWidth());
    EXPECT_EQ(page.reader()->width(), int(session->pageWidth() + SectionCanvas::gutter));
    // Only the page moves, by 40 pixels; the reader keeps its place inside it. The selection's
    // origin must still follow, so it cannot depend on the reader's own move events alone.
    page.move(140, 50);
    EXPECT_EQ(selection->pageOrigin().x(), reader.x() + 40 + SectionCanvas::gutter);
}

TEST_F(SectionPageTest, TheRunningHeadShowsOnlyWhileTheOverviewApplies) {
    auto session = openOnPage(doc, 0);
    SectionPage page(session.get());
    page.resize(900, 700);
    auto* head = new QWidget;
    head->setFixedHeight(42);
    page.setRunningHead(head);
    // The page is never shown here, so `isVisible()` would be false in both states. `isVisibleTo`
    // asks whether the head would appear if the page did.
    EXPECT_FALSE(head->isVisibleTo(&page));
    EXPECT_EQ(page.reader()->y(), SectionPage::topPadding);
    session->setOverviewEnabled(true);
    EXPECT_TRUE(head->isVisibleTo(&page));
    EXPECT_EQ(page.reader()->y(), SectionPage::topPadding + 42);
}

// The page is laid out, and so drawn, in the shipped reading face, headings heavier than
// the running text.
TEST_F(SectionPageTest, ThePageSetsItsTextInTheReadingFaceWithHeavierHeadings) {
    Faces::registerBundledFonts();
    const LayoutStyle style = readingLayoutStyle();
    // `QFontInfo` describes the font that was really matched, not the one asked for, so a silent
    // fallback to another family shows up here.
    const QFontInfo body(FontBook::resolve(style.body));
    EXPECT_EQ(body.family(), "Source Serif 4");
    for (const LayoutFace& face : {style.heading, style.subheading, style.strong}) {
        const QFontInfo heavier(FontBook::resolve(face));
        EXPECT_EQ(heavier.family(), "Source Serif 4") << face.name.toStdString();
        // If the running text resolves to weight 400, headings and strong text must reach at least
        // 550.
        EXPECT_GE(heavier.weight(), body.weight() + 150) << face.name.toStdString();
    }
}

// The ink colours its text by role without moving a line break: a cited paragraph whose
// second line only just fits keeps its words where the layout (and so every click) has them.
TEST_F(SectionPageTest, TheInkBreaksLinesWhereTheLayoutDoes) {
    Faces::registerBundledFonts();
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Gauge");
    page.source.kind = Source::Kind::paste;
    const QString cited = QStringLiteral("A reading is taken from the pressure at the riverbed, which "
                                         "grows with the depth of the water above the sensor.");
    page.blocks.push_back(Block{"b1", Block::Kind::paragraph(),
                                {lumera::Run{cited + " The sensor is cleaned each spring, when the silt is lightest."}},
                                {}, {}, {}});
    // The claim covers only the first sentence, so the ink has to colour one paragraph in separate
    // pieces. Splitting text that way can change its measured width and push a word onto another
    // line.
    page.claims = std::vector<Claim>{Claim{"c1", Claim::Anchor::text("b1", 0, cited.size()), true, {}}};
    auto session = openOnPage(page, 0);
    const auto& layout = session->layout();
    ASSERT_TRUE(layout);
    const LayoutStyle style = readingLayoutStyle();
    for (const SectionLayout::Box& box : layout->boxes) {
        if (!box.text || !box.textFrame) continue;
        const auto measured = SectionLayouter::attributedString(*box.text, style).layouts(box.textFrame->width);
        const auto drawn = SectionInk::boxText(box, style).layouts(box.textFrame->width);
        // Asserted because the loop uses one index for both lists, as the line counts below are
        // for the same reason.
        ASSERT_EQ(measured.size(), drawn.size());
        for (size_t p = 0; p < measured.size(); ++p) {
            ASSERT_EQ(drawn[p]->lineCount(), measured[p]->lineCount());
            // Compares where each line starts, since a word that slips to the next line can leave
            // the number of lines unchanged.
            for (int l = 0; l < measured[p]->lineCount(); ++l)
                EXPECT_EQ(drawn[p]->lineAt(l).textStart(), measured[p]->lineAt(l).textStart()) << l;
        }
    }
}

TEST_F(SectionPageTest, TheLayoutCacheForgetsSectionsFarFromTheReader) {
    const ReadingPlan plan(blocksOf(8), sectionSizes, false);
    ASSERT_EQ(plan.sections.size(), 8u);
    SectionLayouts cache;
    cache.update({474, readingLayoutStyle()});
    for (int section = 0; section < 8; ++section)
        ASSERT_TRUE(cache.layoutNow(section, plan, {}));
    cache.request(6, std::make_shared<const ReadingPlan>(plan), {});
    // Asking for section 6 keeps the layouts within three sections of it: 3 is three away and
    // stays, 2 is four away and goes.
    for (int section = 0; section < 8; ++section)
        EXPECT_EQ(cache.layout(section) != nullptr, section >= 3) << section;

    // Reading on evicts as the session installs each section.
    auto session = openOnPage(blocksOf(8), 0);
    // Ends at section 5, too far from section 0 for its layout to be kept, so going back has to
    // build it again.
    for (int section = 1; section < 6; ++section)
        session->goToSection(section);
    session->goToSection(0);
    EXPECT_EQ(session->layout()->section, 0) << "a forgotten section is laid out again";
}

} // namespace
} // namespace lumera::testing
