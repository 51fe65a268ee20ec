/*
 * Works out, draws and voices how far the reader has come, as one bar per section or one for the
 * whole plan. A change of position or plan makes the ribbon compute its bars anew and compare them
 * with the ones it last took over, so that only the strip that changed is painted. Painting reads
 * those kept bars and never the plan, so they must be brought up to date before a repaint is asked
 * for.
 */
#include "aids/SpeedReadRibbon.h"

#include "style/DisplayAccessibility.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace lumera {

SectionRibbon::SectionRibbon(ReaderSession& session, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::ProgressBar), session_(&session) {
    setAccessibleLeaf(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(int(height));
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        if (field == ReaderSession::Field::position || field == ReaderSession::Field::plan)
            follow();
    });
}

void SectionRibbon::follow() {
    if (!session_)
        return;
    std::vector<Bar> next = bars(session_->plan(), session_->position(), width());
    // Bars can be compared one by one only when there are as many as before; otherwise the whole
    // set is replaced and drawn.
    if (next.size() != shown_.size()) {
        shown_ = std::move(next);
        return update();
    }
    // A fill that grew by less than a quarter of a pixel looks the same.
    constexpr double unseen = 0.25;
    for (std::size_t i = 0; i < next.size(); ++i) {
        const Bar& was = shown_[i];
        const Bar& now = next[i];
        // A bar that moved or changed its width shifts its neighbours too, so no single strip
        // would be enough.
        if (was.x != now.x || was.width != now.width) {
            shown_ = std::move(next);
            return update();
        }
        const double from = was.width * was.fill;
        const double to = now.width * now.fill;
        // The old bar is kept here on purpose: the next comparison starts from what was last
        // drawn, so many tiny steps add up until they are seen. Storing the new one would let a
        // slow fill stand still.
        if (std::abs(to - from) < unseen)
            continue;
        const double left = now.x + std::min(from, to);
        // One more pixel on each side takes in the smoothed edge of the fill, both where it was
        // and where it is now.
        update(QRectF(left - 1, 0, std::abs(to - from) + 2, height).toAlignedRect());
        shown_[i] = now;
    }
}

void SectionRibbon::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is always at least one bar, so an empty list differs in size from the next one and
    // forces a full repaint.
    shown_.clear();
    follow();
}

std::vector<SectionRibbon::Bar> SectionRibbon::bars(const ReadingPlan& plan, int position, double width) {
    const int n = int(plan.sections.size());
    const double room = width - (n - 1) * gap;
    // The sections get their own bars only if these average at least one gap in width. Five
    // sections in 200 pixels leave 188 after four gaps, well over the 15 needed.
    if (n > 1 && room >= n * gap) {
        double total = 0;
        for (const auto& section : plan.sections)
            total += std::max(1, section.wordCount);
        total = std::max(1.0, total);
        std::vector<Bar> made;
        double x = 0;
        for (const auto& section : plan.sections) {
            // A section without words counts as one word, so that it still shows. Sections of 300
            // and 100 words in 203 pixels share 200: the bars are 150 and 50 wide, the second
            // starting at 153.
            const double w = room * std::max(1, section.wordCount) / total;
            const int s = section.tokens.lower;
            const int e = section.tokens.upper;
            double fill = 0;
            if (position >= e)
                fill = 1;
            else if (position >= s)
                fill = double(position - s + 1) / std::max(1, e - s);
            made.push_back({x, w, std::clamp(fill, 0.0, 1.0)});
            x += w + gap;
        }
        return made;
    }
    const double fill = double(position + 1) / std::max(1, int(plan.tokens.size()));
    return {{0, std::max(0.0, width), std::clamp(fill, 0.0, 1.0)}};
}

QString SectionRibbon::progressValue(const ReadingPlan& plan, int position) {
    const double share = double(position + 1) / std::max(1, int(plan.tokens.size())) * 100;
    // Rounded down, so that 100% is not spoken early: token 199 of 200 is 99.5 and reads as 99%.
    const int percent = std::clamp(int(std::floor(share)), 0, 100);
    QString value = QString::number(percent) + QLatin1Char('%');
    if (plan.sections.size() >= 2) {
        const ReadingPlan::Section* section = plan.section(position);
        if (section && section->tokens.contains(position))
            value += QStringLiteral(", section ") + QString::number(section->index + 1) +
                     QStringLiteral(" of ") + QString::number(plan.sections.size());
    }
    return value;
}

QString SectionRibbon::spokenValue() const {
    return session_ ? progressValue(session_->plan(), session_->position()) : QString();
}

QSize SectionRibbon::sizeHint() const { return {200, int(height)}; }

void SectionRibbon::paintEvent(QPaintEvent*) {
    if (!session_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const DisplayAccessibility display;
    const double top = (height - barHeight) / 2;
    for (const Bar& bar : shown_) {
        const QRectF shape(bar.x, top, bar.width, barHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, barHeight / 2, barHeight / 2);
        painter.save();
        // The clip gives the fill the rounded ends of the bar, while its moving edge stays
        // straight at any length.
        painter.setClipPath(capsule);
        painter.fillRect(shape, display.rule());
        painter.fillRect(QRectF(bar.x, top, bar.width * bar.fill, barHeight), Palette::color(Palette::text));
        painter.restore();
    }
}

} // namespace lumera
