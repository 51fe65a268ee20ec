#pragma once

#include "hub/HubPalette.h"

#include <QStyledItemDelegate>

namespace lumera {

// Draws the palette's lines: group headers in small capitals, rows with their icon, title,
// detail and keys on the selected row's tint, and "No match". A press inside a row's
// rounded rectangle asks for that row; the list's padding around it takes no press.
class PaletteLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The rounded rectangle of a line's row within the line's rectangle.
    static QRectF rowRect(const QRectF& line, const QModelIndex& index);

signals:
    void rowPressed(int row);

private:
    static void drawRow(QPainter& painter, const QRectF& rect, const HubPalette::Item& item,
                        bool selected);
};

} // namespace lumera
