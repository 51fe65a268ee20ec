/*
 * Holds the parts the panes share: serif text styles, small painted widgets, and helpers that
 * place, defer and animate. ActionChip measures and paints itself from the same paddings, which
 * have to stay in step. pointAfterText creates a point and a PointFollower that moves it through
 * the label's events. The follower and fadeAndRise hold their widgets through QPointer, since
 * these can be deleted while events or motion still arrive.
 */
#include "panes/PaneParts.h"

#include "style/Marks.h"
#include "style/Palette.h"
#include "style/Typography.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace lumera {

namespace PaneStyles {
namespace {
const QString serif = QStringLiteral("SourceSerif4Roman-Regular");
}
TextStyle display() {
    TextStyle style = TextStyle::inFace(serif, 46, 50, 360);
    style.tracking = -0.022;
    return style;
}
TextStyle takeaway() { return TextStyle::inFace(serif, 20, 30, 400, true); }
TextStyle note() { return TextStyle::inFace(serif, 15, 22, 400, true); }
TextStyle sentence() { return TextStyle::inFace(serif, 19, 30, 400, true); }
TextStyle serifTitle() { return TextStyle::inFace(serif, 19, 25, 430); }
TextStyle sectionTitle() { return TextStyle::inFace(serif, 17, 24, 400); }
} // namespace PaneStyles

StyledLabel* wrapping(StyledLabel* label, int lines) {
    label->setMaximumLines(lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Makes layouts ask for the height at the width they give; without it a label that wraps would
    // get a height that ignores the wrapping.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

ActionChip::ActionChip(const QString& title, double height, QWidget* parent)
    : Pressable(parent), title_(title), height_(height) {
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("Space"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ActionChip::setTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    setAccessibleName(title);
    // The chip's size is fixed to its hint, which follows the title, so the layout has to measure
    // it again or the new title would be painted in the old width.
    updateGeometry();
    update();
}

TextStyle ActionChip::titleStyle() const { return titleStyle(height_); }

TextStyle ActionChip::titleStyle(double height) {
    // A height of exactly 28 still takes the small style.
    TextStyle style = height > 28 ? TextStyle::body() : TextStyle::small();
    style.weight = TextStyle::Weight::semibold;
    style.axisWeight.reset();
    return style;
}

QSize ActionChip::sizeHint() const {
    const double cap = TextStyle::label().width(QStringLiteral("Space")) + 8;
    // Left padding, title, gap, key cap, right padding. A title 40 wide and a cap of 38 make 12 +
    // 40 + 4 + 38 + 6 = 100.
    return {int(std::ceil(12 + titleStyle().width(title_) + 4 + cap + 6)), int(height_)};
}

void ActionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    // Pressing is tested first, as the pointer is normally over the chip while it is pressed.
    painter.setBrush(Palette::color(Palette::text, pressing() ? 0.8 : hovering() ? 0.9 : 1.0));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const TextStyle title = titleStyle();
    const QColor ink = Palette::color(Palette::inverseText);
    const double titleWidth = title.width(title_);
    title.draw(painter, QRectF(12, 0, titleWidth + 1, box.height()), title_, ink);
    const TextStyle key = TextStyle::label();
    const QString space = QStringLiteral("Space");
    const double capWidth = key.width(space) + 8;
    // Leaves at least 4 above and below the cap: in a chip 24 high with a key line of 16, the cap
    // is 16 high, not 18.
    const double capHeight = std::min(box.height() - 8, key.line + 2);
    const QRectF cap(12 + titleWidth + 4, (box.height() - capHeight) / 2, capWidth, capHeight);
    painter.setBrush(Palette::color(Palette::inverseText, 0.18));
    painter.drawRoundedRect(cap, 4, 4);
    key.draw(painter, cap, space, ink, Qt::AlignCenter, Qt::ElideNone);
}

PaneRule::PaneRule(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaneRule::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::color(Palette::softRule));
}

QPointF textEnd(const StyledLabel& label) {
    return label.lastLineEnd();
}

namespace {
// Keeps a point just after the last word of a label, in the label's parent.
class PointFollower : public QObject {
public:
    // The point is the follower's parent, so the follower goes when the point does, and Qt then
    // drops its event filter.
    PointFollower(StyledLabel* label, ReadingPoint* point)
        : QObject(point), label(label), point(point) {
        label->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
            event->type() == QEvent::Show)
            place();
        // Only watches: the label still gets each event.
        return false;
    }

private:
    void place() {
        if (!label || !point)
            return;
        // Moves the end of the text from the label's coordinates to its parent's, where the point
        // lives. An end at (120, 30) in a label at (10, 50), with a point 8 high, puts the point
        // at (134, 76).
        const QPointF end = textEnd(*label) + QPointF(label->x(), label->y());
        const double gap = 4;
        point->move(int(std::round(end.x() + gap)), int(std::round(end.y() - point->height() / 2.0)));
        point->raise();
    }
    QPointer<StyledLabel> label;
    QPointer<ReadingPoint> point;
};
} // namespace

ReadingPoint* pointAfterText(StyledLabel* label, double size, bool breathing) {
    // The label must already have its parent here, because the point becomes a child of that same
    // widget.
    auto* point = new ReadingPoint(size, breathing, label->parentWidget());
    new PointFollower(label, point);
    return point;
}

void Later::ask() {
    if (pending)
        return;
    pending = true;
    // The owner is the timer's context, so work still waiting is dropped when the owner is
    // destroyed. The callback also uses this object, which must last as long as the owner.
    QTimer::singleShot(0, owner, [this] {
        // Cleared before the work runs, so an ask made from inside the work queues another turn
        // instead of being lost.
        pending = false;
        work();
    });
}

void fadeAndRise(QWidget* widget, double delay, const Animation& animation, double rise) {
    // Hidden right away, so the widget doesn't show at full strength during the delay.
    WidgetEffect::of(widget).setOpacity("rising", 0);
    QPointer<QWidget> target(widget);
    Animation delayed = animation;
    delayed.delay = delay;
    // The layout places the widget; the rise is drawn as a margin that shrinks to none.
    const QMargins resting = widget->contentsMargins();
    Motion::play(
        widget, delayed,
        [target, resting, rise](double progress) {
            if (!target)
                return;
            WidgetEffect::of(target.data()).setOpacity("rising", progress);
            const int offset = int(std::round((1 - progress) * rise));
            // What the top margin gains the bottom one gives up, so the widget's height stays put:
            // half way through a rise of 6, the top has 3 more and the bottom 3 less. A bottom
            // margin smaller than the offset stops at 0, and the margins then add up to more than
            // at rest until the rise ends.
            target->setContentsMargins(resting.left(), resting.top() + offset, resting.right(),
                                       std::max(0, resting.bottom() - offset));
        },
        true);
}

} // namespace lumera
