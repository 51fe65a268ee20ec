/*
 * Draws a capsule sized to its title and runs one stored action. A left click released inside it
 * and a screen reader's press both end in press(), so they behave alike. The title drives the
 * width, the drawing and the accessible name, which is why a change of title refreshes all three.
 */
#include "margin/MarginPill.h"

#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {
constexpr double padSide = 12;
constexpr double capsule = 24;
constexpr double padTop = 4;
} // namespace

MarginPill::MarginPill(const QString& title, std::function<void()> action, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Button), title_(title), action_(std::move(action)) {
    setAccessiblePress([this] { press(); });
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void MarginPill::setTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void MarginPill::press() {
    if (action_)
        action_();
}

// The width rounds up so the title keeps its full room: 61.3 of text gives 61.3 + 24 = 85.3, so
// 86. The height is always 24 + 8 = 32.
QSize MarginPill::sizeHint() const {
    const TextStyle style = TextStyle::action();
    return {int(std::ceil(style.width(title_) + 2 * padSide)), int(capsule + 2 * padTop)};
}

void MarginPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 0.5 stroke is centred on this outline, so the 0.25 inset keeps its outer half from being
    // cut off at the widget's sides.
    const QRectF shape(0.25, padTop + 0.25, width() - 0.5, capsule - 0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 12, 12);
    painter.fillPath(path, Palette::color(Palette::card));
    painter.setPen(QPen(Palette::color(Palette::edge, 0.11), 0.5));
    painter.drawPath(path);
    const TextStyle style = TextStyle::action();
    painter.setFont(style.font());
    painter.setPen(Palette::color(Palette::ink));
    painter.drawText(QRectF(padSide, padTop, width() - 2 * padSide, capsule),
                     Qt::AlignCenter | Qt::TextSingleLine, title_);
}

// A press dragged off the capsule and released outside does nothing.
void MarginPill::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

} // namespace lumera
