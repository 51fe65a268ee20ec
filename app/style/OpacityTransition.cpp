#include "style/OpacityTransition.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace lumera {

void OpacityTransition::in(QWidget* view, const Animation& animation) {
    if (!view)
        return;
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    QPointer<QWidget> target(view);
    // A fade out started meanwhile replaces the effect, and the view deletes the one it had.
    QPointer<QGraphicsOpacityEffect> fading(effect);
    Motion::play(
        view, animation,
        [target, fading](double progress) {
            if (!target || !fading)
                return;
            fading->setOpacity(progress);
            // A finished fade leaves no effect behind: it would draw the view through a picture.
            if (progress >= 1)
                target->setGraphicsEffect(nullptr);
        },
        true);
}

void OpacityTransition::out(QWidget* view, const Animation& animation) {
    if (!view)
        return;
    const QRect place = view->geometry();
    if (QWidget* parent = view->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(view);
    view->setGeometry(place);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    view->clearFocus();
    auto* effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
    QPointer<QWidget> target(view);
    QPointer<QGraphicsOpacityEffect> fading(effect);
    const bool animated = Motion::play(
        view, animation,
        [target, fading](double progress) {
            if (!target)
                return;
            if (fading)
                fading->setOpacity(1 - progress);
            if (progress >= 1)
                target->deleteLater();
        },
        true);
    if (!animated && target)
        delete view;
}

} // namespace lumera
