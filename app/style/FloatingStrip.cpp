#include "style/FloatingStrip.h"

#include "style/Motion.h"
#include "style/PanelEffect.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace lumera {

FloatingStrip::FloatingStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(sideMargin, endMargin, sideMargin, endMargin);
    effect = new PanelEffect({{0.12, 14, 0, 6}}, corner, this);
    effect->setEntrance({4, 1, 0});
    setGraphicsEffect(effect);
}

void FloatingStrip::arrive() {
    show();
    effect->setPresence(0);
    QPointer<FloatingStrip> self(this);
    Motion::play(this, Motion::quick, [self](double p) {
        if (self) self->effect->setPresence(p);
    });
}

void FloatingStrip::leave(std::function<void()> gone) {
    QPointer<FloatingStrip> self(this);
    const double from = effect->presence();
    auto* running = Motion::play(this, Motion::quick, [self, from, gone](double p) {
        if (!self) return;
        self->effect->setPresence(from * (1 - p));
        if (p >= 1) {
            self->hide();
            if (gone) gone();
        }
    });
    (void)running;
}

void FloatingStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::surface));
    painter.drawRoundedRect(panel, corner, corner);
    // The border stroked inside the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::color(Palette::edge, 0.12), 0.5));
    painter.drawRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), corner - 0.25, corner - 0.25);
}

namespace {

constexpr double buttonCorner = 8;

TextStyle buttonStyle(ReaderButton::Size size) {
    return size == ReaderButton::Size::small ? TextStyle::action() : TextStyle::body();
}

} // namespace

ReaderButton::ReaderButton(const QString& title, Kind kind, Size size, QWidget* parent)
    : Pressable(parent), words(title), kind(kind), size(size) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReaderButton::setTitle(const QString& title) {
    if (title == words) return;
    words = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize ReaderButton::sizeHint() const {
    const TextStyle style = buttonStyle(size);
    const int padding = size == Size::small ? 10 : 14;
    const int height = size == Size::small ? 26 : 32;
    return {int(std::ceil(style.width(words))) + 2 * padding, height};
}

void ReaderButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    QColor fill = Qt::transparent;
    QColor ink = Palette::color(enabled ? Palette::text : Palette::faint);
    if (kind == Kind::primary) {
        fill = Palette::color(Palette::solid, enabled ? (pressing() ? 0.85 : 1.0) : 0.35);
        ink = Palette::color(Palette::onSolid);
    } else if (enabled && (hovering() || pressing())) {
        fill = Palette::color(Palette::edge, pressing() ? 0.1 : 0.06);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), buttonCorner, buttonCorner);
    buttonStyle(size).draw(painter, QRectF(rect()), words, ink, Qt::AlignCenter);
}

} // namespace lumera
