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

QImage PanelShadow::image(const QSizeF& size, double corner, double radius, const QColor& color,
                          double ratio) {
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

    // A panel that grows or shrinks gets its shadow at each new size: the corners and edges of
    // a blurred rounded rectangle do not depend on its size, so a small one's are stretched,
    // in each direction it is long enough in (a strip only along its length).
    const double core = 2 * std::ceil(corner + 3 * radius) + 2;
    const auto whole = [](double pixels) { return std::abs(pixels - std::round(pixels)) < 1e-9; };
    const bool wide = size.width() > core && whole((size.width() - core) * ratio);
    const bool tall = size.height() > core && whole((size.height() - core) * ratio);
    QImage shadow;
    if (wide || tall)
        shadow = stretched(PanelShadow::image(QSizeF(wide ? core : size.width(), tall ? core : size.height()),
                                              corner, radius, color, ratio),
                          QSize(int(std::ceil((size.width() + 6 * radius) * ratio)),
                                int(std::ceil((size.height() + 6 * radius) * ratio))));
    else
        shadow = blurredImage(size, corner, radius, color, ratio);
    made.insert(key, shadow);
    return shadow;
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
    for (const PanelShadow& s : shadows) {
        const QImage shadow =
            image(size, corner, s.radius, Palette::color(Palette::shadow, s.opacity), ratio);
        painter.drawImage(QPointF(s.dx - s.reach(), s.dy - s.reach()), shadow);
    }
}

} // namespace lumera
