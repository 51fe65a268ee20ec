/*
 * Both directions leave the fade itself to the view's WidgetEffect; on the way out the view first
 * loses its layout slot, mouse and focus.
 */
#include "style/OpacityTransition.h"

#include "style/WidgetEffect.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace lumera {

void OpacityTransition::in(QWidget* view, const Animation& animation) {
    if (!view)
        return;
    WidgetEffect::of(view).fadeIn(animation);
}

void OpacityTransition::out(QWidget* view, const Animation& animation) {
    if (!view)
        return;
    // Read before the layout lets go and set again afterwards, so the fade plays where the view
    // stood.
    const QRect place = view->geometry();
    if (QWidget* parent = view->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(view);
    view->setGeometry(place);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    view->clearFocus();
    QPointer<QWidget> target(view);
    const bool animated = WidgetEffect::of(view).fadeOut(animation, [target] {
        if (target)
            target->deleteLater();
    });
    // Without an animation the view is already gone when this returns.
    if (!animated && target)
        delete view;
}

} // namespace lumera
