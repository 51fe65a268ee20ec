// The application's text button: its sizes, its colours in both appearances and the way it
// sinks while pressed.

#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/ReaderButton.h"
#include "style/TextStyle.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Kind = ReaderButton::Kind;
using Size = ReaderButton::Size;

TEST(ReaderButtonTests, ARegularButtonSpansItsPaneAndASmallOneHugsItsLabel) {
    QWidget pane;
    auto* row = new QHBoxLayout(&pane);
    // Without margins the whole 900 points go to the two buttons and the gap between them, which
    // the last check counts on.
    row->setContentsMargins(0, 0, 0, 0);
    auto* regular = new ReaderButton(QStringLiteral("Read again"), Kind::primary, Size::regular, &pane);
    auto* small = new ReaderButton(QStringLiteral("Back"), Kind::ghost, Size::small, &pane);
    row->addWidget(regular);
    row->addWidget(small);
    pane.resize(900, 60);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(regular->height(), 44);
    EXPECT_EQ(small->height(), 38);
    const double label = ReaderButton::labelStyle(Size::small).width(QStringLiteral("Back"));
    // The tolerance of one covers a label width that is not a whole number, while widget widths
    // are.
    EXPECT_NEAR(small->width(), label + 36, 1.0) << "18 points either side";
    // The 40 is slack for the gap in the row: with a small button 70 wide, the regular one must be
    // wider than 900 - 70 - 40 = 790.
    EXPECT_GT(regular->width(), 900 - small->width() - 40) << "the regular button takes the rest of the row";
}

TEST(ReaderButtonTests, ALongLabelStaysOnOneLineAtItsWholeWidth) {
    const QString words = QStringLiteral("Send anyway, the whole of it, every word and every line");
    ReaderButton button(words, Kind::ghost, Size::small);
    EXPECT_GE(button.sizeHint().width(), ReaderButton::labelStyle(Size::small).width(words));
    EXPECT_EQ(button.sizeHint().height(), 38);
}

TEST(ReaderButtonTests, PressingSinksToNinetySevenHundredthsAndReleasingComesBack) {
    ReaderButton button(QStringLiteral("Done"), Kind::primary, Size::regular);
    button.resize(200, 44);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_EQ(button.scale(), 1) << "animated, not at once";
    // 0.28 s of the quick curve; a busy machine may take a little longer to the last frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.scale() == ReaderButton::pressedScale; }, 2000))
        << button.scale();
    // The wait above compares exactly, so the sinking must end on pressedScale itself and not
    // merely near it; the release then starts from a fully sunk button.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_LT(button.scale(), 1) << "and back, animated";
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.scale() == 1; }, 2000)) << button.scale();
}

// A screen that moves on when its button is pressed deletes the button inside its click.
TEST(ReaderButtonTests, AButtonItsClickDeletesIsLeftAlone) {
    // Made with new and without a parent, because the click's handler is what deletes it.
    auto* button = new ReaderButton(QStringLiteral("Continue"), Kind::primary, Size::small);
    button->resize(120, 38);
    button->show();
    bool clicked = false;
    QObject::connect(button, &ReaderButton::clicked, [&] {
        clicked = true;
        delete button;
    });
    // From here on the pointer dangles, so the checks look at the local flag and not at the
    // button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(60, 19));
    EXPECT_TRUE(clicked);
    // Waits past the 0.28 s of the press animation, so that a frame still aimed at the deleted
    // button would come while the test is running.
    QTest::qWait(400);
}

TEST(ReaderButtonTests, APrimaryButtonIsAStrongInkFillInEitherAppearance) {
    ReaderButton button(QStringLiteral("Done"), Kind::primary, Size::regular);
    button.resize(200, 44);
    for (const auto& [theme, fill] : {std::pair{"light", QColor(0x1C1A16)}, std::pair{"dark", QColor(0xE9E4DA)}}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(theme));
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        button.render(&image);
        // QColor::rgb() reports full alpha on both sides, so this compares the ink alone and not
        // how opaque the pixel is.
        EXPECT_EQ(image.pixelColor(10, 22).rgb(), fill.rgb()) << theme;
    }
    // The appearance is shared by the whole process; the tests that follow expect to start in
    // light.
    AppearanceState::shared().setTheme(QStringLiteral("light"));
}

// The outline's colour where the pen runs along the button's top edge, in the middle.
QColor ghostOutline(Size size, bool moreContrast) {
    // Contrast is set before the button is made and put back once it is rendered. The image
    // already holds the drawing by then, so the pixel read last still shows the contrast asked
    // for.
    AppearanceState::shared().setContrast(moreContrast);
    ReaderButton button(QStringLiteral("Back"), Kind::ghost, size);
    button.resize(200, int(ReaderButton::metrics(size).height));
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined bytes; after the fill, what is not transparent was painted by
    // the render.
    image.fill(Qt::transparent);
    button.render(&image);
    AppearanceState::shared().setContrast(false);
    return image.pixelColor(100, 0);
}

TEST(ReaderButtonTests, GhostOutlinesTurnToTheSecondaryInkUnderMoreContrast) {
    for (const auto& [theme, dark] : {std::pair{"light", false}, std::pair{"dark", true}}) {
        AppearanceState::shared().setTheme(QString::fromLatin1(theme));
        const Appearance appearance = dark ? Appearance::dark : Appearance::light;
        const QRgb muted = Palette::color(Palette::muted, appearance).rgb();
        // This check gives the next one its meaning: an outline drawn in the muted ink at either
        // contrast would pass that one alone.
        EXPECT_NE(ghostOutline(Size::small, false).rgb(), muted) << theme;
        EXPECT_EQ(ghostOutline(Size::small, true).rgb(), muted) << theme << ": the 1 pt outline of a small one";
        // The regular outline is 1.5 pt: its first row of pixels is the full colour.
        EXPECT_NE(ghostOutline(Size::regular, false).rgb(), muted) << theme;
        EXPECT_EQ(ghostOutline(Size::regular, true).rgb(), muted) << theme;
    }
    AppearanceState::shared().setTheme(QStringLiteral("light"));
}

} // namespace
} // namespace lumera
