/*
 * Paints a text button whose face shrinks while it is held, on top of the press tracking and click
 * signal of Pressable. The mouse handlers choose a target scale, sinkTo animates towards it, and
 * each step stores the scale and asks for a repaint. Size and painting draw on the same metrics
 * and label style, so the measured width fits what is drawn.
 */
#include "style/ReaderButton.h"

#include "style/Appearance.h"
#include "style/DisabledLook.h"
#include "style/DisplayAccessibility.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

ReaderButton::ReaderButton(const QString& title, Kind kind, Size size, QWidget* parent)
    : Pressable(parent), words(title), kind_(kind), size_(size) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    // A regular button takes the width it is offered; a small one hugs its label.
    setSizePolicy(size == Size::regular ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ghost's outline depends on the display's contrast, so it alone repaints when that
    // changes.
    if (kind == Kind::ghost)
        connect(&AppearanceState::shared(), &AppearanceState::contrastChanged, this, qOverload<>(&QWidget::update));
}

const ReaderButton::Metrics& ReaderButton::metrics(Size size) {
    return size == Size::small ? smallMetrics : regularMetrics;
}

TextStyle ReaderButton::labelStyle(Size size) {
    TextStyle style = size == Size::small ? TextStyle::body() : TextStyle::large();
    style.weight = size == Size::small ? TextStyle::Weight::medium : TextStyle::Weight::semibold;
    style.axisWeight.reset();
    // Only the font counts: no tracking or capitals of the style.
    style.tracking = 0;
    style.capitals = false;
    return style;
}

// The same words are skipped only when the plain title is already drawn; with a custom label in
// place the call goes on, since it must drop that label.
void ReaderButton::setTitle(const QString& title) {
    if (title == words && !drawn.draw)
        return;
    drawn = {};
    words = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void ReaderButton::setLabel(const QString& title, Label label) {
    words = title;
    drawn = std::move(label);
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize ReaderButton::sizeHint() const {
    const Metrics& m = metrics(size_);
    const TextStyle style = labelStyle(size_);
    // Width and drawing are tested apart: a label that brings no width function is measured by its
    // title. A regular button with a label 80.3 wide asks for 80.3 + 24, rounded up to 105, by 44.
    const double label = drawn.width ? drawn.width(style) : style.width(words);
    return {int(std::ceil(label + 2 * m.padding)), int(m.height)};
}

QSize ReaderButton::minimumSizeHint() const { return sizeHint(); }

void ReaderButton::mousePressEvent(QMouseEvent* event) {
    Pressable::mousePressEvent(event);
    // Asked after the base class has handled the press: a right press with nothing held leaves
    // pressing() false and the scale at 1.
    sinkTo(pressing() ? pressedScale : 1);
}

// The face rises before the click is told: whoever hears it may delete the button.
void ReaderButton::mouseReleaseEvent(QMouseEvent* event) {
    sinkTo(1);
    Pressable::mouseReleaseEvent(event);
}

void ReaderButton::leaveEvent(QEvent* event) {
    Pressable::leaveEvent(event);
    sinkTo(1);
}

// Starts from the scale reached so far, so a release halfway down, at 0.985, rises from there
// without a jump. The running animation is stopped first, or two would write the scale in turn.
void ReaderButton::sinkTo(double target) {
    if (sinking)
        sinking->stop();
    const double from = scale_;
    if (from == target)
        return;
    QPointer<ReaderButton> self(this);
    sinking = Motion::play(this, Motion::quick, [self, from, target](double progress) {
        if (!self)
            return;
        self->scale_ = from + (target - from) * progress;
        self->update();
    });
}

void ReaderButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Moves the origin to the centre and back, so the face shrinks evenly from all sides.
    painter.translate(box.center());
    painter.scale(scale_, scale_);
    painter.translate(-box.center());
    const Metrics& m = metrics(size_);
    // Never more than half the height: a small button 38 high gets its full 19 and round ends, one
    // squeezed to 30 gets 15.
    const double corner = std::min(m.corner, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, corner, corner);
    if (kind_ == Kind::primary) {
        painter.fillPath(shape, Palette::color(Palette::solid));
    } else {
        // Stroked inside the shape: the pen runs half a width in from the edge. More contrast
        // darkens the outline to the secondary ink.
        const double inset = m.outline / 2;
        const DisplayAccessibility display;
        painter.setPen(QPen(size_ == Size::regular ? display.rule() : display.strongRule(), m.outline));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), corner - inset, corner - inset);
    }
    const QColor ink = Palette::color(kind_ == Kind::primary ? Palette::inverseText : Palette::solid);
    const QRectF inside = box.adjusted(m.padding, 0, -m.padding, 0);
    if (drawn.draw)
        return drawn.draw(painter, inside, labelStyle(size_), ink);
    labelStyle(size_).draw(painter, inside, words, ink, Qt::AlignCenter, Qt::ElideNone);
}

} // namespace lumera
