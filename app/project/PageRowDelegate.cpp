/*
 * Paints the rows of the project page from the model's roles and from the hover, drop target and
 * fade state that the view keeps in a PageRowPointer. The static cell functions cut a row into
 * columns measured from its right edge, leaving the title the rest, and paint hands each cell to a
 * helper. Nothing is stored between calls, so a change of pointer state shows only when the view
 * repaints the row.
 */
#include "project/PageRowDelegate.h"

#include "project/PageRowsModel.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumera {

namespace {

using Model = PageRowsModel;
using D = PageRowDelegate;

// `chosen` is how much of the chosen fill shows: it fades as rows are chosen and let go.
void drawBackground(QPainter& painter, const QRectF& rect, double chosen, bool hovered,
                    bool targeted) {
    painter.setPen(Qt::NoPen);
    // A drop target counts as fully chosen whatever its fade, which also rules out the hover fill
    // below.
    if (targeted) chosen = 1;
    if (hovered && chosen < 1) {
        painter.setBrush(Palette::color(Palette::edge, 0.04));
        painter.drawRoundedRect(rect, D::radius, D::radius);
    }
    if (chosen > 0) {
        const double was = painter.opacity();
        // Multiplying respects an opacity already set on the painter. It is put back afterwards so
        // that the target's outline is not faded along with the fill.
        painter.setOpacity(was * std::min(1.0, chosen));
        painter.setBrush(Palette::color(Palette::wash));
        painter.drawRoundedRect(rect, D::radius, D::radius);
        painter.setOpacity(was);
    }
    if (targeted) {
        painter.setPen(QPen(Palette::color(Palette::rule), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the one-point stroke within the row instead of straddling its
        // edge.
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), D::radius, D::radius);
    }
}

void drawIcon(QPainter& painter, const QRectF& cell, const QModelIndex& index, bool chosen) {
    const QRectF slot(cell.left(), cell.center().y() - 9, 18, 18);
    if (index.data(Model::IsFolderRole).toBool()) {
        // The symbol table draws "folder.fill" as the outlined folder, in the project's colour.
        Icons::draw(painter, slot, QStringLiteral("folder.fill"),
                    Palette::dot(index.data(Model::DotRole).toInt()), 15);
        return;
    }
    Icons::draw(painter, slot, index.data(Model::SymbolRole).toString(),
                Palette::color(chosen ? Palette::ink : Palette::muted), 15);
}

// Title, then the notes count and, while filtering, the place; returns nothing.
void drawTitle(QPainter& painter, const QRectF& cell, const QModelIndex& index, bool chosen) {
    const TextStyle title = D::titleStyle();
    const TextStyle small = TextStyle::small();
    QString notes;
    if (const int count = index.data(Model::NotesRole).toInt(); count > 0)
        notes = QString::number(count);
    const QString place = index.data(Model::PlaceRole).toString();
    double tail = 0;
    if (!notes.isEmpty()) tail += 8 + 14 + 3 + small.width(notes);
    if (!place.isEmpty()) tail += 8 + small.width(place);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The notes and place may claim at most half the cell, so a long place name can't push the
    // title out. In a cell 372 wide, a tail of 32 leaves the title 340, while a tail of 250 is
    // capped at 186 and leaves it 186.
    const double room = std::max(0.0, cell.width() - std::min(tail, cell.width() * 0.5));
    // A title shorter than its room uses only its own width, so the notes and place follow right
    // after it rather than standing at the cell's right edge.
    const double used = std::min(room, title.width(text));
    Palette::Member colour = Palette::text;
    if (chosen)
        colour = Palette::ink;
    else if (index.data(Model::FinishedRole).toBool())
        colour = Palette::muted;
    title.draw(painter, QRectF(cell.left(), cell.top(), room, cell.height()), text,
               Palette::color(colour));
    double x = cell.left() + used;
    if (!notes.isEmpty()) {
        x += 8;
        Icons::draw(painter, QRectF(x, cell.center().y() - 7, 14, 14), QStringLiteral("text.bubble"),
                    Palette::color(Palette::muted), 12);
        // The icon's 14 and a gap of 3; with the 8 before it this must match the sum in `tail`
        // above.
        x += 17;
        small.draw(painter, QRectF(x, cell.top(), cell.right() - x, cell.height()), notes,
                   Palette::color(Palette::muted));
        x += small.width(notes);
    }
    // The place is left out when nothing would remain of the cell after its gap of 8.
    if (!place.isEmpty() && x + 8 < cell.right()) {
        x += 8;
        small.draw(painter, QRectF(x, cell.top(), cell.right() - x, cell.height()), place,
                   Palette::color(Palette::muted));
    }
}

void drawLeft(QPainter& painter, const QRectF& cell, const QModelIndex& index) {
    const TextStyle small = TextStyle::small();
    double x = cell.left();
    // An invalid value means no bar at all, and the text then starts at the cell's left edge. A
    // valid 0 still draws the empty track.
    if (const QVariant share = index.data(Model::ProgressRole); share.isValid()) {
        const QRectF track(x, cell.center().y() - 1.5, D::barWidth, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::hairline));
        painter.drawRoundedRect(track, 1.5, 1.5);
        painter.setBrush(Palette::color(Palette::text));
        // The fill is a share of the track's 28 points: 0.25 gives 7. The share is not clamped
        // here, so the model has to keep it between 0 and 1.
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(D::barWidth * share.toDouble(), 3)),
                                1.5, 1.5);
        x += D::barWidth + 6;
    }
    small.draw(painter, QRectF(x, cell.top(), cell.right() - x, cell.height()),
               index.data(Model::LeftRole).toString(), Palette::color(Palette::muted));
}

} // namespace

// Keeps a reference to `pointer`, not a copy, so the view's changes are seen at the next paint.
// The struct must therefore outlive the delegate.
PageRowDelegate::PageRowDelegate(const PageRowPointer& pointer, QObject* parent)
    : QStyledItemDelegate(parent), pointer(pointer) {}

TextStyle PageRowDelegate::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 22, 430);
}

QSize PageRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), rowHeight);
}

// Takes the whole row, side padding included, as the other cell functions do. For a row 700 wide
// starting at 0 the title runs from 36 to 408; the 12 taken off the right is the gap before the
// left cell, which starts at 420. A row too narrow for its fixed columns gives a width of 0, never
// a negative one.
QRectF PageRowDelegate::titleCell(const QRectF& rect) {
    const double left = rect.left() + sidePadding + iconCell;
    const double right = rect.right() - sidePadding - menuCell - openedCell - leftCell - 12;
    return QRectF(left, rect.top(), std::max(0.0, right - left), rect.height());
}

QRectF PageRowDelegate::leftCellRect(const QRectF& rect) {
    return QRectF(rect.right() - sidePadding - menuCell - openedCell - leftCell, rect.top(),
                  leftCell, rect.height());
}

QRectF PageRowDelegate::openedCellRect(const QRectF& rect) {
    return QRectF(rect.right() - sidePadding - menuCell - openedCell, rect.top(), openedCell,
                  rect.height());
}

// A square of 22 centred in the 28-point menu cell, with 3 to spare on each side.
QRectF PageRowDelegate::menuButton(const QRectF& rect) {
    return QRectF(rect.right() - sidePadding - menuCell + 3, rect.center().y() - 11, 22, 22);
}

void PageRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QRectF rect = option.rect;
    const QUuid id = index.data(Model::IdRole).toUuid();
    const bool chosen = index.data(Model::ChosenRole).toBool();
    // The null check matters because a null id stands for no row under the pointer, and it would
    // equal the id of a row that has none.
    const bool hovered = !pointer.hovered.isNull() && pointer.hovered == id;
    const bool targeted = !pointer.targeted.isNull() && pointer.targeted == id;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto fading = pointer.fills.constFind(id);
    // A running fade takes precedence over the model's chosen flag, so a row just let go still
    // shows a shrinking fill. Without an entry the fill is all or nothing. Icon and title colours
    // follow the flag at once and do not fade.
    drawBackground(*painter, rect, fading != pointer.fills.constEnd() ? *fading : (chosen ? 1.0 : 0.0),
                   hovered, targeted);
    const QRectF inner = rect.adjusted(sidePadding, 0, -sidePadding, 0);
    drawIcon(*painter, QRectF(inner.left(), inner.top(), iconCell, inner.height()), index, chosen);
    // A folder renamed inline shows the name field over its title instead.
    if (!index.data(Model::EditedRole).toBool()) drawTitle(*painter, titleCell(rect), index, chosen);
    drawLeft(*painter, leftCellRect(rect), index);
    TextStyle::small().draw(*painter, openedCellRect(rect), index.data(Model::OpenedRole).toString(),
                            Palette::color(Palette::muted));
    if (hovered || chosen)
        Icons::draw(*painter, menuButton(rect), QStringLiteral("ellipsis"),
                    Palette::color(Palette::muted), 13);
    painter->restore();
}

} // namespace lumera
