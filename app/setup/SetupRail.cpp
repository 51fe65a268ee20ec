/*
 * Paints the rail of four steps and reports which one the reader picks. A left click or an
 * accessible press only emits go; the rail itself moves when its owner answers with setStep. Two
 * values hold its state: current, which decides the colours and the selected part, and markerAt,
 * the marker's place, which may lie between two steps during a slide. Painting, hit testing and
 * the accessible parts all take their positions from dotCentre, so they stay aligned.
 */
#include "setup/SetupRail.h"

#include "style/Marks.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <array>

namespace lumera {

namespace {

// The order here is the order on screen; a step's place is its index in this array, not its
// SetupSteps::index.
constexpr std::array<SetupStep, 4> railSteps{SetupStep::agents, SetupStep::page, SetupStep::capture,
                                             SetupStep::ready};
// The first and last labels reach half a spacing past the track on either side.
constexpr double reach = SetupRail::spacing / 2;
constexpr double railHeight = 40;

} // namespace

SetupRail::SetupRail(SetupStep step, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), current(step), markerAt(place(step)),
      marker(new ReadingPoint(dot, false, this)) {
    setObjectName(QStringLiteral("SetupRail"));
    // Each label is a button of its own that tells its place among the four, selected on the
    // current step.
    setAccessibleParts(
        [this] {
            // Built anew on each call, so the selected part follows current without being stored.
            std::vector<AccessiblePart> parts;
            const int c = place(current);
            for (int i = 0; i < int(railSteps.size()); ++i) {
                AccessiblePart part;
                part.name = QStringLiteral("%1, step %2 of %3")
                                .arg(SetupSteps::railLabel(railSteps[size_t(i)]))
                                .arg(i + 1)
                                .arg(railSteps.size());
                // The same cell as in stepAt: one spacing wide, as high as the rail.
                part.rect = QRectF(dotCentre(i).x() - spacing / 2, 0, spacing, railHeight).toAlignedRect();
                part.selected = i == c;
                parts.push_back(std::move(part));
            }
            return parts;
        },
        [this](int index, const QString& action) {
            // The index comes from outside, so its range is checked before it reaches the array.
            // Actions other than a press are ignored.
            if (action == QAccessibleActionInterface::pressAction() && index >= 0 && index < int(railSteps.size()))
                emit go(railSteps[size_t(index)]);
        });
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Set up steps"));
    setFixedSize(sizeHint());
    placeMarker(markerAt);
}

// The welcome has no dot and falls back to 0, the place of agents.
int SetupRail::place(SetupStep step) {
    for (int i = 0; i < int(railSteps.size()); ++i)
        if (railSteps[size_t(i)] == step) return i;
    return 0;
}

// 3 * 96 + 2 * 48 makes 384 wide, by 40 high.
QSize SetupRail::sizeHint() const { return QSize(int(3 * spacing + 2 * reach), int(railHeight)); }

// Place 2 lies at x = 48 + 192 = 240 and y = 5 + 4.5 = 9.5.
QPointF SetupRail::dotCentre(int i) const { return {reach + spacing * i, 5 + dot / 2}; }

// The cells touch without gaps: 0 to 96, 96 to 192 and so on. QRectF::contains counts the edges
// in, so a point at exactly 96 goes to the first cell, which is tried first.
std::optional<SetupStep> SetupRail::stepAt(const QPointF& point) const {
    for (int i = 0; i < int(railSteps.size()); ++i) {
        const QRectF label(dotCentre(i).x() - spacing / 2, 0, spacing, railHeight);
        if (label.contains(point)) return railSteps[size_t(i)];
    }
    return std::nullopt;
}

void SetupRail::setStep(SetupStep step) {
    if (step == current) return;
    current = step;
    tellAccessiblePartsChanged();
    // Starts from where the marker is now, not from the old step's place: a slide from 0 to 2
    // turned back at 1.4 goes on from 1.4 without a jump.
    const double from = markerAt;
    const double to = place(step);
    // The old slide has to stop first, or two animations would both set markerAt. The QPointer
    // turns null if the animation has been deleted meanwhile.
    if (slide) slide->stop();
    slide = Motion::play(this, Motion::setupSpring, [this, from, to](double p) { placeMarker(from + (to - from) * p); },
                         true);
    update();
}

// Takes fractions as well as whole places. toAlignedRect rounds outwards: place 1 has its dot from
// 139.5 to 148.5, so the marker spans 139 to 149, 10 pixels for a dot of 9.
void SetupRail::placeMarker(double position) {
    markerAt = position;
    const QPointF centre(reach + spacing * position, 5 + dot / 2);
    marker->setGeometry(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot).toAlignedRect());
}

void SetupRail::resizeEvent(QResizeEvent*) { placeMarker(markerAt); }

void SetupRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::faint));
    // The track runs from the first dot's centre to the last one's, 48 to 336, and is painted
    // first so that the dots cover it.
    painter.drawRoundedRect(QRectF(reach, 8.5, 3 * spacing, 1.5), 0.75, 0.75);
    const int c = place(current);
    const TextStyle caps = TextStyle::caps();
    for (int i = 0; i < int(railSteps.size()); ++i) {
        const QPointF centre = dotCentre(i);
        const QRectF circle(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot);
        // Passed steps get a full dot. The current and later ones get a ring; on the current one
        // the marker, a child widget and so painted above, lies over it.
        if (i < c) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::strong));
            painter.drawEllipse(circle);
        } else {
            painter.setPen(Qt::NoPen);
            // Filled with paper, or the track would show through the ring.
            painter.setBrush(Palette::color(Palette::paper));
            painter.drawEllipse(circle);
            painter.setPen(QPen(Palette::color(Palette::hairline), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half the pen's 1.5, so the stroke stays within the 9-pixel dot.
            painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        }
        caps.draw(painter, QRectF(centre.x() - spacing / 2, 20, spacing, 16), SetupSteps::railLabel(railSteps[size_t(i)]),
                  Palette::color(i == c ? Palette::ink : Palette::muted), Qt::AlignCenter);
    }
}

void SetupRail::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The whole cell answers, dot and label alike, and the current step is reported too; setStep
    // ignores it.
    if (auto step = stepAt(event->position())) emit go(*step);
}

} // namespace lumera
