/*
 * Lets the reader choose the guide's pace and shows the one in force. A click only sets the pace
 * on the session's guide; the guide's changed signal then leads to refresh(), which marks the
 * segments and shows or hides the stepper. A pace changed elsewhere therefore shows here in the
 * same way.
 */
#include "aids/GuidePaceControls.h"

#include "aids/AidsAccessible.h"
#include "aids/AidsLook.h"
#include "aids/GuideSpeedStepper.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Motion.h"
#include "style/Pressable.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {

// Used both to measure and to draw a segment, so the fixed width fits the drawn text.
TextStyle segmentStyle() {
    TextStyle style = TextStyle::label();
    style.tracking = 0;
    style.capitals = false;
    return style;
}

// One segment: its text, on a raised paper capsule while selected.
class PaceSegment : public Pressable {
public:
    PaceSegment(const QString& text, QWidget* parent) : Pressable(parent), text(text) {
        AidsAccessible::markTool(this);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        // Called in the constructor, sizeHint() is this class's own version, and it needs the text
        // set above.
        setFixedSize(sizeHint());
    }
    void setSelected(bool value) {
        if (selected == value)
            return;
        selected = value;
        AidsAccessible::setSelected(this, value);
        update();
    }
    bool isSelected() const { return selected; }
    // The width is the text rounded up plus an inset on each side: 51.2 gives 52 + 16 = 68.
    QSize sizeHint() const override {
        return {int(std::ceil(segmentStyle().width(text))) + 2 * GuidePaceControls::segmentInset,
                GuidePaceControls::segmentHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (selected) {
            QPainterPath capsule;
            capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
            painter.fillPath(capsule, Palette::color(AidsLook::paper));
            painter.setPen(QPen(QColor(0, 0, 0, int(0.12 * 255)), 0.5));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width of 0.5, so the whole stroke stays inside the widget
            // instead of being clipped at its edge.
            const QRectF edge = box.adjusted(0.25, 0.25, -0.25, -0.25);
            painter.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);
        }
        segmentStyle().draw(painter, box, text,
                            Palette::color(selected ? AidsLook::strongInk : AidsLook::secondaryInk),
                            Qt::AlignCenter, Qt::ElideNone);
    }

private:
    QString text;
    bool selected = false;
};

// The capsule the segments sit in.
class SegmentTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF box(rect());
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, Palette::color(AidsLook::panel));
    }
};

} // namespace

GuidePaceControls::GuidePaceControls(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("GuidePaceControls"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    track_ = new SegmentTrack(this);
    auto* segments = new QHBoxLayout(track_);
    segments->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    segments->setSpacing(0);
    // The order matters: refresh() takes segment 0 as the self-paced one and segment 1 as the
    // timed one.
    const std::pair<GuideState::Pace, QString> paces[] = {
        {GuideState::Pace::steps, QStringLiteral("Self-paced")},
        {GuideState::Pace::timed, QStringLiteral("Timed")},
    };
    for (const auto& [pace, text] : paces) {
        auto* segment = new PaceSegment(text, track_);
        segments->addWidget(segment);
        segments_.push_back(segment);
        // The pace is copied into the lambda, since the loop's binding is gone by the time of a
        // click. The session may be gone too, hence the check.
        connect(segment, &Pressable::clicked, this, [this, pace = pace] {
            if (session_)
                session_->guide().setPace(pace);
        });
    }
    row->addWidget(track_);
    stepper_ = new GuideSpeedStepper(session, this);
    row->addWidget(stepper_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::pace)
            refresh();
    });
    // Nothing has been signalled yet, so the first state is read directly.
    refresh();
}

// While the guide is off its pace is empty and matches neither segment, which gives -1.
int GuidePaceControls::selectedSegment() const {
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (static_cast<PaceSegment*>(segments_[i])->isSelected())
            return int(i);
    return -1;
}

// isHidden() tells whether the stepper itself was hidden. isVisible() would also be false while a
// parent isn't shown yet, and refresh() would misjudge the state.
bool GuidePaceControls::stepperShows() const { return !stepper_->isHidden(); }

// The segments are marked first, because the early return below skips only the stepper's part. A
// stepper just built inside an unshown parent counts as showing, so at construction an untimed
// pace hides it and a timed one leaves it standing without a fade.
void GuidePaceControls::refresh() {
    if (!session_)
        return;
    const auto pace = session_->guide().pace();
    static_cast<PaceSegment*>(segments_[0])->setSelected(pace == GuideState::Pace::steps);
    static_cast<PaceSegment*>(segments_[1])->setSelected(pace == GuideState::Pace::timed);
    const bool timed = pace == GuideState::Pace::timed;
    if (timed == stepperShows())
        return;
    stepper_->setVisible(timed);
    // The stepper fades in beside the segments.
    if (timed)
        WidgetEffect::of(stepper_).fadeIn(Motion::quick);
    // The row is wider or narrower now: the widget takes its new size, then tells the layout
    // around it to make room.
    adjustSize();
    updateGeometry();
}

} // namespace lumera
