/*
 * A strip's movement runs through one presence value on its WidgetEffect. Entering takes it from 0
 * up to 1, and leaving takes it from where it stands down to 0 and then hides the widget. Painting
 * is separate: it copies a stored image, which is drawn again when size, pixel ratio or colours
 * differ from its key.
 */
#include "style/FloatingStrip.h"

#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"
#include "style/WidgetEffect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace lumera {

FloatingStrip::FloatingStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(sideMargin, endMargin, sideMargin, endMargin);
    WidgetEffect& effect = WidgetEffect::of(this);
    effect.setShadows({{0.12, 14, 0, 6}}, corner);
    effect.setEntrance({0, 4});
}

void FloatingStrip::arrive() {
    show();
    WidgetEffect::of(this).setPresence(0);
    QPointer<FloatingStrip> self(this);
    Motion::play(this, Motion::quick, [self](double p) {
        if (self) WidgetEffect::of(self.data()).setPresence(p);
    });
}

void FloatingStrip::leave(std::function<void()> gone) {
    QPointer<FloatingStrip> self(this);
    // Leaving starts from the presence reached so far, so a strip still entering does not jump:
    // from 0.6, p = 0.5 gives 0.3.
    const double from = WidgetEffect::of(this).presence();
    auto* running = Motion::play(this, Motion::quick, [self, from, gone](double p) {
        if (!self) return;
        WidgetEffect::of(self.data()).setPresence(from * (1 - p));
        if (p >= 1) {
            self->hide();
            // Runs after the strip is hidden, and not at all if the strip is destroyed before the
            // movement ends.
            if (gone) gone();
        }
    });
    (void)running;
}

namespace {

QColor panelFill() {
    return Palette::color(Palette::surface);
}

QColor panelBorder() {
    return Palette::color(Palette::edge, 0.12);
}

} // namespace

QImage FloatingStrip::panelImage(QSize size, qreal ratio) {
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(QPointF(0, 0), QSizeF(size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelFill());
    painter.drawRoundedRect(panel, corner, corner);
    // The border stroked inside the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(panelBorder(), 0.5));
    // A 0.5 pen straddles its path, so the 0.25 inset keeps the stroke within the panel, and
    // radius 11.75 follows the same curve.
    painter.drawRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), corner - 0.25, corner - 0.25);
    return image;
}

void FloatingStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PanelKey key{size(), painter.device()->devicePixelRatioF(), panelFill().rgba(), panelBorder().rgba()};
    // A fresh key has ratio 0, so the first paint always draws the image.
    if (key != panelKey) {
        panel = panelImage(key.size, key.ratio);
        panelKey = key;
    }
    painter.drawImage(QPointF(0, 0), panel);
}

} // namespace lumera
