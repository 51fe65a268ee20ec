/*
 * Paints the small parts of the sidebar by hand: the folder and reading marks, the search box, the
 * icon buttons and the foot rows. The controls keep the state their painting needs and ask for a
 * repaint when a visible part of it is set. The search box and the top bar buttons also attach a
 * press helper, an event filter that animates a scale factor. Their paint code applies that scale
 * to the painter before it draws anything, so the whole control shrinks together.
 */
#include "sidebar/SidebarPieces.h"

#include "sidebar/SidebarMetrics.h"
#include "style/Icons.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QPainterPath>

namespace lumera {

using SidebarMetrics::scaled;

namespace {

constexpr double symbolSide = 15;

void roundedFill(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, SidebarMetrics::radius, SidebarMetrics::radius);
}

} // namespace

void FolderMark::draw(QPainter& painter, const QRectF& slot, int dot, bool filled) {
    const QColor colour = Palette::dot(dot);
    if (!filled) {
        // The symbol table draws "folder.fill" as the outlined folder; the solid one is ours.
        Icons::draw(painter, slot, QStringLiteral("folder.fill"), colour, symbolSide);
        return;
    }
    // The solid mark: a tab and a body on the symbol's 24-unit grid.
    const double unit = symbolSide / 24;
    // The grid's middle is 12, which is 7.5 pixels at this unit, so the mark sits centred in a
    // slot of whatever size.
    const QPointF origin = slot.center() - QPointF(12 * unit, 12 * unit);
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 3.5, 9, 5), 1.6, 1.6);
    path.addRoundedRect(QRectF(2, 6.5, 20, 13.5), 2.2, 2.2);
    // The tab and the body overlap between 6.5 and 8.5. Winding fill keeps that strip solid where
    // the default odd-even rule would leave a hole, and simplifying below merges both into one
    // outline.
    path.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.scale(unit, unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path.simplified());
    painter.restore();
}

void StatusRing::draw(QPainter& painter, const QRectF& square, SidebarLine::Reading state) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case SidebarLine::Reading::reading:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::point));
        // The inset makes the dot smaller than the finished disc: in a square of 12 it is 7
        // across.
        painter.drawEllipse(square.adjusted(2.5, 2.5, -2.5, -2.5));
        break;
    case SidebarLine::Reading::unread: {
        const double stroke = 1.3;
        painter.setPen(QPen(Palette::color(Palette::rule), stroke));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half the stroke would fall outside the square without
        // this inset.
        const double half = stroke / 2;
        painter.drawEllipse(square.adjusted(half, half, -half, -half));
        break;
    }
    case SidebarLine::Reading::finished:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::success));
        painter.drawEllipse(square);
        break;
    }
    painter.restore();
}

void drawReadingPoint(QPainter& painter, const QPointF& centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::point));
    painter.drawEllipse(centre, 3.5, 3.5);
    painter.restore();
}

// The control is the parent, so the helper is deleted with it and its plain pointer back stays
// valid as long as the helper lives.
SidebarPress::SidebarPress(Pressable* control) : QObject(control), control(control) {
    control->installEventFilter(this);
}

// The new helper needs no owner here: the constructor makes it a child of the control, which is
// also how scaleOf finds it.
void SidebarPress::attach(Pressable* control) { new SidebarPress(control); }

// A control without a helper jumps straight to 0.97 while pressed instead of easing there. Only
// direct children are searched, so the helper of a control nested inside is not taken for this
// one's.
double SidebarPress::scaleOf(const Pressable& control) {
    const auto* press = control.findChild<SidebarPress*>(QString(), Qt::FindDirectChildrenOnly);
    return press ? press->scale : (control.pressing() ? 0.97 : 1.0);
}

bool SidebarPress::eventFilter(QObject*, QEvent* event) {
    // Seen before the control takes the event: a left press holds it; a release or the
    // pointer leaving lets go.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) sinkTo(0.97);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    // Hiding counts as letting go, as a control hidden while held may never see its release and
    // would come back still sunk.
    case QEvent::Hide: sinkTo(1); break;
    default: break;
    }
    // The helper just watches; returning true would keep clicks from the control.
    return false;
}

void SidebarPress::sinkTo(double target) {
    // A release followed by the pointer leaving asks for 1 twice, and the second request must not
    // restart the motion.
    if (heading == target) return;
    heading = target;
    // Starts from the scale shown now, so a press let go at 0.98 eases back from 0.98 without a
    // jump.
    const double from = scale;
    // The earlier animation is stopped first, or two of them would write the scale in turn.
    if (running) running->stop();
    running = Motion::play(
        this, Motion::press,
        [this, from, target](double p) {
            scale = from + (target - from) * p;
            control->update();
        },
        true);
}

// Changes the painter and doesn't restore it, so it has to come before the drawing it should
// affect. The paint events that call it use a painter of their own, which ends with them.
void pressScale(QPainter& painter, const Pressable& control) {
    const double scale = SidebarPress::scaleOf(control);
    if (scale == 1) return;
    const QPointF centre = QRectF(control.rect()).center();
    // Moving the centre to the origin and back makes the control shrink towards its middle instead
    // of its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

SearchBox::SearchBox(QWidget* parent) : Pressable(parent) {
    SidebarPress::attach(this);
    setAccessibleName(QStringLiteral("Search"));
    setAccessibleDescription(QStringLiteral("Searches documents and runs commands"));
    setCursor(Qt::PointingHandCursor);
}

QSize SearchBox::sizeHint() const { return QSize(160, scaled(32)); }

void SearchBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pressScale(painter, *this);
    const QRectF box = rect();
    roundedFill(painter, box, Palette::color(Palette::chip));
    // The hover tint is translucent and goes over the chip colour, so the order of these two fills
    // matters.
    if (hovering()) roundedFill(painter, box, Palette::color(Palette::edge, 0.05));
    const QColor quiet = Palette::color(Palette::muted);
    const double slot = scaled(18);
    Icons::draw(painter, QRectF(8, 0, slot, height()), QStringLiteral("magnifyingglass"), quiet,
                symbolSide - 1);
    const TextStyle caps = TextStyle::caps();
    const QString keys = QStringLiteral("Ctrl+K");
    // The shortcut is measured first because the label gets what is left. In a box 160 wide with a
    // slot of 18 and a shortcut of 40, the label runs from 34 to 108 and the shortcut from 112 to
    // 152.
    const double keysWidth = caps.width(keys);
    caps.draw(painter, QRectF(width() - 8 - keysWidth, 0, keysWidth, height()), keys, quiet);
    const double left = 8 + slot + 8;
    TextStyle::body().draw(painter, QRectF(left, 0, width() - left - keysWidth - 12, height()),
                           QStringLiteral("Search"), quiet);
}

TopBarButton::TopBarButton(const QString& title, const QString& symbol, QWidget* parent)
    : Pressable(parent), title(title), symbol(symbol) {
    SidebarPress::attach(this);
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

void TopBarButton::setOn(bool value) {
    if (on == value) return;
    on = value;
    update();
}

// The detail is spoken but not painted, so only the accessible name changes and no repaint is
// asked for. An empty optional brings the name back to the bare title.
void TopBarButton::setDetail(const std::optional<QString>& value) {
    detail = value;
    setAccessibleName(accessibleText(title, detail));
}

QString TopBarButton::accessibleText(const QString& title, const std::optional<QString>& detail) {
    return detail ? title + QStringLiteral(", ") + *detail : title;
}

QSize TopBarButton::sizeHint() const { return QSize(scaled(32), scaled(32)); }

void TopBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pressScale(painter, *this);
    const QRectF box = rect();
    roundedFill(painter, box, Palette::color(on ? Palette::wash : Palette::chip));
    // A button that is on has its own fill and border, and takes no hover tint over them.
    if (hovering() && !on) roundedFill(painter, box, Palette::color(Palette::edge, 0.05));
    if (on) {
        painter.setPen(QPen(Palette::color(Palette::edge, 0.14), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in, the one-pixel border falls whole inside the box. The radius shrinks by
        // the same half so that the border follows the fill's corners.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), SidebarMetrics::radius - 0.5,
                                SidebarMetrics::radius - 0.5);
    }
    Icons::draw(painter, box, symbol, Palette::color(on ? Palette::ink : Palette::muted),
                symbolSide);
}

SidebarIconButton::SidebarIconButton(const QString& symbol, const QString& label, QWidget* parent)
    : Pressable(parent), symbol(symbol) {
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
}

// Fixed, unlike the other controls here, which grow with the interface text size.
QSize SidebarIconButton::sizeHint() const { return QSize(22, 22); }

void SidebarIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, 0.08));
        painter.drawRoundedRect(rect(), 6, 6);
    }
    Icons::draw(painter, rect(), symbol,
                Palette::color(hovering() ? Palette::ink : Palette::muted), 13);
}

SidebarFootRow::SidebarFootRow(const QString& title, Icon icon, QWidget* parent)
    : Pressable(parent), title(title), icon(std::move(icon)) {
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

void SidebarFootRow::setCount(const std::optional<QString>& value) {
    count = value;
    update();
}

void SidebarFootRow::setOn(bool value) {
    if (on == value) return;
    on = value;
    update();
}

// The icon is a callable that paints into the slot it is given, so replacing it needs a repaint.
void SidebarFootRow::setIcon(Icon value) {
    icon = std::move(value);
    update();
}

QSize SidebarFootRow::sizeHint() const { return QSize(160, scaled(30)); }

void SidebarFootRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on) roundedFill(painter, rect(), Palette::color(Palette::wash));
    const double slot = scaled(18);
    // Without an icon the slot stays blank and the title keeps its place, so rows line up either
    // way.
    if (icon) icon(painter, QRectF(8, 0, slot, height()));
    // The right edge still free for the title. A count 20 wide in a row 160 wide takes 132 to 152
    // and moves this edge to 128; without a count the title may run to 152.
    double right = width() - 8;
    if (count) {
        const TextStyle caps = TextStyle::caps();
        const double w = caps.width(*count);
        caps.draw(painter, QRectF(right - w, 0, w, height()), *count, Palette::color(Palette::muted));
        right -= w + 4;
    }
    TextStyle body = TextStyle::body();
    body.weight = on ? TextStyle::Weight::medium : TextStyle::Weight::regular;
    body.axisWeight.reset();
    const double left = 8 + slot + 8;
    body.draw(painter, QRectF(left, 0, right - left, height()), title,
              Palette::color(on ? Palette::ink : Palette::text));
}

} // namespace lumera
