/*
 * Sizes and paints a button from one label value, with the Claude mark as a real child widget.
 * setLabel makes or deletes the mark to match the label, then asks for a new size and a repaint.
 * sizeHint and paintEvent walk the same row of widths, so a change to one must be made in the
 * other.
 */
#include "margin/MarginHeadButton.h"

#include "margin/MarginAccessible.h"
#include "style/Icons.h"
#include "style/Marks.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

// Key names keep their case: "Shift+Ctrl+." in capitals would read as other keys.
TextStyle keyStyle() {
    TextStyle style = TextStyle::caps();
    style.capitals = false;
    return style;
}

// The chevron is drawn at the size of the bold tiny text it stands for.
double chevronSide() {
    return std::round(TextStyle::tinyBold().size);
}

} // namespace

MarginHeadButton::MarginHeadButton(Label label, std::function<void()> action, QWidget* parent)
    : Pressable(parent) {
    setFixedHeight(int(buttonHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    MarginAccessible::mark(this, MarginAccessible::Role::button);
    connect(this, &Pressable::clicked, this, [action = std::move(action)] {
        // An empty std::function throws when called, so a button without an action just does
        // nothing.
        if (action) action();
    });
    setLabel(std::move(label));
}

void MarginHeadButton::setLabel(Label label) {
    // An equal label ends here, so the head can call this on every refresh without a new size or
    // repaint.
    if (label == label_ && (mark != nullptr) == label.mark) return;
    label_ = std::move(label);
    if (label_.mark && !mark) {
        mark = new ClaudeMark(markSize, false, Palette::claude, this);
        // A child made after its parent is on screen stays hidden until it is shown.
        mark->show();
    } else if (!label_.mark && mark) {
        delete mark;
        mark = nullptr;
    }
    setAccessibleName(label_.text);
    updateGeometry();
    // A change of size leads to resizeEvent, which puts the mark in place.
    adjustSize();
    update();
}

void MarginHeadButton::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    update();
}

void MarginHeadButton::setWorking(bool working) {
    // Without a mark the call is dropped and not remembered.
    if (mark) mark->setWorking(working);
}

QColor MarginHeadButton::textColor() const {
    if (label_.tint) return Palette::color(*label_.tint);
    return Palette::color(on_ || hovering() ? Palette::ink : Palette::marginMuted);
}

double MarginHeadButton::textLeft() const {
    // 8 without a mark, 8 + 6 + 8 = 22 with one.
    return padding + (label_.mark ? markSize + spacing : 0);
}

QSize MarginHeadButton::sizeHint() const {
    // For a text 70.2 wide with a mark and a chevron of 9: 22 + 71, then 8 + 9, then 8 at the end,
    // 118 in all.
    double w = textLeft() + std::ceil(TextStyle::action().width(label_.text));
    if (!label_.keyHint.isEmpty()) w += spacing + std::ceil(keyStyle().width(label_.keyHint));
    if (label_.chevron) w += spacing + chevronSide();
    return {int(std::ceil(w + padding)), int(buttonHeight)};
}

void MarginHeadButton::resizeEvent(QResizeEvent* event) {
    Pressable::resizeEvent(event);
    if (mark)
        mark->setGeometry(
            QRectF(padding, (buttonHeight - markSize) / 2, markSize, markSize).toRect());
}

void MarginHeadButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (on_ || hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, fillOpacity));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    const QColor color = textColor();
    const TextStyle action = TextStyle::action();
    double x = textLeft();
    // The extra pixel gives the text room in its rectangle and comes off again when x moves on, so
    // the later parts stay where sizeHint counted them.
    const double textWidth = std::ceil(action.width(label_.text)) + 1;
    action.draw(painter, QRectF(x, 0, textWidth, r.height()), label_.text, color);
    x += textWidth - 1 + spacing;
    if (!label_.keyHint.isEmpty()) {
        const TextStyle keys = keyStyle();
        const double w = std::ceil(keys.width(label_.keyHint)) + 1;
        keys.draw(painter, QRectF(x, 0, w, r.height()), label_.keyHint,
                  Palette::color(Palette::muted));
        x += w - 1 + spacing;
    }
    if (label_.chevron)
        Icons::draw(painter, QRectF(x, 0, chevronSide(), r.height()),
                    QStringLiteral("chevron.down"), color, chevronSide());
}

} // namespace lumera
