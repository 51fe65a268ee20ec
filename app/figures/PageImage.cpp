/*
 * Starts decoding an image file on construction and paints it with its caption, filling the box
 * with a plain colour while there is no picture. The decode callback stores the picture, repaints
 * and signals; drawFitted does the scaling and also serves the figure stage.
 */
#include "figures/PageImage.h"

#include "figures/ImageDecode.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <cmath>

namespace lumera {

PageImage::PageImage(QString path, QSizeF size, QString alt, double captionHeight, QWidget* parent)
    : QWidget(parent), path(std::move(path)), drawn(size), alt(std::move(alt)),
      captionHeight(std::max(0.0, captionHeight)) {
    // Reads the member, because the parameter of the same name has been moved from.
    setAccessibleName(spokenLabel(this->alt));
    ImageDecode::decodeLater(this, this->path, drawn, [this](QImage image) {
        picture = std::move(image);
        // Set without looking at the image, so loaded() means that decoding has ended, not that it
        // gave a picture.
        done = true;
        update();
        emit decoded();
    });
}

QString PageImage::spokenLabel(const QString& alt) {
    return alt.isEmpty() ? QStringLiteral("Image") : QStringLiteral("Image: ") + alt;
}

QSize PageImage::sizeHint() const {
    return {int(std::ceil(drawn.width())),
            int(std::ceil(drawn.height() + (alt.isEmpty() ? 0 : captionHeight)))};
}

void drawFitted(QPainter& painter, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty()) return;
    // A 400 by 200 picture in a 100 by 100 box becomes 100 by 50, starting 25 down. Pictures
    // smaller than the box are enlarged.
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void PageImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Narrower than laid out (room kept for a button beside it): the picture shrinks to fit.
    const QRectF box(0, 0, std::min(drawn.width(), double(width())), drawn.height());
    if (picture.isNull()) painter.fillRect(box, Palette::color(Palette::inset));
    else drawFitted(painter, picture, box);
    if (alt.isEmpty()) return;
    const QRectF caption(0, box.bottom(), width(), captionHeight);
    TextStyle::label().draw(painter, caption, alt, Palette::color(Palette::secondary));
}

} // namespace lumera
