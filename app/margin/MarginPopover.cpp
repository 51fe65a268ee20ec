/*
 * Gives a floating view its card, its fade in and out, and its keyboard handling. One presence
 * value from 0 to 1 runs the fade both ways, and leave() picks it up wherever appear() had got to.
 * A subclass hands over its rows through setKeyRows() before the view is shown, because
 * showEvent() takes the keyboard focus only when there are rows. The key handler then moves
 * current_ and calls back into the subclass.
 */
#include "margin/MarginPopover.h"

#include "margin/MarginModel.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/WidgetEffect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace lumera {

MarginPopover::MarginPopover(Look look, QWidget* parent) : QWidget(parent), look(look) {
    setAttribute(Qt::WA_TranslucentBackground);
    std::vector<PanelShadow> shadows;
    if (look == Look::card) shadows = {{0.06, 2, 0, 1}, {0.10, 18, 0, 8}};
    WidgetEffect& effect = WidgetEffect::of(this);
    effect.setShadows(shadows, corner);
    effect.setEntrance({0, rise});
}

void MarginPopover::placeAt(QPoint point) {
    const QWidget* top = window();
    // The move is relative to the parent, so the window's point is converted first: with the
    // parent at (200, 50), the point (260, 90) becomes (60, 40).
    if (parentWidget() && top != this) point = parentWidget()->mapFrom(top, point);
    move(point);
}

void MarginPopover::appear() {
    show();
    raise();
    // Set right after showing, so the fade starts from nothing rather than from a fully drawn
    // card.
    WidgetEffect::of(this).setPresence(0);
    QPointer<MarginPopover> self(this);
    Motion::play(
        this, Motion::snap,
        [self](double p) {
            if (self) WidgetEffect::of(self.data()).setPresence(p);
        },
        true);
}

void MarginPopover::leave(std::function<void()> gone) {
    // On its way out it takes neither clicks nor keys.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QWidget* focused = QApplication::focusWidget(); focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    QPointer<MarginPopover> self(this);
    // Leaving during the entrance starts from the strength reached so far: from 0.4, half way
    // through gives 0.4 * 0.5 = 0.2, without a jump to full.
    const double from = presence();
    Motion::play(
        this, Motion::snap,
        [self, from, gone](double p) {
            if (!self) return;
            WidgetEffect::of(self.data()).setPresence(from * (1 - p));
            if (p >= 1) {
                self->hide();
                // Called last, after hiding, so the callback may delete the popover: this step
                // touches no member afterwards.
                if (gone) gone();
            }
        },
        true);
}

double MarginPopover::presence() const {
    const WidgetEffect* effect = WidgetEffect::find(this);
    // A popover without an effect counts as fully present.
    return effect ? effect->presence() : 1;
}

void MarginPopover::setKeyRows(KeyRows rows) {
    keys = std::move(rows);
    // Click focus keeps the popover out of the Tab order and still lets showEvent() give it the
    // focus.
    setFocusPolicy(keys.count > 0 ? Qt::ClickFocus : Qt::NoFocus);
}

std::function<void()> MarginPopover::escapeLater(MarginModel& margin) {
    QPointer<MarginModel> model(&margin);
    return [model] {
        // The zero timer puts the escape off until the key handler has returned, since escaping
        // may close the popover that is still handling the key. The model is checked again when
        // the timer fires.
        QTimer::singleShot(0, model.data(), [model] {
            if (model) model->escape();
        });
    };
}

void MarginPopover::setCurrent(int index) {
    // An index out of range means no choice: with 4 rows, 4 becomes -1. Every row is then marked
    // anew, which also clears the earlier choice.
    if (index < -1 || index >= keys.count) index = -1;
    current_ = index;
    if (keys.mark)
        for (int i = 0; i < keys.count; ++i)
            keys.mark(i, i == index);
}

void MarginPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (keys.count > 0) setFocus(Qt::PopupFocusReason);
}

void MarginPopover::keyPressEvent(QKeyEvent* event) {
    const int count = keys.count;
    // Without rows the key is read as 0 and falls through to the default, so QWidget handles it.
    switch (count > 0 ? event->key() : 0) {
    case Qt::Key_Down:
        setCurrent(current_ < 0 ? 0 : (current_ + 1) % count);
        return;
    case Qt::Key_Up:
        // Adding count - 1 steps back without going negative: with 4 rows, row 0 goes to (0 + 3) %
        // 4 = 3. With nothing chosen, Up starts at the last row.
        setCurrent(current_ < 0 ? count - 1 : (current_ + count - 1) % count);
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(count - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no row chosen the key is still used up here and runs nothing.
        if (current_ >= 0 && keys.run) keys.run(current_);
        return;
    case Qt::Key_Escape:
        if (keys.escape) keys.escape();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MarginPopover::paintEvent(QPaintEvent*) {
    if (look == Look::bare) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::card));
    painter.drawRoundedRect(panel, corner, corner);
    // The edge is stroked along the inside of the card.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::color(Palette::edge, edgeOpacity), 0.5));
    // The radius shrinks by the same 0.25 as the inset, so the edge stays parallel to the card's
    // corners.
    painter.drawRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), corner - 0.25, corner - 0.25);
}

} // namespace lumera
