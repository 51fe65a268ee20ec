#include "style/PanelShadow.h"

#include "style/Palette.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Three box blurs of the alpha channel come close to a Gaussian.
void boxBlur(QImage& image, int radius) {
    if (radius < 1) return;
    const int w = image.width(), h = image.height();
    // One detach, then plain pointers: asking the image for a line per pixel costs more
    // than the blur itself.
    QRgb* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<int> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        const qsizetype step = horizontal ? 1 : stride;
        for (int o = 0; o < outer; ++o) {
            QRgb* const start = horizontal ? pixels + qsizetype(o) * stride : pixels + o;
            for (int i = 0; i < inner; ++i)
                line[size_t(i)] = qAlpha(start[i * step]);
            int sum = 0;
            const int span = 2 * radius + 1;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < inner) ? line[size_t(i)] : 0;
            for (int i = 0; i < inner; ++i) {
                QRgb& c = start[i * step];
                c = qRgba(qRed(c), qGreen(c), qBlue(c), sum / span);
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0) sum -= line[size_t(out)];
                if (in < inner) sum += line[size_t(in)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

// The small image's middle row and column repeated until it is `pixels` big.
QImage stretched(const QImage& small, const QSize& pixels) {
    QImage image(pixels, small.format());
    const int middleX = small.width() / 2, middleY = small.height() / 2;
    const int extraX = pixels.width() - small.width(), extraY = pixels.height() - small.height();
    for (int y = 0; y < pixels.height(); ++y) {
        const int from = y <= middleY ? y : std::max(middleY, y - extraY);
        const auto* in = reinterpret_cast<const QRgb*>(small.constScanLine(from));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy(in, in + middleX, out);
        std::fill(out + middleX, out + middleX + extraX + 1, in[middleX]);
        std::copy(in + middleX + 1, in + small.width(), out + middleX + extraX + 1);
    }
    image.setDevicePixelRatio(small.devicePixelRatio());
    return image;
}

} // namespace

namespace {

// What a shadow of `size` is blurred at: the corners and edges of a blurred rounded rectangle
// do not depend on its size, so a small one's are stretched, in each direction the panel is
// long enough in (a strip only along its length).
QSizeF blurredSize(const QSizeF& size, double corner, double radius, double ratio) {
    const double core = 2 * std::ceil(corner + 3 * radius) + 2;
    const auto whole = [](double pixels) { return std::abs(pixels - std::round(pixels)) < 1e-9; };
    const bool wide = size.width() > core && whole((size.width() - core) * ratio);
    const bool tall = size.height() > core && whole((size.height() - core) * ratio);
    return {wide ? core : size.width(), tall ? core : size.height()};
}

QSize pixelsOf(const QSizeF& size, double radius, double ratio) {
    return {int(std::ceil((size.width() + 6 * radius) * ratio)), int(std::ceil((size.height() + 6 * radius) * ratio))};
}

// The blurred small shadow, kept: a panel that grows or shrinks draws from the same one.
QImage blurredCore(const QSizeF& size, double corner, double radius, const QColor& color, double ratio) {
    static QHash<QString, QImage> made;
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(corner)
                            .arg(radius)
                            .arg(color.name(QColor::HexArgb))
                            .arg(ratio);
    if (const auto found = made.constFind(key); found != made.constEnd()) return *found;
    if (made.size() > 64) made.clear();
    QImage shadow = PanelShadow::blurredImage(size, corner, radius, color, ratio);
    made.insert(key, shadow);
    return shadow;
}

// The pieces of `small` drawn to fill `pixels` at `at`, its middle row and column repeated as
// `stretched` repeats them: the stretched image itself, a panel's size of pixels, is never made.
void drawStretched(QPainter& painter, QPointF at, const QImage& small, QSize pixels) {
    const double ratio = small.devicePixelRatio();
    const int middleX = small.width() / 2, middleY = small.height() / 2;
    const int extraX = pixels.width() - small.width(), extraY = pixels.height() - small.height();
    // Source and target spans in pixels: before the middle, the middle stretched, after it.
    const int fromX[] = {0, middleX, middleX + 1, small.width()};
    const int toX[] = {0, middleX, middleX + extraX + 1, pixels.width()};
    const int fromY[] = {0, middleY, middleY + 1, small.height()};
    const int toY[] = {0, middleY, middleY + extraY + 1, pixels.height()};
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRect source(fromX[column], fromY[row], fromX[column + 1] - fromX[column],
                               fromY[row + 1] - fromY[row]);
            const QRectF target(at.x() + toX[column] / ratio, at.y() + toY[row] / ratio,
                                (toX[column + 1] - toX[column]) / ratio, (toY[row + 1] - toY[row]) / ratio);
            if (!source.isEmpty() && !target.isEmpty()) painter.drawImage(target, small, source);
        }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace

QImage PanelShadow::image(const QSizeF& size, double corner, double radius, const QColor& color,
                          double ratio) {
    const QSizeF blurred = blurredSize(size, corner, radius, ratio);
    const QImage small = blurredCore(blurred, corner, radius, color, ratio);
    if (blurred == size) return small;
    return stretched(small, pixelsOf(size, radius, ratio));
}

void PanelShadow::paint(QPainter& painter, QPointF at, const QSizeF& size, double corner, double radius,
                        const QColor& color, double ratio) {
    const QSizeF blurred = blurredSize(size, corner, radius, ratio);
    const QImage small = blurredCore(blurred, corner, radius, color, ratio);
    if (blurred == size)
        painter.drawImage(at, small);
    else
        drawStretched(painter, at, small, pixelsOf(size, radius, ratio));
}

QImage PanelShadow::blurredImage(const QSizeF& size, double corner, double radius,
                                 const QColor& color, double ratio) {
    const double pad = 3 * radius;
    // Unpremultiplied, so the blur works on alpha alone with the colour kept.
    QImage image(QSize(int(std::ceil((size.width() + 2 * pad) * ratio)),
                       int(std::ceil((size.height() + 2 * pad) * ratio))),
                 QImage::Format_ARGB32);
    image.fill(QColor(color.red(), color.green(), color.blue(), 0));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(QPointF(pad, pad), size), corner, corner);
    }
    boxBlur(image, int(std::lround(radius * ratio / 2)));
    image.setDevicePixelRatio(ratio);
    return image;
}

void PanelShadow::draw(QPainter& painter, const std::vector<PanelShadow>& shadows,
                       const QSizeF& size, double corner, double ratio) {
    for (const PanelShadow& s : shadows)
        paint(painter, QPointF(s.dx - s.reach(), s.dy - s.reach()), size, corner, s.radius,
              Palette::color(Palette::shadow, s.opacity), ratio);
}

} // namespace lumera
