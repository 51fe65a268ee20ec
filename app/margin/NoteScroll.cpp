/*
 * Shows a note's rows in a scroll area whose preferred height follows the rows up to an optional
 * limit. The measured height of the rows, not the scroll bar's range, decides whether the note
 * overflows; that one answer drives the bottom padding, the fade, the "More" button and whether
 * the wheel is taken. New rows, a new limit and a resize all pass through relayout, which ends in
 * refreshEnd, while scroll bar changes reach refreshEnd directly. Separately, follow watches the
 * exchange and schedules two timed passes of bring, with a generation number marking which request
 * is current.
 */
#include "margin/NoteScroll.h"

#include "margin/MarginAction.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <limits>

namespace lumera {

void retire(QWidget* widget) {
    // Out of sight and out of the tree at once; deleted once the event that led here is done.
    widget->hide();
    // Losing its parent also takes the widget out of the parent's layout, so in setContent the old
    // rows no longer take up space beside the new ones.
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The bottom band that fades the rows into the paper while more lies below.
class NoteScroll::Fade : public QWidget {
public:
    explicit Fade(QWidget* parent) : QWidget(parent) {
        // The band lies over the last visible rows, so clicks must pass through it to reach them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Palette::color(Palette::paper, 0));
        // The colour change ends at 0.55 of the height, about 18 of the 32 pixels; the rest of the
        // band keeps one colour.
        gradient.setColorAt(0.55, Palette::color(Palette::paper, 1));
        gradient.setColorAt(1, Palette::color(Palette::paper, 1));
        painter.fillRect(rect(), gradient);
    }
};

NoteScroll::NoteScroll(std::optional<double> limit, QWidget* parent)
    : QScrollArea(parent), limit(limit), holder(new QWidget), fadeBand(nullptr), more(nullptr) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setWidget(holder);
    // The scroll area paints its widget's background; the note's paper shows through instead.
    holder->setAutoFillBackground(false);
    // Both are children of the scroll area itself, not of the holder, so they stay at the bottom
    // edge while the rows move. They must exist before refreshEnd runs, which uses them unchecked.
    fadeBand = new Fade(this);
    more = new MarginAction(QStringLiteral("More"), [this] { scrollToEnd(); }, Palette::ink, this);
    more->setAccessibleDescription(QStringLiteral("Scrolls to the end of the note"));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &NoteScroll::refreshEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &NoteScroll::refreshEnd);
    refreshEnd();
}

void NoteScroll::setContent(QWidget* content) {
    const int kept = verticalScrollBar()->value();
    if (rows) retire(rows);
    rows = content;
    holder->layout()->addWidget(content);
    relayout();
    verticalScrollBar()->setValue(kept);
}

void NoteScroll::setLimit(std::optional<double> newLimit) {
    if (newLimit == limit) return;
    limit = newLimit;
    relayout();
}

double NoteScroll::limitValue() const {
    // No limit becomes infinity, so the comparisons elsewhere need no special case: nothing
    // exceeds it, and the smaller of it and a height is the height.
    return limit ? std::max(0.0, *limit) : std::numeric_limits<double>::infinity();
}

double NoteScroll::rawHeight(int width) const {
    if (!rows) return 0;
    if (rows->hasHeightForWidth()) return rows->heightForWidth(width);
    return std::max({rows->sizeHint().height(), rows->minimumSizeHint().height(), rows->minimumHeight()});
}

bool NoteScroll::overflows() const {
    // The comparison is strict: rows exactly as high as the limit fit. The rows are measured
    // without the holder's padding, so adding the padding cannot change the answer.
    return rawHeight(viewport()->width() > 0 ? viewport()->width() : width()) > limitValue();
}

int NoteScroll::heightForWidth(int width) const {
    const double raw = rawHeight(width);
    // With a limit of 200, rows of 150 give 150, while rows of 250 become 282 with padding and are
    // cut to 200.
    return int(std::ceil(std::min(limitValue(), raw > limitValue() ? raw + padding : raw)));
}

QSize NoteScroll::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

QSize NoteScroll::minimumSizeHint() const { return {0, 0}; }

void NoteScroll::relayout() {
    const bool over = overflows();
    // The padding is as high as the fade band, which lets the last row scroll clear of it.
    holder->layout()->setContentsMargins(0, 0, 0, over ? padding : 0);
    updateGeometry();
    refreshEnd();
}

bool NoteScroll::atEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    // With a maximum of 100, a value of 84 is at the end and 83 is not.
    return bar->value() + endSlack >= bar->maximum();
}

bool NoteScroll::showsMore() const { return overflows() && !atEnd(); }

void NoteScroll::refreshEnd() {
    const bool showing = showsMore();
    fadeBand->setVisible(showing);
    more->setVisible(showing);
    fadeBand->setGeometry(0, height() - fade, viewport()->width(), fade);
    more->move(width() - more->width(), height() - more->height());
    fadeBand->raise();
    // Raised after the band, so that the button lies on top of it.
    more->raise();
}

void NoteScroll::resizeEvent(QResizeEvent* event) {
    // The base class goes first so that the viewport has its new width when the rows are measured
    // again.
    QScrollArea::resizeEvent(event);
    relayout();
}

bool NoteScroll::viewportEvent(QEvent* event) {
    // A note that fits does not scroll: the wheel goes on to the column.
    if (event->type() == QEvent::Wheel && !overflows()) return false;
    return QScrollArea::viewportEvent(event);
}

void NoteScroll::scrollToEnd() {
    QScrollBar* bar = verticalScrollBar();
    const int from = bar->value();
    const int to = bar->maximum();
    // An earlier run is stopped so that two animations never set the bar in turn. The target is
    // the maximum at the time of the call.
    if (moving) moving->stop();
    moving = Motion::play(this, Motion::margin, [bar, from, to](double t) {
        bar->setValue(int(std::lround(from + (to - from) * t)));
    }, true);
}

bool NoteScroll::scrollBy(int delta) {
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + delta);
    // The bar clamps the value, so at either end nothing changes and the result is false.
    return bar->value() != before;
}

QWidget* NoteScroll::row(const QUuid& id) const {
    if (!rows) return nullptr;
    for (QWidget* child : rows->findChildren<QWidget*>())
        if (child->property("messageId").toUuid() == id) return child;
    return nullptr;
}

void NoteScroll::follow(std::optional<QUuid> line, int count) {
    // The first call only records its values. After (A, 0), a call with (A, 1) brings A up, and
    // repeating (A, 1) does nothing.
    const bool moved = followed && (line != lastLine || count != replies);
    followed = true;
    lastLine = line;
    replies = count;
    if (!moved || !line) return;
    // A newer request ends the passes of the older one.
    const int mine = ++generation;
    bringing = line;
    QTimer::singleShot(firstBring, this, [this, mine] { bring(mine, 0); });
    QTimer::singleShot(secondBring, this, [this, mine] { bring(mine, 1); });
}

void NoteScroll::bring(int mine, int) {
    if (mine != generation || !bringing) return;
    // The row's y within the holder is the scroll value that puts it at the top, wherever the bar
    // stands now. The row is looked up in each pass, since setContent may have replaced the rows
    // meanwhile; near the end the bar stops at its maximum.
    if (QWidget* target = row(*bringing))
        verticalScrollBar()->setValue(target->mapTo(holder, QPoint(0, 0)).y());
}

} // namespace lumera
