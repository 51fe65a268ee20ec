/*
 * Draws a round tool and runs the name label that floats beside it. Pointer entry starts a
 * one-shot timer, its timeout calls fadeName(1), and leaving fades back to 0; hiding the tool
 * drops the label at once. Both the fades and the label's painting work from named_, which the
 * tool owns and the label reads through a reference. The label is a child of the window, not of
 * the tool, so the tool has to place, hide and delete it itself.
 */
#include "aids/AidsRailTool.h"

#include "aids/AidsAccessible.h"
#include "aids/AidsLook.h"
#include "style/Icons.h"
#include "style/TextStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

constexpr double labelGap = 8;   // between the name and its key
constexpr double labelCorner = 6;
constexpr double aboveLift = 28; // the label's top above the tool's top
constexpr double besideShift = 40; // the label's left from the tool's left

TextStyle labelText() { return TextStyle::label(); }

TextStyle keyText() { return TextStyle::caps(); }

} // namespace

// The tool's name and key on a small dark plate; it takes no pointer events and is hidden
// from accessibility, where the tool's own name stands.
class RailToolName : public QWidget {
public:
    explicit RailToolName(AidsRailTool& tool, QWidget* parent) : QWidget(parent), tool(tool) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (tool.named_ <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One opacity for the whole painter, so plate, name and key fade together.
        painter.setOpacity(tool.named_);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), labelCorner, labelCorner);
        painter.fillPath(plate, Palette::color(AidsLook::strongInk));
        const QColor text = Palette::color(AidsLook::inverse);
        QColor faded = text;
        faded.setAlphaF(0.6f);
        const double nameWidth = labelText().width(tool.name_);
        const QRectF inner = QRectF(rect()).adjusted(AidsRailTool::labelInset, 0, -AidsRailTool::labelInset, 0);
        labelText().draw(painter, QRectF(inner.left(), 0, nameWidth + 1, height()), tool.name_, text,
                         Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        // This box runs past the right inset, which does no harm: the text is left-aligned and
        // labelWidth() has already made room for it.
        keyText().draw(painter, QRectF(inner.left() + nameWidth + labelGap, 0, inner.width(), height()),
                       tool.key_, faded, Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    }

private:
    AidsRailTool& tool;
};

AidsRailTool::AidsRailTool(const QString& name, const QString& key, bool above, Icon icon, QWidget* parent)
    : Pressable(parent), name_(name), key_(key), above_(above), icon_(std::move(icon)) {
    AidsAccessible::markTool(this);
    setAccessibleName(name);
    setAccessibleDescription(QStringLiteral("Key ") + key);
    // setOn() returns early when nothing changes, so the unselected state at the start has to be
    // announced here.
    AidsAccessible::setSelected(this, false);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(int(side), int(side));
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    delay_->setInterval(nameDelayMs);
    connect(delay_, &QTimer::timeout, this, [this] { fadeName(1); });
}

// The window owns the label as its child and would keep it after the tool is gone, with a dangling
// reference to the tool. If the window deleted the label first, the QPointer is null and this does
// nothing.
AidsRailTool::~AidsRailTool() { delete label_; }

void AidsRailTool::setOn(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    AidsAccessible::setSelected(this, on);
    update();
}

double AidsRailTool::labelWidth() const {
    return std::ceil(labelText().width(name_) + labelGap + keyText().width(key_) + 2 * labelInset);
}

// Both forms leave 6 points between tool and label. Above, the label spans -28 to -6; beside, it
// starts at 40 where the tool ends at 34, and its top is (34 - 22) / 2 = 6.
QRectF AidsRailTool::labelRect() const {
    const double w = labelWidth();
    if (above_)
        return {0, -aboveLift, w, labelHeight};
    return {besideShift, (side - labelHeight) / 2, w, labelHeight};
}

// Puts the label over the window at the tool's present place. This happens at each fade-in, so a
// tool that has moved since the last one gets its label in the right spot.
void AidsRailTool::placeName() {
    QWidget* top = window();
    // A tool that is itself the window has nothing to float a label over.
    if (!top || top == this)
        return;
    // A tool that has moved to another window needs a new label there, since the old one still
    // belongs to the former window.
    if (!label_ || label_->parentWidget() != top) {
        delete label_;
        label_ = new RailToolName(*this, top);
    }
    const QRectF box = labelRect();
    const QPoint origin = mapTo(top, QPoint(0, 0));
    label_->setGeometry(QRect(origin + box.topLeft().toPoint(), box.size().toSize()));
    label_->raise();
    label_->show();
}

// Starts from whatever named_ has reached, so a fade that turns round midway doesn't jump: leaving
// at 0.4 runs from 0.4 to 0.
void AidsRailTool::fadeName(double to) {
    // A fade stopped before its end doesn't emit finished, so an interrupted fade-out can't hide
    // the label that is now coming back.
    if (fade_)
        fade_->stop();
    if (to > 0)
        placeName();
    const double from = named_;
    auto* run = new QVariantAnimation(this);
    run->setDuration(nameFadeMs);
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(from);
    run->setEndValue(to);
    connect(run, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        named_ = value.toDouble();
        if (label_)
            label_->update();
    });
    connect(run, &QVariantAnimation::finished, this, [this, to] {
        named_ = to;
        if (label_ && to <= 0)
            label_->hide();
    });
    fade_ = run;
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void AidsRailTool::enterEvent(QEnterEvent* event) {
    Pressable::enterEvent(event);
    delay_->start();
}

void AidsRailTool::leaveEvent(QEvent* event) {
    Pressable::leaveEvent(event);
    delay_->stop();
    // fade_ counts too: a fade-in that has just begun may still have named_ at 0.
    if (named_ > 0 || fade_)
        fadeName(0);
}

// The label isn't a child of the tool, so it would stay on the window when the tool is hidden.
void AidsRailTool::hideEvent(QHideEvent* event) {
    delay_->stop();
    if (fade_)
        fade_->stop();
    named_ = 0;
    if (label_)
        label_->hide();
    Pressable::hideEvent(event);
}

void AidsRailTool::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lit = on_ || hovering();
    const QRectF box(0, 0, side, side);
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(AidsLook::warmTint, AidsLook::warmTintOpacity));
        painter.drawEllipse(box);
    }
    const QColor ink = Palette::color(lit ? AidsLook::ink : AidsLook::secondaryInk);
    // Calling an empty std::function would throw.
    if (icon_)
        icon_(painter, box, ink);
}

// The name is captured by value because the returned function outlives this call.
AidsRailTool::Icon AidsRailTool::symbol(const QString& name) {
    return [name](QPainter& painter, const QRectF& box, const QColor& ink) {
        // The icon takes the body text's size.
        const double size = std::round(TextStyle::body().size * 1.15);
        Icons::draw(painter, box, name, ink, size);
    };
}

// Three short lines, the last one thicker and red: a line of text under the guide.
void AidsRailTool::paintGuideIcon(QPainter& painter, const QRectF& box, const QColor& ink) {
    constexpr double width = 14;
    constexpr double thin = 1.5;
    constexpr double thick = 2;
    constexpr double gap = 3;
    const double height = 2 * thin + thick + 2 * gap;
    const double left = box.center().x() - width / 2;
    double y = box.center().y() - height / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const double tall = i < 2 ? thin : thick;
        painter.setBrush(i < 2 ? ink : Palette::color(AidsLook::red));
        painter.drawRoundedRect(QRectF(left, y, width, tall), tall / 2, tall / 2);
        y += tall + gap;
    }
    painter.restore();
}

} // namespace lumera
