#pragma once

#include "Model/Date.h"
#include "Reading/Layout/SectionExtent.h"
#include "Reading/PullGesture.h"
#include "style/Motion.h"

#include <QObject>
#include <functional>
#include <optional>
#include <variant>

namespace lumera {

// The scroll state of one reading page: the offset inside the section's extent, the
// rubber-band shift of a pull at an edge, the anchor the next installed layout applies, and
// the last animated move for the canvas to play.
class SectionScroll : public QObject {
    Q_OBJECT
public:
    struct Anchor {
        enum class Kind { token, keep, start, end };
        Kind kind = Kind::start;
        int token = 0; // token and keep only
        static Anchor at(int token) { return {Kind::token, token}; }
        static Anchor keeping(int token) { return {Kind::keep, token}; }
        static Anchor start() { return {Kind::start, 0}; }
        static Anchor end() { return {Kind::end, 0}; }
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };
    // One move for the canvas to animate, from the shown position to the target.
    struct Move {
        int id = 0;
        double from = 0;
        double to = 0;
        std::optional<MotionCurve> curve;
        bool bounce = false;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // Seconds of stillness after which a wheel event starts a new gesture.
    static constexpr double gestureGap = 0.22;
    static constexpr double bounceDistance = 14;
    static MotionCurve springCurve() { return {0.36, {0.2, 0.8}, {0.2, 1.0}}; }

    explicit SectionScroll(std::function<Date()> now, QObject* parent = nullptr);

    double offset() const { return offset_; }
    double shift() const { return shift_; }
    bool armed() const { return armed_; }
    std::optional<PullGesture::Edge> edge() const { return edge_; }
    const SectionExtent& extent() const { return extent_; }
    void setExtent(const SectionExtent& extent);
    PullGesture& gesture() { return gesture_; }
    const PullGesture& gesture() const { return gesture_; }
    std::optional<Anchor> pending;
    std::optional<Date> movedAt() const { return movedAt_; }
    int moves() const { return moves_; }
    const std::optional<Move>& lastMove() const { return lastMove_; }

    void move(double to, std::optional<MotionCurve> curve);
    void scroll(double by);
    void clampOffset();
    bool atEnd() const { return extent_.atEnd(offset_); }
    bool atTop() const { return offset_ <= 0.5 - extent_.lead; }
    void followGesture();
    void springBack();
    void bounce(int direction);

signals:
    void offsetChanged();
    void extentChanged();
    void pullChanged();
    void moved();

private:
    void setOffset(double offset);
    void setPull(double shift, bool armed, std::optional<PullGesture::Edge> edge);
    void record(double from, double to, std::optional<MotionCurve> curve, bool bounce);

    std::function<Date()> now_;
    double offset_ = 0;
    double shift_ = 0;
    bool armed_ = false;
    std::optional<PullGesture::Edge> edge_;
    SectionExtent extent_;
    PullGesture gesture_{gestureGap};
    std::optional<Date> movedAt_;
    int moves_ = 0;
    std::optional<Move> lastMove_;
};

} // namespace lumera
