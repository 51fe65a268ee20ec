/*
 * Turns a section's reading state and the reader's position into one row of the rail and paints
 * it. The work runs in steps: shape() reads the session into a plain value, geometry() turns that
 * value and a height into coordinates, and paintEvent() draws them. The widget keeps only the
 * Shape, so painting does not touch the session; when reading moves on, a new Shape has to be
 * passed to setShape().
 */
#include "panes/SectionRail.h"

#include "style/Palette.h"

#include <QPainter>
#include <algorithm>

namespace lumera {

SectionRail::Trace SectionRail::trace(const ReaderSession& session,
                                      const ReadingPlan::Section& section) {
    const auto state = session.readingTime().readState(section);
    if (!state)
        return Trace::ahead;
    if (state->state == ReadState::read)
        return Trace::read;
    if (state->state == ReadState::skimmed)
        return Trace::skimmed;
    return Trace::ahead;
}

SectionRail::Shape SectionRail::shape(const ReaderSession& session,
                                      const ReadingPlan::Section& section, double nodeY) {
    const auto& sections = session.plan().sections;
    Shape made;
    made.trace = trace(session, section);
    // The line above the node leads from the previous section, so it takes that section's trace.
    // The first section leaves it empty.
    if (section.index > 0 && section.index - 1 < int(sections.size()))
        made.above = trace(session, sections[std::size_t(section.index - 1)]);
    const int position = session.position();
    // Position 0 counts as not started, so no section gets the reader's point.
    const auto* here = position > 0 ? session.plan().section(position) : nullptr;
    if (here && here->index == section.index) {
        const int tokens = section.tokens.upper - section.tokens.lower;
        // Tokens 100 to 300 with the position at 150 give 50 / 200 = 0.25. Fewer than two tokens
        // divide by 1, so an empty section cannot divide by zero.
        const double n = tokens < 2 ? 1.0 : double(tokens);
        made.place = std::clamp((position - section.tokens.lower) / n, 0.0, 1.0);
    }
    made.last = section.index == int(sections.size()) - 1;
    made.nodeY = nodeY;
    return made;
}

SectionRail::Geometry SectionRail::geometry(const Shape& shape, double height) {
    Geometry g;
    g.bottom = height - (shape.last ? 9 : 0);
    if (shape.place) {
        // The point leaves the node only when the row has room for it. The test also keeps the
        // lower bound of the clamp from passing the upper, which std::clamp requires. With nodeY
        // 20 and bottom 100, place 0.5 gives 60, while 0.1 gives 28 and is raised to 44.
        if (*shape.place > 0 && g.bottom - 8.5 >= shape.nodeY + 24) {
            g.markerY = std::clamp(shape.nodeY + (g.bottom - shape.nodeY) * *shape.place,
                                   shape.nodeY + 24, g.bottom - 8.5);
        } else {
            g.markerY = shape.nodeY;
            g.onNode = true;
        }
    }
    // The point's halo has a radius of 8.5 against the dot's 3.5, so lines stop further off when
    // it covers the node.
    g.clearance = g.onNode ? 10.5 : 7.5;
    return g;
}

SectionRail::SectionRail(const Shape& shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(int(width));
}

void SectionRail::setShape(const Shape& shape) {
    if (shape == shape_)
        return;
    shape_ = shape;
    update();
}

namespace {
QColor colorOf(SectionRail::Trace trace) {
    switch (trace) {
    case SectionRail::Trace::read: return Palette::color(Palette::strong);
    case SectionRail::Trace::skimmed: return Palette::color(Palette::secondary);
    case SectionRail::Trace::ahead: return Palette::color(Palette::rule);
    }
    return Palette::color(Palette::rule);
}

void segment(QPainter& painter, double from, double to, SectionRail::Trace trace) {
    // Short rows can leave no length between the two gaps, and then nothing is drawn.
    if (to <= from)
        return;
    QPen pen(colorOf(trace), 1.5, Qt::SolidLine, Qt::RoundCap);
    if (trace == SectionRail::Trace::skimmed)
        pen.setDashPattern({1.0, 3.0}); // 1.5 on, 4.5 off in pen widths
    painter.setPen(pen);
    painter.drawLine(QPointF(SectionRail::lineX, from), QPointF(SectionRail::lineX, to));
}
} // namespace

void SectionRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(shape_, height());
    const double node = shape_.nodeY;
    if (shape_.above && node - g.clearance > 0)
        segment(painter, 0, node - g.clearance, *shape_.above);
    if (!g.markerY || g.onNode) {
        if (!shape_.last)
            segment(painter, node + g.clearance, g.bottom, shape_.trace);
    } else {
        // The stretch behind the reader is drawn as read whatever the section's own trace. The
        // point sits at least 24 below the node, so this line is at least 6 long.
        segment(painter, node + g.clearance, *g.markerY - 10.5, Trace::read);
        if (!shape_.last)
            segment(painter, *g.markerY + 10.5, g.bottom, shape_.trace);
    }
    if (!g.onNode) {
        const QRectF dot(lineX - 3.5, node - 3.5, 7, 7);
        const bool hollow = (shape_.trace != Trace::read) && !shape_.place;
        if (hollow) {
            painter.setPen(QPen(colorOf(shape_.trace), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Drawn in by half the 1.5 pen, so the outline is as wide as the filled dot.
            painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::strong));
            painter.drawEllipse(dot);
        }
    }
    if (g.markerY) {
        const double y = *g.markerY;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::point, 0.22));
        painter.drawEllipse(QPointF(lineX, y), 8.5, 8.5);
        painter.setBrush(Palette::color(Palette::point));
        painter.drawEllipse(QPointF(lineX, y), 4.5, 4.5);
    }
}

} // namespace lumera
