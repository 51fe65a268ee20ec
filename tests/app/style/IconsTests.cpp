/*
 * Draws icons by symbol name and inspects the resulting pixels for size, ink and colour, then
 * checks that an unknown name yields empty results.
 */
#include "style/Icons.h"

#include <QFile>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Faintly covered edge pixels count too, since any alpha above zero is ink.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(Icons, EverySymbolOfTheTableDrawsItsIcon) {
    ASSERT_FALSE(Icons::symbols().isEmpty());
    for (const QString& symbol : Icons::symbols()) {
        EXPECT_TRUE(QFile::exists(Icons::iconFile(symbol))) << symbol.toStdString();
        const QPixmap icon = Icons::pixmap(symbol, QColor(0x1C1A16), 16, 2);
        ASSERT_FALSE(icon.isNull()) << symbol.toStdString();
        // A side of 16 at pixel ratio 2 gives 32 real pixels.
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_GT(inkedPixels(icon.toImage()), 20) << symbol.toStdString();
    }
}

TEST(Icons, TheIconTakesTheColourAskedFor) {
    const QImage icon = Icons::pixmap("xmark", QColor(0xE0452A), 24, 1).toImage();
    bool found = false;
    // The cross's strokes run along the diagonal, so one fully opaque pixel there is enough;
    // 0xE0452A has red 224 and green 69, inside both limits.
    for (int i = 0; i < 24 && !found; ++i) {
        const QRgb pixel = icon.pixel(i, i);
        found = qAlpha(pixel) == 255 && qRed(pixel) > 200 && qGreen(pixel) < 100;
    }
    EXPECT_TRUE(found);
}

TEST(Icons, UnknownSymbolsDrawNothing) {
    EXPECT_FALSE(Icons::lucideName("no.such.symbol"));
    EXPECT_TRUE(Icons::iconFile("no.such.symbol").isEmpty());
    EXPECT_TRUE(Icons::pixmap("no.such.symbol", Qt::black, 16, 1).isNull());
}

} // namespace
} // namespace lumera
