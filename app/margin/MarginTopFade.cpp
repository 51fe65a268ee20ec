#include "margin/MarginTopFade.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace lumera {

MarginTopFade::MarginTopFade(QWidget* notes, int height, QWidget* parent) : QWidget(parent), notes_(notes) {
    setObjectName(QStringLiteral("MarginTopFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(height);
}

void MarginTopFade::setOpacity(double opacity) {
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

void MarginTopFade::paintEvent(QPaintEvent*) {
    if (!notes_ || !notes_->isVisible() || width() <= 0 || opacity_ <= 0)
        return;
    // Where the strip lies in the notes' own coordinates, however far they are scrolled.
    if (!parentWidget())
        return;
    const QRect under(notes_->mapFrom(parentWidget(), pos()), size());
    const QRect drawn = under & notes_->rect();
    if (drawn.isEmpty())
        return;
    // Unscrolled, the notes start below the strip and there is nothing to fade.
    const auto children = notes_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (std::none_of(children.begin(), children.end(),
                     [&drawn](const QWidget* child) { return child->isVisible() && child->geometry().intersects(drawn); }))
        return;
    const qreal ratio = devicePixelRatioF();
    QImage strip(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    // Onto the image itself rather than through a painter: a card fading in has an effect of
    // its own, which must begin its own painter on the target.
    notes_->render(&strip, drawn.topLeft() - under.topLeft(), QRegion(drawn), QWidget::DrawChildren);
    {
        QPainter painter(&strip);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(rect(), fade);
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawImage(0, 0, strip);
}

} // namespace lumera
