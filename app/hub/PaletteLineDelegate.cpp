/*
 * Sizes and paints the lines of the palette's list and turns a left press on a row into
 * rowPressed. Heights, kinds and items come from PaletteLines, while the offsets used in painting
 * repeat the ones its refresh adds up, so the two must change together. Painting and the hit test
 * share rowRect, which keeps the area that takes a press equal to the area drawn.
 */
#include "hub/PaletteLineDelegate.h"

#include "hub/HubPaletteView.h"
#include "hub/PaletteLines.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

// The cast is unchecked: the index must be valid and come straight from a PaletteLines, not
// through a proxy model.
const PaletteLines& paletteLinesOf(const QModelIndex& index) {
    return *static_cast<const PaletteLines*>(index.model());
}

} // namespace

QSize PaletteLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // Rounded up, because text heights can be fractions and a shorter line would cut into its
    // content.
    return QSize(option.rect.width(), int(std::ceil(paletteLinesOf(index).height(index))));
}

QRectF PaletteLineDelegate::rowRect(const QRectF& line, const QModelIndex& index) {
    const double top = line.top() + paletteLinesOf(index).above(index);
    const double pad = PaletteLines::padding;
    return QRectF(line.left() + pad, top, line.width() - 2 * pad, HubPaletteView::rowHeight);
}

void PaletteLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const PaletteLines& lines = paletteLinesOf(index);
    QPainter& p = *painter;
    // The view goes on to paint other lines with the same painter, so pen, brush and hints are put
    // back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF line(option.rect);
    const double pad = PaletteLines::padding;
    const double top = line.top() + lines.above(index);
    const double inner = line.width() - 2 * pad;
    switch (lines.kind(index)) {
    case PaletteLines::Kind::empty:
        // The 12 above the text is half of the 24 that refresh adds to this line's height.
        TextStyle::body().draw(p, QRectF(line.left() + pad + 12, top + 12, inner - 24,
                                         TextStyle::body().line),
                               QStringLiteral("No match"), Palette::color(Palette::muted));
        break;
    case PaletteLines::Kind::header: {
        const TextStyle caps = TextStyle::caps();
        // The same 8 or 12 that refresh counts into the header's height; the other 4 there is the
        // gap under the text.
        const double above = index.row() == 0 ? 8 : 12;
        caps.draw(p, QRectF(line.left() + pad + 12, top + above, inner - 24, caps.line),
                  caps.shown(HubPalette::header(lines.item(index)->group)),
                  Palette::color(Palette::muted));
        break;
    }
    case PaletteLines::Kind::row:
        drawRow(p, rowRect(line, index), *lines.item(index),
                index.data(PaletteLines::SelectedRole).toBool());
        break;
    }
    p.restore();
}

bool PaletteLineDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Other events are reported as unhandled, so the view treats them in its usual way.
    if (event->type() != QEvent::MouseButtonPress) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    const int row = paletteLinesOf(index).rowOf(index);
    if (press->button() != Qt::LeftButton || row < 0 ||
        !rowRect(QRectF(option.rect), index).contains(press->position()))
        return true; // headers and padding take the press and do nothing
    emit rowPressed(row);
    return true;
}

// Fills the row from both ends: x moves right past the icon, right moves left past the keys and
// then the detail, and the title gets what remains between them.
void PaletteLineDelegate::drawRow(QPainter& painter, const QRectF& rect,
                                  const HubPalette::Item& item, bool selected) {
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::selectedRow));
        painter.drawRoundedRect(rect, 9, 9);
    }
    const TextStyle body = TextStyle::body();
    double x = rect.left() + 12;
    // The remainder keeps the dot number within five colours, so tint 7 takes dot 2.
    const QColor iconColor =
        item.tint ? Palette::dot(int(*item.tint % 5)) : Palette::color(Palette::muted);
    // The icon grows with the body text: 16 at size 13, and 18 at size 15.
    Icons::draw(painter, QRectF(x, rect.top(), 18, rect.height()), item.symbol, iconColor,
                std::round(body.size * 16 / 13));
    x += 18 + 12;
    double right = rect.right() - 12;
    if (!item.keys.isEmpty()) {
        // Key names keep their case ("Ctrl+Alt+Shift+L", "R"): written in capitals
        // they read as other keys.
        TextStyle keyStyle = TextStyle::caps();
        keyStyle.capitals = false;
        const QString& keys = item.keys;
        const double w = std::ceil(keyStyle.width(keys)) + 1;
        keyStyle.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), keys,
                      Palette::color(Palette::muted));
        right -= w + 12;
    }
    if (!item.detail.isEmpty()) {
        const TextStyle small = TextStyle::small();
        // Long details stop at half the free width so the title keeps room: with x at 42 and right
        // at 442, the detail gets at most 200 and the title at least 180.
        const double w = std::min(std::ceil(small.width(item.detail)) + 1, (right - x) / 2);
        small.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), item.detail,
                   Palette::color(Palette::muted), Qt::AlignRight | Qt::AlignVCenter);
        right -= w + 12;
    }
    const bool document = item.group == HubPalette::Item::Group::documents;
    const TextStyle title =
        document ? TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 20, 400,
                                     true)
                 : body;
    // Keeps the width from going negative when a narrow list leaves no room.
    title.draw(painter, QRectF(x, rect.top(), std::max(0.0, right - x - 8), rect.height()),
               item.title, Palette::color(document ? Palette::ink : Palette::text));
}

} // namespace lumera
