#include "style/LeavingPicture.h"

#include "style/Appearance.h"

#include <QPainter>
#include <QPointer>

namespace lumera {

LeavingPicture::LeavingPicture(QPixmap picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

LeavingPicture* LeavingPicture::fadeOut(QWidget& leaving, const Animation& animation) {
    QWidget* parent = leaving.parentWidget();
    if (!parent || AppearanceState::shared().reduceMotion()) return nullptr;
    auto* picture = new LeavingPicture(leaving.grab(), parent);
    picture->setGeometry(leaving.geometry());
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
    painter.drawPixmap(rect(), picture_);
}

} // namespace lumera
