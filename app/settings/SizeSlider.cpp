/*
 * Joins an ink-drawn slider and a label that shows its value in points. A user's move updates the
 * label and emits moved(), while setValue() changes both without a signal, so a stored value can
 * be loaded without being reported back as an edit.
 */
#include "settings/SizeSlider.h"

#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"
#include "style/Labels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <cmath>

namespace lumera {

namespace {

// A thin track in the sunken colour, filled in ink up to a round raised knob.
class InkSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DisabledLook::apply(painter, *this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double knob = 16;
        // The knob's left edge travels this far, so its centre runs from 8 to width - 8. At a
        // width of 116 the halfway value puts the knob at 50 and ends the fill under its centre,
        // at 58.
        const double span = width() - knob;
        // A range with a single value would divide by zero, so the knob stays at the left.
        const double t = maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
        const double y = height() / 2.0;
        const QRectF track(knob / 2, y - 2, span, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(SettingsLook::sunken));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(Palette::color(Palette::text));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), span * t, 4), 2, 2);
        const QRectF circle(span * t, y - knob / 2, knob, knob);
        painter.setBrush(Palette::color(SettingsLook::raised));
        painter.setPen(QPen(Palette::color(Palette::edge, 0.35), 1));
        // Half a unit in on each side keeps the 1 wide outline within the knob's 16.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

SizeSlider::SizeSlider(const QString& accessibleLabel, int least, int most, QWidget* parent)
    : QWidget(parent) {
    track = new InkSlider(Qt::Horizontal, this);
    track->setRange(least, most);
    track->setSingleStep(1);
    track->setPageStep(1);
    track->setFixedWidth(trackWidth);
    track->setFixedHeight(22);
    track->setFocusPolicy(Qt::NoFocus);
    track->setAccessibleName(accessibleLabel);
    track->setCursor(Qt::PointingHandCursor);
    shown = new StyledLabel(&TextStyle::small, Palette::muted, this);
    shown->setText(valueText(most));
    // Fixed at the width of the largest value's text, so the row doesn't shift as the digits
    // change.
    shown->setFixedWidth(shown->sizeHint().width() + 4);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(track);
    row->addWidget(shown);
    connect(track, &QSlider::valueChanged, this, [this](int points) {
        shown->setText(valueText(points));
        emit moved(points);
    });
}

QString SizeSlider::valueText(double points) {
    // Rounds to the nearest whole point, halves away from zero: 13.5 reads 14 pt.
    return QString::number(int(std::lround(points))) + QStringLiteral(" pt");
}

void SizeSlider::setValue(double points) {
    // Blocking also silences the connection that updates the label, which is why the text is set
    // by hand below.
    const QSignalBlocker quiet(track);
    track->setValue(int(std::lround(points)));
    // Read back from the track, which holds the value within its range: with a range of 10 to 20,
    // setting 25 shows 20 pt.
    shown->setText(valueText(track->value()));
}

int SizeSlider::value() const { return track->value(); }

} // namespace lumera
