/*
 * Draws a row of labelled pills on a rounded track and slides a raised face under the selected
 * one. Clicks and the accessible choice both go through choose, which sets the selection and then
 * emits chosen; setSelection by itself emits nothing. Painting, hit testing, the size hint and the
 * accessible parts all take their positions from pillRect, so they agree. The selected value
 * changes at once while the face is still travelling, so label colours switch before it arrives.
 */
#include "style/SettingsPills.h"

#include "style/DisabledLook.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

constexpr double labelPadding = 12;

TextStyle pillStyle(bool chosen) {
    TextStyle style = TextStyle::small();
    if (chosen) {
        style.weight = TextStyle::Weight::medium;
        style.axisWeight.reset();
    }
    return style;
}

} // namespace

SettingsPills::SettingsPills(std::vector<Option> options, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), options(std::move(options)) {
    setAccessibleChoices({[this] { return int(this->options.size()); },
                          [this](int i) { return this->options[size_t(i)].label; },
                          [this](int i) { return pillRect(i).toAlignedRect(); },
                          [this] { return selectedIndex(); }, [this](int i) { choose(i); }});
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Gives -1 when the selected value matches no option; with duplicate values the first match wins.
int SettingsPills::selectedIndex() const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == selected) return int(i);
    return -1;
}

// Adds up the widths of the pills before it: a label 40.2 wide makes a pill of 64.2, rounded up to
// 65, and the next one starts 65 further right. An index out of range gives a null rectangle.
QRectF SettingsPills::pillRect(int index) const {
    double x = inset;
    for (int i = 0; i < int(options.size()); ++i) {
        // Room for the medium weight, so a pill keeps its width when chosen.
        const double w = std::ceil(pillStyle(true).width(options[i].label) + 2 * labelPadding);
        if (i == index) return QRectF(x, inset, w, pillHeight);
        x += w;
    }
    return {};
}

QSize SettingsPills::sizeHint() const {
    const QRectF last = pillRect(int(options.size()) - 1);
    return QSize(int(std::ceil(last.right() + inset)), pillHeight + 2 * inset);
}

void SettingsPills::setSelection(const QVariant& value) {
    if (value == selected && !face.isNull()) return;
    const bool first = face.isNull() && selectedIndex() < 0 && selected.isNull();
    selected = value;
    // Told once the new value is stored, because the callbacks given in the constructor read it.
    tellAccessiblePartsChanged();
    const int index = selectedIndex();
    const QRectF target = index >= 0 ? pillRect(index) : QRectF();
    // The face jumps when there is nowhere to slide from or to, or nobody to see it. A value
    // outside the options leaves it null, and no face is painted.
    if (first || face.isNull() || target.isNull() || !isVisible()) {
        face = target;
        update();
        return;
    }
    const QRectF from = face;
    // The old slide goes before the new one starts, so only one writes the face. It sets out from
    // where the face is now: from left 2, width 60 to left 62, width 80, the halfway point is left
    // 32, width 70.
    delete moving;
    moving = Motion::play(this, Motion::quick, [this, from, target](double t) {
        face = QRectF(from.left() + (target.left() - from.left()) * t, target.top(),
                      from.width() + (target.width() - from.width()) * t, target.height());
        update();
    });
}

void SettingsPills::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    for (int i = 0; i < int(options.size()); ++i)
        if (pillRect(i).contains(event->position())) return choose(i);
}

void SettingsPills::choose(int index) {
    // Choosing the pill already selected moves nothing but still emits chosen.
    if (index < 0 || index >= int(options.size())) return;
    setSelection(options[size_t(index)].value);
    emit chosen(options[size_t(index)].value);
}

void SettingsPills::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::well));
    painter.drawRoundedRect(whole, whole.height() / 2, whole.height() / 2);
    if (!face.isNull()) {
        painter.setBrush(Palette::color(Palette::card));
        painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.12)), 0.5));
        // Half the pen's width on each side, which keeps the outline within the face.
        const QRectF inner = face.adjusted(0.25, 0.25, -0.25, -0.25);
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    const int index = selectedIndex();
    for (int i = 0; i < int(options.size()); ++i) {
        const bool chosen = i == index;
        pillStyle(chosen).draw(painter, pillRect(i), options[size_t(i)].label,
                               Palette::color(chosen ? Palette::ink : Palette::muted), Qt::AlignCenter);
    }
}

} // namespace lumera
