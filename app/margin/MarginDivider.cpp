/*
 * Lets the reader drag the boundary between page and notes. A press stores its x, movement fills
 * landing_, and release hands the desk a share, after which place() reads the boundary back.
 * landing_ doubles as the sign of a drag: the line's colour and position and the handling of a
 * leaving pointer depend on it.
 */
#include "margin/MarginDivider.h"

#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

// The hairline on the boundary: the rule's colour at rest, ink while dragged.
class DividerLine : public QWidget {
public:
    DividerLine(const MarginDivider& divider, QWidget* parent) : QWidget(parent), divider(divider) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A drag paints at full strength whatever the hover fade has reached.
        const bool dragging = divider.landing().has_value();
        const double opacity = dragging ? 1.0 : divider.lineOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Palette::color(dragging ? Palette::ink : Palette::rule, opacity));
    }

private:
    const MarginDivider& divider;
};

} // namespace

MarginDivider::MarginDivider(MarginDividerDesk desk, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Separator), desk_(std::move(desk)) {
    addAccessibleAction(QStringLiteral("Automatic width"), [this] { returnToAutomatic(); });
    setObjectName(QStringLiteral("MarginDivider"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Margin width"));
    setAccessibleDescription(
        QStringLiteral("Drag to widen the page or the notes. Double-click for the automatic width."));
    line_ = new DividerLine(*this, parent);
    line_->show();
    place();
}

// The line belongs to the parent, which may have destroyed it already; the guarded pointer is then
// null and the delete does nothing. Otherwise it must go now, as it paints through a reference to
// this divider.
MarginDivider::~MarginDivider() { delete line_.data(); }

double MarginDivider::boundary() const { return desk_.boundary ? desk_.boundary(desk_.share ? desk_.share() : std::nullopt) : 0; }

// Goes from x to a share and back to a boundary, so the line shows where the boundary would land,
// which need not be under the pointer.
double MarginDivider::landingFor(double x) const {
    const double share = desk_.shareAt(x);
    return desk_.boundary(share);
}

void MarginDivider::place() {
    QWidget* host = parentWidget();
    if (!host)
        return;
    const double height = std::max(0.0, host->height() - top - bottomInset);
    const double x = boundary();
    // The strip is centred: a boundary at 700 covers 688 to 712. A window 800 high leaves 800 - 52
    // - 12 = 736 for it.
    setGeometry(QRectF(x - strip / 2, top, strip, height).toRect());
    placeLine();
    raise();
}

void MarginDivider::placeLine() {
    QWidget* host = parentWidget();
    if (!host || !line_)
        return;
    const double x = landing_.value_or(boundary());
    const double height = std::max(0.0, host->height() - top - bottomInset);
    line_->setGeometry(QRectF(std::floor(x - 0.5), top, 1, height).toRect());
    line_->raise();
    line_->update();
}

void MarginDivider::setHovering(bool hovering) {
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    // Fades from the present opacity, so turning back halfway does not jump. The old animation
    // goes first, or two would write the same value.
    const double from = lineOpacity_;
    const double to = hovering ? 1.0 : 0.0;
    delete fading_.data();
    const auto step = [this, from, to](double p) {
        lineOpacity_ = from + (to - from) * p;
        if (line_)
            line_->update();
    };
    fading_ = AppearanceState::shared().reduceMotion() ? nullptr : Motion::play(this, Motion::quick, step);
    if (!fading_)
        step(1);
}

void MarginDivider::enterEvent(QEnterEvent*) { setHovering(true); }

void MarginDivider::leaveEvent(QEvent*) {
    // A drag may leave the strip without ending the hover; the release settles that.
    if (!landing_)
        setHovering(false);
}

void MarginDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressX_ = mapTo(parentWidget(), event->position()).x();
}

void MarginDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!pressX_)
        return;
    const double x = mapTo(parentWidget(), event->position()).x();
    // Less than a point is a press, not a drag.
    if (!landing_ && std::abs(x - *pressX_) < 1)
        return;
    landing_ = landingFor(x);
    placeLine();
}

void MarginDivider::mouseReleaseEvent(QMouseEvent* event) {
    // Noted before the reset. landing_ is cleared before the share is set, so any placing that
    // follows uses the real boundary.
    const bool dragged = landing_.has_value();
    const double x = mapTo(parentWidget(), event->position()).x();
    pressX_.reset();
    landing_.reset();
    if (dragged && desk_.setShare)
        desk_.setShare(desk_.shareAt(x));
    if (!rect().contains(event->position().toPoint()))
        setHovering(false);
    place();
}

void MarginDivider::mouseDoubleClickEvent(QMouseEvent*) { returnToAutomatic(); }

void MarginDivider::returnToAutomatic() {
    // Clearing the press keeps movement with the button still down from starting a drag. The
    // release that follows then finds no landing and leaves the automatic width alone.
    pressX_.reset();
    landing_.reset();
    if (desk_.share && desk_.share() && desk_.setShare)
        desk_.setShare(std::nullopt);
    place();
}

} // namespace lumera
