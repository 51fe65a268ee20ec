/*
 * Checks pictures and embeds on the reading page, from the file or source up to the stage that
 * shows them large. ImageDecode bounds the size, PageImage decodes in the background, and
 * PageEmbed holds a web view until it is covered or its page fails. SectionCard and
 * PageFigureStage meet in the PageMargin, which says which block is open and receives the requests
 * to open and close. Tests that make embeds point FigureRules at a folder that does not exist and
 * set it back at the end, as the rules are shared.
 */
#include "figures/FigureRules.h"
#include "figures/FigureWeb.h"
#include "figures/ImageDecode.h"
#include "figures/PageEmbed.h"
#include "figures/PageFigureStage.h"
#include "figures/PageImage.h"
#include "figures/PageMargin.h"
#include "figures/SectionCard.h"
#include "figures/StageCloseButton.h"
#include "style/Palette.h"

#include "app/figures/FiguresTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

// Holds the block open on the stage, if there is one. Opening is recorded but does not set figure,
// so a test decides for itself when the stage counts as open.
struct StageMargin : PageMargin {
    std::optional<int> figure;
    std::vector<int> opened;
    int closes = 0;
    void tapPage() override {}
    void openPageFigure(int block) override { opened.push_back(block); }
    void closePageFigure() override {
        ++closes;
        figure.reset();
    }
    std::optional<int> pageFigure() const override { return figure; }
    bool largerFillsWindow() const override { return false; }
};

// Writes a plain teal picture whose colour the tests later look for on screen. The file lives in
// the given folder and goes with it, and a second call with the same name overwrites the first.
QString picture(const QTemporaryDir& folder, QSize size, const QString& name = "picture.png") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor("#4C8F86"));
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
}

} // namespace

TEST(ImageDecode, PicturesAreDecodedNoLargerThanDrawnAndUnderThePixelCap) {
    QTemporaryDir folder;
    const QString big = picture(folder, {4000, 3000});
    // Decoded at twice the drawn size, 200 by 150 giving 400 by 300, with the picture's shape
    // kept.
    EXPECT_EQ(ImageDecode::decode(big, {200, 150}).size(), QSize(400, 300));
    // A picture smaller than that is not enlarged. It has a name of its own because the big file
    // is decoded again below.
    EXPECT_EQ(ImageDecode::decode(picture(folder, {100, 50}, "small.png"), {200, 150}).size(), QSize(100, 50));
    // With no drawn size only the cap bounds it.
    const QImage whole = ImageDecode::decode(big);
    // 12 million pixels come through whole, so the cap is not below that.
    EXPECT_EQ(whole.size(), QSize(4000, 3000));
    EXPECT_TRUE(ImageDecode::decode(folder.filePath("missing.png"), {10, 10}).isNull());
    QFile junk(folder.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    // Closing writes out the buffered bytes, so the decoder finds the junk in the file and not an
    // empty one.
    junk.close();
    EXPECT_TRUE(ImageDecode::decode(junk.fileName(), {10, 10}).isNull());
}

TEST(ImageDecode, AHugePictureIsScaledUnderTheCap) {
    // 36 million pixels in a small file: decoded whole it would take 144 MB.
    QTemporaryDir folder;
    // One bit per pixel keeps the test's own copy near 4.5 MB, although the decoder still faces
    // all 36 million pixels.
    QImage wide(QSize(9000, 4000), QImage::Format_Mono);
    wide.fill(0);
    const QString widePath = folder.filePath("wide.png");
    ASSERT_TRUE(wide.save(widePath));
    const QImage capped = ImageDecode::decode(widePath);
    ASSERT_FALSE(capped.isNull());
    EXPECT_LE(qint64(capped.width()) * capped.height(), ImageDecode::pixelCap);
    // Both sides must shrink alike: the shape stays close to 9000 / 4000 = 2.25.
    EXPECT_NEAR(double(capped.width()) / capped.height(), 9000.0 / 4000, 0.01);
}

TEST(PageImage, DecodesOffTheMainThreadAndKeepsTheInsetWhenItCannot) {
    QTemporaryDir folder;
    PageImage shown(picture(folder, {80, 40}), {160, 80}, "A teal field", 24);
    // The result is delivered through the event loop, which has not run since the picture was
    // made.
    EXPECT_FALSE(shown.loaded());
    EXPECT_EQ(shown.accessibleName(), "Image: A teal field");
    // The caption line adds 24 to the height, 80 + 24 = 104. Without a caption, as for the missing
    // picture below, no room is added although 24 is passed there too.
    EXPECT_EQ(shown.sizeHint(), QSize(160, 104));
    shown.resize(shown.sizeHint());
    ASSERT_TRUE(waitFor([&] { return shown.loaded(); }));
    const QImage drawn = rendered(shown);
    // The rectangle holds 140 * 60 = 8400 pixels, so most of it must be teal.
    EXPECT_GT(pixelsNear(drawn, {10, 10, 140, 60}, QColor("#4C8F86"), 10), 7000);
    // The caption sits in the line below the picture.
    EXPECT_GT(pixelsNear(drawn, {0, 80, 160, 24}, Palette::color(Palette::secondary), 90), 10);

    PageImage missing(folder.filePath("gone.png"), {100, 50}, "", 24);
    EXPECT_EQ(missing.accessibleName(), "Image");
    EXPECT_EQ(missing.sizeHint(), QSize(100, 50));
    missing.resize(missing.sizeHint());
    // loaded() also turns true when decoding fails, so this wait ends for a missing file too. The
    // inset then fills nearly all of the 100 * 50 = 5000 pixels.
    ASSERT_TRUE(waitFor([&] { return missing.loaded(); }));
    EXPECT_GT(pixelsNear(rendered(missing), {0, 0, 100, 50}, Palette::color(Palette::inset), 4), 4900);
}

TEST(PageEmbed, CoveredMakesNoWebViewAndAFailedPageShowsItsSource) {
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    // The last argument covers the embed from the start, so no web view is made, yet its name
    // still tells a screen reader what it is.
    PageEmbed covered(Block::Embed::math, "x^2", 80, true);
    EXPECT_FALSE(covered.figure());
    EXPECT_EQ(covered.accessibleName(), "Math: x^2");
    EXPECT_EQ(PageEmbed::kindName(Block::Embed::mermaid), "Diagram");
    EXPECT_EQ(PageEmbed::kindName(Block::Embed::html), "Figure");

    PageEmbed failing(Block::Embed::mermaid, "graph TD\nA-->B", 60, false);
    EXPECT_TRUE(failing.figure());
    ASSERT_TRUE(waitFor([&] { return failing.hasFailed(); }));
    // Waited for separately, as the web view may outlast the moment the failure is noted.
    EXPECT_TRUE(waitFor([&] { return !failing.figure(); }));
    failing.resize(300, 60);
    const QImage image = rendered(failing);
    EXPECT_GT(pixelsNear(image, {0, 0, 120, 16}, Palette::color(Palette::secondary), 90), 10);
    // It keeps its source for its life, covered or not.
    failing.setCovered(true);
    failing.setCovered(false);
    EXPECT_FALSE(failing.figure());
    EXPECT_TRUE(failing.hasFailed());
    FigureRules::reset();
}

TEST(PageFigureStage, TitlesByBlockAndAnOutOfRangeStageStillCloses) {
    auto session = sessionWith({blockOf("b1", Block::Kind::image("A chart"), ""),
                                blockOf("b2", Block::Kind::image(""), ""),
                                blockOf("b3", Block::Kind::paragraph(), "Words."),
                                blockOf("b4", Block::Kind::embed(Block::Embed::math), "x^2")});
    StageMargin margin;
    // A picture without a description is called "Image" and an embed goes by its kind. A paragraph
    // and indexes outside the document have no title, and block 3 alone gets a web figure.
    const std::vector<std::pair<int, QString>> cases{
        {0, "A chart"}, {1, "Image"}, {2, ""}, {3, "Math"}, {-1, ""}, {9, ""}};
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    for (const auto& [block, title] : cases) {
        PageFigureStage stage(*session, block, &margin);
        EXPECT_EQ(stage.title(), title) << block;
        EXPECT_EQ(bool(stage.figure()), block == 3) << block;
    }
    FigureRules::reset();
    PageFigureStage stage(*session, 9, &margin);
    stage.resize(600, 400);
    rendered(stage);
    // The sides take 24 each, 600 - 48 = 552, and the top takes 52 and the bottom 20, 400 - 72 =
    // 328.
    EXPECT_EQ(stage.area(), QRect(24, 52, 552, 328));
    // Nothing open: the close button changes nothing.
    QTest::mouseClick(stage.closeButton(), Qt::LeftButton);
    EXPECT_EQ(margin.closes, 0);
    // Block 9 does not exist, but the margin says it is open, and that is what the close button
    // goes by.
    margin.figure = 9;
    QTest::mouseClick(stage.closeButton(), Qt::LeftButton);
    EXPECT_EQ(margin.closes, 1);
    EXPECT_FALSE(margin.figure);
    EXPECT_EQ(stage.closeButton()->accessibleName(), "Close figure");
    // QRect::right() is the last pixel inside, one less than the edge, hence the extra 1.
    EXPECT_EQ(stage.closeButton()->geometry().right(), 600 - 24 - 1);
}

TEST(SectionCard, FiguresOpenOnTheStageAndEmbedsAreCoveredWhileItIsOpen) {
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    auto session = sessionWith({blockOf("b1", Block::Kind::embed(Block::Embed::math), "x^2")});
    StageMargin margin;
    SectionLayout::Box box;
    box.block = 0;
    box.kind = SectionLayout::Box::Kind::embed(Block::Embed::math);
    box.frame = {0, 0, 300, 90};
    // The media is 80 high in a frame of 90; the embed is expected to take the frame's full
    // height.
    box.media = LayoutRect{0, 0, 300, 80};
    box.tokens = {0, 1};
    SectionCard card(*session, box, 0, LayoutStyle{}, &margin);
    card.setGeometry(SectionCard::placement(box.frame.toRectF()).toRect());
    rendered(card);
    auto* embed = qobject_cast<PageEmbed*>(card.content());
    ASSERT_TRUE(embed);
    EXPECT_FALSE(embed->isCovered());
    const auto buttons = card.findChildren<Pressable*>();
    ASSERT_EQ(buttons.size(), 1);
    // The figure starts at the text column and stops short of its button, which keeps the
    // card's top right corner: the button never lies over what the figure draws.
    EXPECT_EQ(embed->geometry().topLeft(), QPoint(16, 0));
    EXPECT_EQ(embed->height(), 90);
    // The card is 16 wider than its box, so the corner is measured from the card's own width.
    EXPECT_EQ(buttons[0]->geometry().topRight(), QPoint(card.width() - 1, 0));
    EXPECT_FALSE(embed->geometry().intersects(buttons[0]->geometry()));
    EXPECT_GE(embed->width(), 300 - buttons[0]->width() - int(SectionCard::fullSizeGap));
    EXPECT_EQ(buttons[0]->accessibleName(), "Full size");
    EXPECT_EQ(buttons[0]->toolTip(), "Full size (F)");
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(margin.opened, std::vector<int>{0});
    // The click above was merely recorded, so the open figure is set by hand and the card is told
    // to look again. It must cover the embed it has and not make a new one.
    margin.figure = 0;
    card.refresh();
    EXPECT_EQ(card.content(), embed);
    EXPECT_TRUE(embed->isCovered());
    FigureRules::reset();
}
