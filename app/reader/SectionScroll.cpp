/*
 * Turns jumps, wheel steps and pulls into one offset plus one shift. Both take their new values at
 * once; only the recorded move carries the motion to play. Offset, extent and pull signals fire on
 * a real change, while a recorded move is always announced.
 */
#include "reader/SectionScroll.h"

#include <cmath>

namespace lumera {

SectionScroll::SectionScroll(std::function<Date()> now, QObject* parent)
    : QObject(parent), now_(std::move(now)) {}

// The offset is left alone and may lie outside the new extent until clampOffset() or the next move
// or scroll.
void SectionScroll::setExtent(const SectionExtent& extent) {
    if (extent_ == extent)
        return;
    extent_ = extent;
    emit extentChanged();
}

void SectionScroll::setOffset(double offset) {
    // A non-finite target would poison every later clamp.
    if (!std::isfinite(offset))
        offset = extent_.least();
    if (offset_ == offset)
        return;
    offset_ = offset;
    emit offsetChanged();
}

void SectionScroll::setPull(double shift, bool armed, std::optional<PullGesture::Edge> edge) {
    if (shift_ == shift && armed_ == armed && edge_ == edge)
        return;
    shift_ = shift;
    armed_ = armed;
    edge_ = edge;
    emit pullChanged();
}

void SectionScroll::record(double from, double to, std::optional<MotionCurve> curve, bool bounce) {
    // The rising id keeps two otherwise equal moves distinct.
    ++moves_;
    lastMove_ = Move{moves_, from, to, curve, bounce};
    emit moved();
}

void SectionScroll::move(double to, std::optional<MotionCurve> curve) {
    // The shown position includes the pull's shift, so it must be read before setPull() resets it.
    const double from = offset_ + shift_;
    const double target = extent_.clamped(std::isfinite(to) ? to : extent_.least());
    setOffset(target);
    setPull(0, false, std::nullopt);
    movedAt_ = now_();
    record(from, target, curve, false);
}

void SectionScroll::scroll(double by) {
    if (!std::isfinite(by))
        return;
    setOffset(extent_.clamped(offset_ + by));
    movedAt_ = now_();
}

void SectionScroll::clampOffset() {
    setOffset(extent_.clamped(offset_));
}

void SectionScroll::followGesture() {
    // A gesture without an edge leaves the one the pull had.
    setPull(gesture_.shift(), gesture_.armed(), gesture_.edge ? gesture_.edge : edge_);
    movedAt_ = now_();
}

void SectionScroll::springBack() {
    const double from = offset_ + shift_;
    setPull(0, false, std::nullopt);
    record(from, offset_, springCurve(), false);
}

void SectionScroll::bounce(int direction) {
    const double from = offset_ + shift_;
    // Neither offset nor shift changes. From 100, direction -1 records a move to 86; zero counts
    // as forward.
    record(from, from + bounceDistance * (direction < 0 ? -1 : 1), springCurve(), true);
}

} // namespace lumera
