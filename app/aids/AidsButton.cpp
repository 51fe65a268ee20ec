/*
 * Draws a button whose text is the session's summary of its aids, and manages the popover it
 * opens. Changes to the guide's pace or to reading aloud lead to refresh, which updates the spoken
 * value, the size and the picture. popover_ alone records whether the panel is open, so each way
 * of closing has to clear it. The session is held weakly and is tested before use.
 */
#include "aids/AidsButton.h"

#include "aids/AidsAccessible.h"
#include "aids/AidsLook.h"
#include "aids/AidsPanel.h"
#include "aids/AidsPopover.h"
#include "aids/ReadingAids.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {

constexpr double iconGap = 4;

TextStyle faceStyle() { return AidsLook::mediumFont(TextStyle::small()); }

double iconSide() { return std::round(TextStyle::small().size * 1.1); }

} // namespace

AidsButton::AidsButton(ReaderSession& session, QWidget* parent) : Pressable(parent), session_(&session) {
    AidsAccessible::markButton(this);
    setObjectName(QStringLiteral("HubAidsButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Reading aids"));
    setAccessibleName(QStringLiteral("Reading aids"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &Pressable::clicked, this, [this] { setOpen(!isOpen()); });
    connect(&session.readAloud(), &ReadAloud::changed, this, [this](ReadAloud::Field field) {
        if (field == ReadAloud::Field::readingAloud)
            refresh();
    });
    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::pace)
            refresh();
    });
    refresh();
}

// The popover is a child of the window, not of this button, so it must be deleted here. If the
// window deleted it first, the QPointer is null and the delete does nothing.
AidsButton::~AidsButton() { delete popover_; }


QString AidsButton::summary() const { return session_ ? ReadingAids::summary(*session_) : QString(); }

AidsPanel* AidsButton::panel() const {
    return popover_ ? popover_->findChild<AidsPanel*>() : nullptr;
}

void AidsButton::setOpen(bool open) {
    if (open == isOpen() || !session_)
        return;
    if (!open) {
        QPointer<QWidget> going = popover_;
        // Cleared before hide(), because hiding emits dismissed at once. The handler below then
        // finds another value in popover_ and leaves the deletion to this branch.
        popover_ = nullptr;
        if (going) {
            going->hide();
            // Deferred because the call can come from the panel's own Start button, whose click is
            // still being handled.
            going->deleteLater();
        }
        update();
        return;
    }
    QPointer<AidsButton> self(this);
    auto* popover = new AidsPopover(this);
    auto* panel = new AidsPanel(*session_, [self] {
        if (self)
            self->setOpen(false);
    });
    popover->setContent(panel);
    // Any dismissal of the popover (a click outside, Escape) closes the panel.
    connect(popover, &AidsPopover::dismissed, this, [this, popover] {
        // True only when the popover closed by itself; after setOpen(false) popover_ is already
        // null.
        if (popover_ == popover) {
            popover_ = nullptr;
            popover->deleteLater();
            update();
        }
    });
    popover_ = popover;
    popover->showAbove(this);
    update();
}

void AidsButton::refresh() {
    if (!session_)
        return;
    AidsAccessible::setValue(this, ReadingAids::spokenValue(*session_));
    // The summary's width may have changed: updateGeometry tells a parent layout, and adjustSize
    // resizes the button itself.
    updateGeometry();
    adjustSize();
    update();
}

QSize AidsButton::sizeHint() const {
    // Rounded up so the text is not cut: an icon of 14, the gap of 4, text of 50.2 and two insets
    // of 10 make 88.2, so the hint is 89.
    const double width = iconSide() + iconGap + faceStyle().width(summary()) + 2 * inset;
    return {int(std::ceil(width)), height};
}

void AidsButton::paintEvent(QPaintEvent*) {
    if (!session_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = ReadingAids::anyOn(*session_);
    const QRectF box(rect());
    if (on) {
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, Palette::color(AidsLook::panel));
    }
    const QColor ink = Palette::color(on ? AidsLook::strongInk : AidsLook::secondaryInk);
    const double side = iconSide();
    const double textWidth = faceStyle().width(summary());
    // Centres icon, gap and text as one group: in a box 89 wide, a group of 68.2 starts at 10.4.
    double x = (box.width() - (side + iconGap + textWidth)) / 2;
    Icons::draw(painter, QRectF(x, (box.height() - side) / 2, side, side), QStringLiteral("accessibility"), ink, side);
    x += side + iconGap;
    faceStyle().draw(painter, QRectF(x, 0, textWidth + 1, box.height()), summary(), ink,
                     Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
}

} // namespace lumera
