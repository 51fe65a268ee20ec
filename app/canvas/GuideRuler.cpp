/*
 * Veils the page in paper colour, leaves a soft clear band around the guided line, and draws a
 * marker or a moving pacer on it. update compares the new state with the stored one and starts up
 * to three animations, whose callbacks change held_, presence_ and head_ for paintEvent to read.
 * band_ is where the band should be, held_ where it is drawn; held_ stays when the guide goes off,
 * so the page fades back around it.
 */
#include "canvas/GuideRuler.h"

#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Only top and height are compared, since bands are made with x and width 0. Two absent bands
// count as the same.
bool sameBand(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->y() == b->y() && a->height() == b->height());
}

QRectF between(const QRectF& from, const QRectF& to, double progress) {
    return {0, from.y() + (to.y() - from.y()) * progress, 0,
            from.height() + (to.height() - from.height()) * progress};
}

} // namespace

GuideRuler::GuideRuler(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

std::optional<QRectF> GuideRuler::band(const std::optional<GuideLine>& line, double lineHeight) {
    if (!line)
        return std::nullopt;
    // A line from 100 to 120 with a line height of 30 has its middle at 110, so the band runs from
    // 95 to 125.
    return QRectF(0, line->rect.center().y() - 0.5 * lineHeight, 0, lineHeight);
}

QRectF GuideRuler::marker(const QRectF& band, const QRectF& line, double lineHeight) {
    const double inset = std::max((lineHeight - line.height()) / 2, 0.0);
    return {line.left() - overhang, band.top() + inset, line.width() + 2 * overhang,
            std::max(band.height() - 2 * inset, 0.0)};
}

QRectF GuideRuler::pacer(double head, const QRectF& line) {
    // The head is held within the line and the tail never starts before its left edge. On a line
    // from 50, a head at 80 gives a length of 30, and one at 200 gives the full 96, from 104 to
    // 200.
    const double x = std::min(line.right(), std::max(head, line.left()));
    const double length = std::max(std::min(x - line.left(), longestPacer), 0.0);
    return {x - length, line.bottom() + 1, length, 2};
}

// Seven stops rise along the smooth curve 3a² - 2a³ over the first feather, and their mirror image
// falls over the last. With feather 24 and span 78 the band is fully clear from 24/78, about 0.31,
// to 0.69. The mirror runs backwards so that locations keep rising.
std::vector<std::pair<double, double>> GuideRuler::focusStops(double feather, double span) {
    std::vector<std::pair<double, double>> rising;
    for (int i = 0; i <= 6; ++i) {
        const double a = i / 6.0;
        const double location = span > 0 ? a * (feather / span) : 0;
        rising.emplace_back(location, (3 - 2 * a) * a * a);
    }
    std::vector<std::pair<double, double>> stops = rising;
    for (auto it = rising.rbegin(); it != rising.rend(); ++it)
        stops.emplace_back(1 - it->first, it->second);
    return stops;
}

bool GuideRuler::reduceMotion() const { return AppearanceState::shared().reduceMotion(); }

// With a line set, either the marker or the pacer shows, not both: reduced motion turns timed play
// back to the still marker.
bool GuideRuler::showsMarker() const { return line_ && band_ && (!timed_ || reduceMotion()); }

bool GuideRuler::showsPacer() const { return line_ && timed_ && !reduceMotion(); }

void GuideRuler::update(std::optional<GuideLine> line, double lineHeight, bool timed, int step,
                        double seconds) {
    const std::optional<QRectF> next = band(line, lineHeight);
    const bool stepped = step != step_;
    // What is drawn now: only it and what replaces it are drawn again, unless the fade moves.
    QRegion dirty = drawn();
    // The old region was taken from these fields, so they change only after it; drawn() and
    // startPacer below read the new values.
    line_ = line;
    lineHeight_ = lineHeight;
    timed_ = timed;
    step_ = step;
    bool whole = false;
    if (!sameBand(next, band_)) {
        const bool wasOn = band_.has_value();
        band_ = next;
        if (next) {
            if (bandMove_)
                bandMove_->stop();
            // The band slides only from one line to another, starting where it is drawn now, so a
            // move cut short goes on without a jump. When the guide comes on, the band is put in
            // place at once and only the fade moves.
            if (held_ && wasOn) {
                const QRectF from = *held_;
                const QRectF to = *next;
                bandMove_ = Motion::play(this, Motion::guide, [this, from, to](double progress) {
                    const QRegion before = drawn();
                    held_ = between(from, to, progress);
                    QWidget::update(before | drawn());
                }, true);
            } else {
                held_ = next;
            }
        }
        const double from = presence_;
        const double to = next ? 1 : 0;
        // The fade starts from the present strength, so turning the guide off halfway goes back
        // from there. The veil covers the whole page, so each step of the fade draws everything.
        // The old fade is stopped first, or two would write presence_.
        if (from != to || fade_) {
            whole = true;
            if (fade_)
                fade_->stop();
            fade_ = Motion::play(this, Motion::guide, [this, from, to](double progress) {
                presence_ = from + (to - from) * progress;
                QWidget::update();
            }, true);
        }
    }
    // The pacer restarts on a new step only, not when the same step's line is moved. Its head goes
    // back to the left edge first, where its length is 0, so nothing is drawn if startPacer finds
    // no usable time.
    if (stepped && timed && line) {
        head_ = line->rect.left();
        startPacer(seconds);
    }
    if (whole)
        return QWidget::update();
    QWidget::update(dirty | drawn());
}

QRegion GuideRuler::drawn() const {
    if (!held_ || presence_ <= 0)
        return {};
    // The band with its feathers, and the marker and pacer drawn in it, the width across.
    const double feather = 0.8 * lineHeight_;
    QRectF span(0, held_->top() - feather, width(), held_->height() + 2 * feather);
    // The pacer ends 3 points below the line, so 4 are added. The 2 points added above and below
    // leave room for smoothed edges.
    if (line_)
        span = span.united(QRectF(0, line_->rect.top(), width(), line_->rect.height() + 4));
    return QRegion(span.adjusted(0, -2, 0, 2).toAlignedRect());
}

void GuideRuler::startPacer(double seconds) {
    if (pacer_)
        pacer_->stop();
    if (!line_ || !std::isfinite(seconds) || seconds <= 0)
        return;
    auto* run = new QVariantAnimation(this);
    run->setStartValue(line_->rect.left());
    run->setEndValue(line_->rect.right());
    run->setDuration(int(std::lround(seconds * 1000)));
    run->setEasingCurve(QEasingCurve::Linear);
    connect(run, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        head_ = value.toDouble();
        // The pacer lies under its line: only that strip changes.
        if (line_)
            QWidget::update(QRectF(line_->rect.left() - 2, line_->rect.bottom(), line_->rect.width() + 4, 4)
                                .toAlignedRect());
    });
    // Stopping a run deletes it, and the QPointer then clears itself, so the test at the top never
    // meets a dead animation.
    pacer_ = run;
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void GuideRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // The page shows through at the mask's strength: the paper covers what the mask hides.
    const double fill = 1 - (1 - dimmed) * presence_;
    const double veil = 1 - fill;
    if (veil > 0) {
        const QColor paper = Palette::color(Palette::paper);
        const auto paperAt = [&](double opacity) {
            QColor c = paper;
            c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
            return c;
        };
        if (held_) {
            const double feather = 0.8 * lineHeight_;
            const double span = held_->height() + 2 * feather;
            const double top = held_->top() - feather;
            // Solid veil above and below, the gradient between. Heights stop at 0 when the band
            // reaches past the page's edge.
            painter.fillRect(QRectF(area.left(), area.top(), area.width(), std::max(top - area.top(), 0.0)),
                             paperAt(veil));
            painter.fillRect(QRectF(area.left(), top + span, area.width(), std::max(area.bottom() - top - span, 0.0)),
                             paperAt(veil));
            QLinearGradient gradient(0, top, 0, top + span);
            // The outer stops have opacity 0 and so match the solid veil without a seam. In the
            // middle the veil is gone at full presence, and 0.43 * 0.5 = 0.215 at half.
            for (const auto& [location, opacity] : focusStops(feather, span))
                gradient.setColorAt(std::clamp(location, 0.0, 1.0), paperAt(veil * (1 - opacity * presence_)));
            painter.fillRect(QRectF(area.left(), top, area.width(), span), gradient);
        } else {
            painter.fillRect(area, paperAt(veil));
        }
    }
    if (showsMarker() && held_) {
        const QRectF shape = marker(*held_, line_->rect, lineHeight_);
        QPainterPath plate;
        plate.addRoundedRect(shape, 6, 6);
        painter.fillPath(plate, Palette::color(Palette::edge, 0.06));
        const double tall = 0.7 * shape.height();
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(shape.left() - 2, shape.center().y() - tall / 2, 4, tall), 2, 2);
        painter.fillPath(capsule, Palette::color(Palette::point));
    }
    if (showsPacer()) {
        const QRectF shape = pacer(head_, line_->rect);
        if (shape.width() > 0) {
            // Clear at the tail and full colour from 85 % of the length on, so the head stands
            // out.
            QLinearGradient gradient(shape.left(), 0, shape.right(), 0);
            gradient.setColorAt(0, Palette::color(Palette::point, 0));
            gradient.setColorAt(0.85, Palette::color(Palette::point));
            gradient.setColorAt(1, Palette::color(Palette::point));
            QPainterPath capsule;
            capsule.addRoundedRect(shape, 1, 1);
            painter.fillPath(capsule, gradient);
        }
    }
}

} // namespace lumera
