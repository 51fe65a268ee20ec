/*
 * Shows the guide's speed and steps it up or down. The buttons and assistive technology both go
 * through step(), which only asks the guide; the number changes when the guide signals back and
 * refresh() reads the speed anew. Changes in reading time lead to refresh() as well, so the number
 * can move without a press. No speed is kept here apart from the text on show.
 */
#include "aids/GuideSpeedStepper.h"

#include "aids/AidsAccessible.h"
#include "aids/AidsLook.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace lumera {

namespace {

// A round icon button of the stepper, the icon in the label style's size.
class StepButton : public Pressable {
public:
    StepButton(const QString& symbol, QWidget* parent) : Pressable(parent), symbol(symbol) {
        setFixedSize(GuideSpeedStepper::buttonSide, GuideSpeedStepper::buttonSide);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::draw(painter, QRectF(rect()), symbol, Palette::color(AidsLook::secondaryInk),
                    std::round(TextStyle::label().size));
    }

private:
    QString symbol;
};

// Tracking and capitals are switched off, so the unit stays in small letters. StyledLabel is given
// this function's address.
TextStyle speedStyle() {
    TextStyle style = TextStyle::label();
    style.tracking = 0;
    style.capitals = false;
    return style;
}

} // namespace

// QWidget is the first base, so it is already built when AccessibleControl receives this as its
// widget.
GuideSpeedStepper::GuideSpeedStepper(ReaderSession& session, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::SpinBox), session_(&session) {
    AidsAccessible::markAdjustable(this, [this](int steps) { step(steps); });
    // The number is asked of the guide through the callback, so no copy can go stale; with the
    // session gone it reads 0.
    setAccessibleNumber([this] { return session_ ? double(session_->guide().wpm()) : 0.0; }, GuideState::slowest,
                        GuideState::fastest, 25);
    setObjectName(QStringLiteral("GuideSpeedStepper"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(2);
    slower_ = new StepButton(QStringLiteral("minus"), this);
    slower_->setToolTip(QStringLiteral("Slower  \u2193"));
    faster_ = new StepButton(QStringLiteral("plus"), this);
    faster_->setToolTip(QStringLiteral("Faster  \u2191"));
    speed_ = new StyledLabel(&speedStyle, AidsLook::strongInk, this);
    speed_->setAlignment(Qt::AlignCenter);
    speed_->setElide(Qt::ElideNone);
    // Texts narrower than this leave the buttons where they are when the number of digits changes.
    speed_->setMinimumWidth(speedWidth);
    row->addWidget(slower_);
    row->addWidget(speed_);
    row->addWidget(faster_);
    // One element for assistive technology, which steps it like the buttons (marked first:
    // a name given before would have made its accessible face already).
    setAccessibleName(QStringLiteral("Guide speed"));
    connect(slower_, &Pressable::clicked, this, [this] { step(-1); });
    connect(faster_, &Pressable::clicked, this, [this] { step(1); });
    // Other guide changes, such as a new pace, don't touch the number.
    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::speedVersion)
            refresh();
    });
    // The page pace the speed starts from moves as the reader reads.
    connect(&session.readingTime(), &ReadingTime::changed, this, [this](ReadingTime::Field field) {
        if (field == ReadingTime::Field::wordsRead || field == ReadingTime::Field::sectionReads)
            refresh();
    });
    // Fills in the number and the spoken value before the first signal arrives.
    refresh();
}

QString GuideSpeedStepper::speedText(int wpm) { return QString::number(wpm) + QStringLiteral(" wpm"); }

// The unit is written out for speech: 250 is shown as "250 wpm" and spoken as "250 words per
// minute".
QString GuideSpeedStepper::spokenValue(int wpm) {
    return QString::number(wpm) + QStringLiteral(" words per minute");
}

QString GuideSpeedStepper::shownText() const { return speed_->text(); }

// The base has to be named: the static spokenValue(int) of this class hides the inherited one.
QString GuideSpeedStepper::spokenText() const { return AccessibleControl::spokenValue(); }

// Takes a signed count, -1 from minus and 1 from plus. It doesn't refresh; that follows from the
// guide's signal.
void GuideSpeedStepper::step(int steps) {
    if (session_)
        session_->guide().stepSpeed(steps);
}

// Reads the speed once for both texts, so what is seen and what is spoken agree. With the session
// gone the last number stays.
void GuideSpeedStepper::refresh() {
    if (!session_)
        return;
    const int wpm = session_->guide().wpm();
    speed_->setText(speedText(wpm));
    AidsAccessible::setValue(this, spokenValue(wpm));
}

void GuideSpeedStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box(rect());
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, Palette::color(AidsLook::panel));
}

} // namespace lumera
