/*
 * Paints one line of the sidebar at a time from a SidebarLine and the pointer state it shares with
 * the view. Calls from the view enter through paint, which finds the line in the model, while a
 * line that has left the model can be handed straight to paintLine with row -1. From there the
 * line goes to paintPlain, either directly or by way of a transparent image when it reaches into
 * the fade band, and paintPlain picks the branch or document painter. Both painters move the
 * origin to the line's top left corner and measure from there, so they rely on paintPlain to save
 * and restore the painter.
 */
#include "sidebar/SidebarRowDelegate.h"

#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarPieces.h"
#include "sidebar/SidebarTreeModel.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace lumera {

namespace M = SidebarMetrics;

namespace {

TextStyle serifStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 20, 430);
}

// Being on outranks hovering, and a line that is neither gets no fill at all. The pen and brush
// stay changed afterwards; the restore in paintPlain undoes that.
void fillLine(QPainter& painter, const QRectF& rect, bool on, bool hovering) {
    QColor fill;
    if (on)
        fill = Palette::color(Palette::wash);
    else if (hovering)
        fill = Palette::color(Palette::edge, 0.04);
    else
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, M::radius, M::radius);
}

// Only a line at depth 0 changes its weight when it is on. Deeper lines keep the serif face either
// way and show it by colour and fill.
TextStyle branchStyle(qint64 depth, bool on) {
    if (depth > 0) return serifStyle();
    TextStyle body = TextStyle::body();
    body.weight = on ? TextStyle::Weight::medium : TextStyle::Weight::regular;
    body.axisWeight.reset();
    return body;
}

void drawTitle(QPainter& painter, const QRectF& rect, const QString& title, const TextStyle& style,
               const QColor& colour) {
    // The width is clamped because the space left between the title's start and the buttons or
    // count can go below zero in a narrow sidebar.
    style.draw(painter, QRectF(rect.topLeft(), QSizeF(std::max(0.0, rect.width()), rect.height())),
               title, colour);
}

void drawMenuButton(QPainter& painter, const QRectF& rect, const QString& symbol, bool hovering) {
    if (hovering) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, 0.08));
        painter.drawRoundedRect(rect, 6, 6);
    }
    Icons::draw(painter, rect, symbol, Palette::color(hovering ? Palette::ink : Palette::muted), 13);
}

} // namespace

// The pointer state is held by reference, so it must outlive the delegate, and a change made to it
// shows at the next repaint.
SidebarRowDelegate::SidebarRowDelegate(const SidebarPointer& pointer, QObject* parent)
    : QStyledItemDelegate(parent), pointer(pointer) {}

// Goes through the same branchStyle that paintBranch draws with, so text set in this font matches
// the painted title.
QFont SidebarRowDelegate::branchFont(qint64 depth, bool on) {
    return branchStyle(depth, on).font();
}

// Measured from the line's own left edge, not the view's. Both painters start their titles here,
// so a change moves the drawn text with it.
double SidebarRowDelegate::titleLeft(const SidebarLine& line) {
    if (line.isBranch()) return M::branchInset(line.depth) + M::chevronSlot() + 8;
    return M::treeInset(line.depth) + M::chevronSlot() + 9;
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), M::rowHeight());
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The index must come straight from a SidebarTreeModel: behind a proxy model the cast gives
    // null and nothing is drawn.
    const auto* model = qobject_cast<const SidebarTreeModel*>(index.model());
    if (!model) return;
    const SidebarLine& line = model->line(index.row());
    // Only a line on the view fades; one drawn for a drag's picture is drawn whole.
    if (!option.widget) return paintPlain(*painter, option.rect, line, model->isOn(line), index.row());
    paintLine(*painter, option.rect, line, model->isOn(line), index.row());
}

// Only stores the band and asks for no repaint. Until it is called both ends are infinite, so
// every line with a finite rectangle takes the plain path.
void SidebarRowDelegate::setFadeBand(double from, double to) {
    fadeFrom = from;
    fadeTo = to;
}

void SidebarRowDelegate::paintLine(QPainter& painter, const QRectF& rect, const SidebarLine& line,
                                   bool on, int row) const {
    if (rect.bottom() <= fadeFrom) return paintPlain(painter, rect, line, on, row);
    // A line in the band is drawn aside and faded there, so what lies under the sidebar shows
    // through it: only the band's lines are drawn twice, not the whole tree at every repaint.
    const QRect area = rect.toAlignedRect();
    // The image is sized in device pixels to stay sharp on dense screens: an area of 240 by 28 at
    // ratio 2 makes 480 by 56.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QImage aside((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // An empty area or a failed allocation gives a null image, and the line is then left out.
    if (aside.isNull()) return;
    aside.setDevicePixelRatio(ratio);
    aside.fill(Qt::transparent);
    QPainter faded(&aside);
    // Shifts the image so that the view's coordinates hold inside it; the line's rectangle and the
    // gradient can then be used unchanged.
    faded.translate(-area.topLeft());
    paintPlain(faded, rect, line, on, row);
    QLinearGradient fade(0, fadeFrom, 0, fadeTo);
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    // Keeps what is already painted, scaled by the gradient's alpha, so only the alpha of black
    // matters. In a band from 500 to 540, a pixel at 520 keeps half its opacity; above 500 all is
    // kept and below 540 nothing.
    faded.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    faded.fillRect(area, fade);
    faded.end();
    painter.drawImage(area.topLeft(), aside);
}

void SidebarRowDelegate::paintPlain(QPainter& painter, const QRectF& rect, const SidebarLine& line,
                                    bool on, int row) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (line.isBranch())
        paintBranch(painter, rect, line, on, row);
    else
        paintDocument(painter, rect, line, on, row);
    painter.restore();
}

void SidebarRowDelegate::paintBranch(QPainter& painter, const QRectF& rect, const SidebarLine& line,
                                     bool on, int row) const {
    // Row -1 stands for no line both here and in hoveredRow, so without the first test a line
    // outside the model would look hovered whenever the pointer is on none.
    const bool hovering = row >= 0 && pointer.hoveredRow == row;
    fillLine(painter, rect, on, hovering);
    painter.translate(rect.topLeft());
    const double width = rect.width(), height = rect.height();

    const QRectF slot = M::chevronRect(line.depth, height);
    // Under the pointer the chevron takes the mark's place, cross-fading with it.
    const double chevron = line.holds ? pointer.chevronShare(row) : 0;
    // The two shares add up to 1: at 0.25 the mark is drawn at 0.75 and the chevron at 0.25. Each
    // multiplies the painter's present opacity, so a fade set by the caller still holds. A branch
    // that holds nothing stays at 0 and keeps its mark.
    if (chevron < 1) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - chevron));
        FolderMark::draw(painter, slot, line.dot, line.kind == SidebarLine::Kind::project);
        painter.restore();
    }
    if (chevron > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * chevron);
        painter.translate(slot.center());
        // Turned down while open; a fold just made turns it the rest of the way.
        const double turned = line.id == pointer.turning ? pointer.turned : 1;
        // The angle runs from 0 when closed to 90 when open. A quarter of the way through, an
        // opening branch stands at 22.5 degrees and a closing one at 67.5. Lines that are not
        // turning use 1 and rest at either end.
        painter.rotate(90 * (line.open ? turned : 1 - turned));
        const double side = M::scaled(10);
        Icons::draw(painter, QRectF(-slot.width() / 2, -slot.height() / 2, slot.width(), slot.height()),
                    QStringLiteral("chevron.right"),
                    Palette::color(pointer.part == SidebarPointer::Part::chevron ? Palette::ink
                                                                                 : Palette::muted),
                    side);
        painter.restore();
    }

    const double left = titleLeft(line);
    double right = width - 8;
    if (hovering) {
        // Makes room for the two buttons, which take the count's place while hovered: at a width
        // of 240 the title must end by 194.
        right = width - 42 - 4;
        drawMenuButton(painter, M::moreRect(width, height), QStringLiteral("ellipsis"),
                       pointer.part == SidebarPointer::Part::more);
        drawMenuButton(painter, M::addRect(width, height), QStringLiteral("plus"),
                       pointer.part == SidebarPointer::Part::add);
    } else if (!line.open && line.count >= 1) {
        const TextStyle caps = TextStyle::caps();
        const QString count = QString::number(line.count);
        // The count is set against the right edge and the title gives way to it. At a width of
        // 240, a count 14 wide starts at 218 and the title ends at 214.
        const double w = caps.width(count);
        caps.draw(painter, QRectF(width - 8 - w, 0, w, height), count, Palette::color(Palette::muted));
        right = width - 8 - w - 4;
    }
    const QColor colour = on ? Palette::color(Palette::ink)
                             : Palette::color(line.depth > 0 ? Palette::pageText : Palette::text);
    drawTitle(painter, QRectF(left, 0, right - left, height), line.title,
              branchStyle(line.depth, on), colour);

    if (row >= 0 && pointer.targetedRow == row) {
        painter.setPen(QPen(Palette::color(Palette::text), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the 1-wide outline wholly inside the line, and the radius
        // shrinks by the same half to follow the fill's corners.
        painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), M::radius - 0.5,
                                M::radius - 0.5);
    }
}

void SidebarRowDelegate::paintDocument(QPainter& painter, const QRectF& rect,
                                       const SidebarLine& line, bool on, int row) const {
    fillLine(painter, rect, on, row >= 0 && pointer.hoveredRow == row);
    painter.translate(rect.topLeft());
    const double width = rect.width(), height = rect.height();
    const double inset = M::treeInset(line.depth);
    const double slot = M::chevronSlot();
    Icons::draw(painter, QRectF(inset, 0, slot, height), line.symbol,
                Palette::color(on ? Palette::ink : Palette::muted), M::scaled(14));
    double right = width - 8;
    if (line.reading == SidebarLine::Reading::reading) {
        // At a width of 240 the point is centred on 228.5, and the title then ends at 221 instead
        // of 232.
        drawReadingPoint(painter, QPointF(right - 3.5, height / 2));
        right -= 7 + 4;
    }
    QColor colour = Palette::color(Palette::pageText);
    // Being on outranks being finished, so a finished document that is shown now is not muted.
    if (on)
        colour = Palette::color(Palette::ink);
    else if (line.reading == SidebarLine::Reading::finished)
        colour = Palette::color(Palette::muted);
    const double left = titleLeft(line);
    drawTitle(painter, QRectF(left, 0, right - left, height), line.title, serifStyle(), colour);
}

} // namespace lumera
