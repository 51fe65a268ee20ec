/*
 * Holds the shared look of the hub bars' icon controls and a button that wears it. The drawing
 * takes the hover and enabled states as plain arguments, so a control that isn't this button can
 * draw the same face with states of its own choosing.
 */
#include "hub/HubBarButton.h"

#include "style/Icons.h"
#include "style/TextStyle.h"

#include <QPainter>

namespace lumera {

namespace HubBarIcon {

Palette::Member iconColor(bool hovering, bool enabled) {
    // Disabled is tested first, so a disabled icon stays faint even under the pointer.
    if (!enabled) return Palette::faint;
    return hovering ? Palette::ink : Palette::muted;
}

bool washes(bool hovering, bool enabled) {
    return hovering && enabled;
}

double iconSide() {
    // Keeps the icon at 16 to a body size of 13, in whole units: a body size of 15 gives 18.46,
    // drawn at 18.
    return std::round(TextStyle::body().size * 16 / 13);
}

void draw(QPainter& painter, const QRectF& square, const QString& symbol, bool hovering,
          bool enabled) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (washes(hovering, enabled)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, washOpacity));
        painter.drawRoundedRect(square, corner, corner);
    }
    Icons::draw(painter, square, symbol, Palette::color(iconColor(hovering, enabled)), iconSide());
    painter.restore();
}

} // namespace HubBarIcon

HubBarButton::HubBarButton(const QString& symbol, const QString& label, QWidget* parent)
    : Pressable(parent), symbol(symbol) {
    setFixedSize(int(HubBarIcon::side), int(HubBarIcon::side));
    setToolTip(label);
    setAccessibleName(label);
}

void HubBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    HubBarIcon::draw(painter, QRectF(rect()), symbol, hovering(), isEnabled());
}

} // namespace lumera
