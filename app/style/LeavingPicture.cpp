#include "style/LeavingPicture.h"

#include "style/Appearance.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace lumera {

QRect LeavingPicture::paintedArea(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.rect();
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int top = pixels.height(), bottom = -1, left = pixels.width(), right = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int first = 0;
        while (first < pixels.width() && qAlpha(line[first]) == 0) ++first;
        if (first == pixels.width()) continue;
        int last = pixels.width() - 1;
        while (qAlpha(line[last]) == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

LeavingPicture::LeavingPicture(QPixmap picture, QRect painted, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), painted_(painted) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

LeavingPicture* LeavingPicture::fadeOut(QWidget& leaving, const Animation& animation) {
    QWidget* parent = leaving.parentWidget();
    if (!parent || AppearanceState::shared().reduceMotion()) return nullptr;
    // Only what the view painted is kept: a page of a few lines over the desk is mostly clear,
    // and the whole page's pixels would be held while it fades, beside the view coming in.
    const QPixmap whole = leaving.grab();
    const qreal ratio = whole.devicePixelRatio();
    const QRect painted = paintedArea(whole.toImage());
    if (painted.isEmpty()) return nullptr;
    const QRect area = QRectF(QPointF(painted.topLeft()) / ratio, QSizeF(painted.size()) / ratio)
                           .toAlignedRect() & leaving.rect();
    const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio)
                             .toAlignedRect() & whole.rect();
    // A page painted over most of it keeps the picture whole and draws only its painted part:
    // a copy would stand beside the whole for a moment, twice a full page's pixels at once.
    const bool mostlyPainted =
        2 * qint64(pixels.width()) * pixels.height() >= qint64(whole.width()) * whole.height();
    QPixmap kept = mostlyPainted ? whole : whole.copy(pixels);
    kept.setDevicePixelRatio(ratio);
    const QRect drawn = mostlyPainted ? pixels : kept.rect();
    auto* picture = new LeavingPicture(std::move(kept), drawn, parent);
    picture->setGeometry(area.translated(leaving.pos()));
    picture->show();
    QPointer<LeavingPicture> target(picture);
    Motion::play(
        picture, animation,
        [target](double progress) {
            if (!target) return;
            target->opacity_ = 1 - progress;
            target->update();
            if (progress >= 1) target->deleteLater();
        },
        true);
    return picture;
}

void LeavingPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(QRectF(rect()), picture_, QRectF(painted_));
}

} // namespace lumera
