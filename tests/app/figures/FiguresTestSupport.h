#pragma once

#include "Model/Document.h"
#include "app/reader/ReaderTestSupport.h"
#include "reader/ReaderSession.h"
#include "style/Faces.h"
#include "style/Palette.h"

#include <QImage>
#include <gtest/gtest.h>
#include <QWidget>
#include <memory>

namespace lumera::testing {

inline Block blockOf(const QString& id, Block::Kind kind, const QString& text) {
    return Block{id, std::move(kind), {Run{text}}, {}, {}, {}};
}

inline std::unique_ptr<ReaderSession> sessionWith(std::vector<Block> blocks,
                                                  std::optional<std::vector<Claim>> claims = {}) {
    Document made = document(std::move(blocks));
    made.claims = std::move(claims);
    return std::make_unique<ReaderSession>(LibraryEntry{made, 0, std::nullopt, std::nullopt}, 300);
}

// The widget shown (resizes reach hidden widgets only when they show) and drawn at its size
// on the page colour, at one pixel per point.
inline QImage rendered(QWidget& widget) {
    Faces::registerBundledFonts();
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QImage image(widget.size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    image.fill(Palette::color(Palette::page));
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    // LUMERA_FIGURE_SHOTS=folder keeps every drawing, to look at the views by eye.
    if (const QString folder = qEnvironmentVariable("LUMERA_FIGURE_SHOTS"); !folder.isEmpty()) {
        static int shot = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        image.save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(test ? test->name() : "view").arg(++shot));
    }
    return image;
}

// A palette colour at an opacity over the page.
inline QColor overPage(Palette::Member member, double opacity) {
    const QColor page = Palette::color(Palette::page), c = Palette::color(member);
    auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(c.red(), page.red()), mix(c.green(), page.green()), mix(c.blue(), page.blue()));
}

// Pixels of `image` inside `rect` whose colour is near `color`.
inline int pixelsNear(const QImage& image, const QRect& rect, const QColor& color, int tolerance = 40) {
    int found = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <= tolerance)
                ++found;
        }
    return found;
}

// Pixels inside `rect` that are not the page colour.
inline int inkIn(const QImage& image, const QRect& rect) {
    const QColor page = Palette::color(Palette::page);
    int found = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - page.red()) + std::abs(c.green() - page.green()) +
                    std::abs(c.blue() - page.blue()) > 12)
                ++found;
        }
    return found;
}

} // namespace lumera::testing
