#include "style/ComposedEffect.h"

#include "style/RowBands.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace lumera {

int EffectLook::blurStep(double blur) {
    return int(std::lround(std::max(0.0, blur) * 4));
}

void ComposedEffect::setLook(const EffectLook& look) {
    if (look == shown) return;
    // A pictured look keeps the farthest reach it has had until it ends, and an entrance the
    // reach of its far end: a blur sharpening or a move step by step would change it at each
    // step, and each change draws the widget's whole parent again, where the widget's own
    // update draws only as far as the look reaches.
    Reach now{EffectLook::blurStep(std::max(look.blur, look.farBlur)), std::max({0.0, look.dy, look.farDy}),
              std::min({0.0, look.dy, look.farDy})};
    if (look.pictured && shown.pictured)
        now = {std::max(now.step, reach.step), std::max(now.down, reach.down), std::min(now.up, reach.up)};
    const bool reaches = now != reach || look.shadows != shown.shadows;
    // From one step of a pictured look to the next only its painted part changes, spread by
    // the blur and moved: a pane coming in over a page of mostly empty room drew the whole
    // room at every step.
    const bool painted = look.pictured && shown.pictured && !picture.isNull() && drawn && !reaches &&
                         look.scale == 1 && shown.scale == 1 && !look.mask && !shown.mask &&
                         look.shadows.empty() && shown.shadows.empty();
    reach = now;
    shown = look;
    if (!shown.pictured) {
        picture = {};
        pictureStep = -1;
        pictureBlurred = {};
        picturePainted = {};
    }
    if (reaches) updateBoundingRect();
    if (!painted) return update();
    // Each part on its own: the widget widens each by the effect's reach.
    for (const QRect& part : picturePainted)
        drawn->update(part);
}

QRegion ComposedEffect::paintedTiles(const QPixmap& picture, QPoint at, int tile) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = picture.devicePixelRatio();
    QRegion painted;
    for (int top = 0; top < image.height(); top += tile) {
        const int bottom = std::min(image.height(), top + tile);
        for (int left = 0; left < image.width(); left += tile) {
            const int right = std::min(image.width(), left + tile);
            bool any = false;
            for (int y = top; y < bottom && !any; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = left; x < right; ++x)
                    if (qAlpha(line[x]) != 0) {
                        any = true;
                        break;
                    }
            }
            if (!any) continue;
            // Widened by a pixel: the tile's edge in points may fall inside a pixel.
            const QRectF points(QPointF(left, top) / ratio, QSizeF(right - left, bottom - top) / ratio);
            painted += points.toAlignedRect().adjusted(-1, -1, 1, 1).translated(at);
        }
    }
    return painted;
}

QPixmap ComposedEffect::shrunkToBlur(QPixmap picture, double radius) {
    if (picture.isNull() || radius < 0.5) return picture;
    const double factor = 1.0 / (1 + radius / 2);
    const QSize full = picture.size();
    const QSize small(std::max(1, int(full.width() * factor)), std::max(1, int(full.height() * factor)));
    return picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect ComposedEffect::placeInBorder(QSize picture, double radius, int border) {
    const double factor = 1.0 / (1 + radius / 2);
    const int inset = int(std::ceil(border * factor));
    return QRect(inset, inset, std::max(1, int(picture.width() * factor)),
                 std::max(1, int(picture.height() * factor)));
}

// Shrunk first and bordered after, at the small size: a bordered copy at the full size would
// be one more page-sized picture beside the widget's own. The shrunk picture goes in whole, at
// a whole pixel, so that its pixels are the softened picture's.
QPixmap ComposedEffect::shrunkWithBorder(QPixmap picture, double radius, int border) {
    const QRect place = placeInBorder(picture.size(), radius, border);
    QPixmap small(place.size() + QSize(2 * place.x(), 2 * place.y()));
    small.fill(Qt::transparent);
    const QPixmap shrunk = shrunkToBlur(std::move(picture), radius);
    {
        QPainter painter(&small);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(place, shrunk, shrunk.rect());
    }
    return small;
}

QPixmap ComposedEffect::softened(QPixmap picture, double radius) {
    if (picture.isNull() || radius < 0.5) return picture;
    const QSize full = picture.size();
    const qreal ratio = picture.devicePixelRatio();
    // Gone before the full-size one is made.
    const QPixmap shrunk = shrunkToBlur(std::exchange(picture, QPixmap()), radius);
    QPixmap soft = shrunk.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    soft.setDevicePixelRatio(ratio);
    return soft;
}

QRectF ComposedEffect::boundingRectFor(const QRectF& rect) const {
    QRectF bounds = rect;
    for (const PanelShadow& s : shown.shadows)
        bounds |= rect.adjusted(s.dx - s.reach(), s.dy - s.reach(), s.dx + s.reach(), s.dy + s.reach());
    // Room for the blur to spread and for the move.
    const double spread = 2 * reach.step / 4.0;
    bounds.adjust(-spread, -spread, spread, spread);
    bounds.setBottom(bounds.bottom() + reach.down);
    bounds.setTop(bounds.top() + reach.up);
    return bounds;
}

void ComposedEffect::draw(QPainter* painter) {
    if (shown.opacity <= 0) return;
    if (shown.inPlace() && !shown.pictured) {
        drawInPlace(painter);
        return;
    }
    QPoint offset;
    QPixmap from = source(&offset, painter->worldTransform());
    if (from.isNull()) return;
    const double ratio = from.devicePixelRatio();
    const QSizeF size = QSizeF(from.size()) / ratio;
    QRectF area;
    const QPixmap drawn = blurred(std::move(from), &area);

    painter->save();
    // A picture taken once is placed in the widget's own coordinates, so that it moves with it.
    if (!shown.pictured) painter->setWorldTransform(QTransform());
    QTransform place;
    place.translate(offset.x() + size.width() / 2, offset.y() + shown.dy);
    place.scale(shown.scale, shown.scale);
    place.translate(-size.width() / 2, 0);
    painter->setTransform(place, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * shown.opacity);
    PanelShadow::draw(*painter, shown.shadows, size, shown.corner, ratio);
    // Faded or stretched, a pane's picture is a fill the raster engine would share out.
    RowBands::draw(*painter, area, [&] { painter->drawPixmap(area, drawn, QRectF(drawn.rect())); });
    painter->restore();
}

// In place the shadows go under the widget and the widget draws itself, clipped to what
// changed, instead of the whole of it being pictured first for every change inside it.
void ComposedEffect::drawInPlace(QPainter* painter) {
    if (!shown.shadows.empty()) {
        const QRect bounds = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
        if (bounds.isEmpty()) return;
        const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->translate(bounds.topLeft());
        PanelShadow::draw(*painter, shown.shadows, QSizeF(bounds.size()) / ratio, shown.corner, ratio);
        painter->restore();
    }
    drawSource(painter);
}

QPixmap ComposedEffect::source(QPoint* offset, const QTransform& world) {
    if (shown.pictured && !picture.isNull()) {
        *offset = pictureAt;
        return picture;
    }
    const Qt::CoordinateSystem system = shown.pictured ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
    QPixmap taken = sourcePixmap(system, offset, NoPad);
    if (taken.isNull()) return taken;
    if (shown.mask) {
        QPainter masking(&taken);
        QBrush brush = *shown.mask;
        const QTransform toPicture = QTransform::fromTranslate(-offset->x(), -offset->y());
        brush.setTransform(brush.transform() *
                           (system == Qt::DeviceCoordinates ? world * toPicture : toPicture));
        masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masking.fillRect(QRectF(QPointF(0, 0), QSizeF(taken.size()) / taken.devicePixelRatio()), brush);
    }
    if (shown.pictured) {
        picture = taken;
        pictureAt = *offset;
        pictureStep = -1;
        picturePainted = paintedTiles(taken, *offset);
    }
    return taken;
}

// The blur spreads into a clear border twice its radius wide, so it is drawn that much up and
// left of where the picture goes. An entering page is blurred anew each frame: drawn
// stretched from its small size, no page-sized picture of the blur is made for it.
QPixmap ComposedEffect::blurred(QPixmap from, QRectF* area) {
    const int step = EffectLook::blurStep(shown.blur);
    const double ratio = from.devicePixelRatio();
    const double radius = step / 4.0 * ratio;
    if (radius < 0.5) {
        *area = QRectF(QPointF(0, 0), QSizeF(from.size()) / ratio);
        return from;
    }
    const int pad = int(std::ceil(2 * radius));
    // The small picture's place stretches back over the widget's own size, its border around.
    const QRect place = placeInBorder(from.size(), radius, pad);
    const QSizeF size = QSizeF(from.size()) / ratio;
    const double sx = size.width() / place.width(), sy = size.height() / place.height();
    *area = QRectF(-place.x() * sx, -place.y() * sy, (place.width() + 2 * place.x()) * sx,
                   (place.height() + 2 * place.y()) * sy);
    if (shown.pictured && step == pictureStep) return pictureBlurred;
    QPixmap soft = shrunkWithBorder(std::move(from), radius, pad);
    if (shown.pictured) {
        pictureStep = step;
        pictureBlurred = soft;
    }
    return soft;
}

} // namespace lumera
