/*
 * Moves a mark along three ruled lines in uneven steps. A single-shot timer calls hop(), which
 * advances the logical place (x_ and line_) and answers the delay the timer is then started with.
 * The drawn place, shownX_, trails x_ while a step is animated, and placeMark() turns it into
 * geometry. Resizes and the end of a frame hold both go through restart(), which decides whether
 * the loop may run.
 */
#include "panes/ClaudeReading.h"

#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/SteadyFrames.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

namespace {
constexpr int labelHeight = 18;
constexpr int spacing = 14;
int drawn(int lowest, int highest) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lowest, highest)(engine);
}
} // namespace

ClaudeReading::ClaudeReading(QWidget* parent, Random random)
    : QWidget(parent), random_(random ? std::move(random) : Random(&drawn)) {
    setObjectName(QStringLiteral("ClaudeReading"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Claude is reading"));
    setFixedHeight(labelHeight + spacing + int(area));
    label_ = new ClaudeLabel(QStringLiteral("Claude is reading"), true, this);
    label_->setGeometry(0, 0, 240, labelHeight);
    const bool still = AppearanceState::shared().reduceMotion();
    mark_ = new ClaudeMark(6, still, Palette::claude, this);
    loop_ = new QTimer(this);
    loop_->setSingleShot(true);
    loop_->setTimerType(Qt::PreciseTimer);
    connect(loop_, &QTimer::timeout, this, [this] { loop_->start(hop()); });
    connect(&SteadyFrames::shared(), &SteadyFrames::heldChanged, this, [this](bool held) {
        if (held)
            loop_->stop();
        else
            restart();
    });
    // The loop is not started here: the resize event Qt sends before the first showing does that
    // through restart().
    placeMark();
}

// A hop that wraps draws one random number, a hop that advances draws two, the step and then the
// wait; a scripted `random` has to supply them in that order.
int ClaudeReading::hop() {
    // At width 240 the third line has 240 * 0.62 - 6 = 142.8 of room, so from x 100 a step of 50
    // wraps and a step of 40 does not.
    const double room = width() * lineWidths[line_] - 6;
    const int step = random_(28, 64);
    if (x_ + step > room) {
        line_ = (line_ + 1) % 3;
        x_ = 0;
        shownX_ = 0;
        // A step still running would go on writing shownX_ and pull the mark away from the start
        // of the new line.
        if (moving_)
            moving_->stop();
        placeMark();
        update();
        return 160;
    }
    const double from = x_;
    x_ += step;
    Animation along;
    along.curve = MotionCurve{0.14, {0.2, 0.8}, {0.2, 1.0}};
    if (moving_)
        moving_->stop();
    moving_ = Motion::play(this, along, [this, from](double progress) {
        shownX_ = from + (x_ - from) * progress;
        placeMark();
    });
    // With no animation to carry shownX_ forward, the mark is set at its goal at once.
    if (!moving_) {
        shownX_ = x_;
        placeMark();
    }
    return random_(260, 400);
}

void ClaudeReading::restart() {
    loop_->stop();
    if (AppearanceState::shared().reduceMotion() || width() <= 0 || SteadyFrames::shared().held())
        return;
    loop_->start(400);
}

void ClaudeReading::placeMark() {
    const QSize size = mark_->sizeHint();
    const double top = labelHeight + spacing + lineTop(line_) + 5;
    mark_->setGeometry(int(shownX_), int(top + 3 - size.height() / 2.0), size.width(),
                       size.height());
}

void ClaudeReading::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    restart();
}

void ClaudeReading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::hairline));
    for (int n = 0; n < 3; ++n) {
        const QRectF rule(0, labelHeight + spacing + 30.0 * n + 7, width() * lineWidths[n], 1.5);
        painter.drawRoundedRect(rule, 0.75, 0.75);
    }
}

} // namespace lumera
