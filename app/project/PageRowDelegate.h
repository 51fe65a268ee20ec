#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

namespace lumera {

struct TextStyle;

// Where the pointer and a drag rest over the rows; the view keeps it.
struct PageRowPointer {
    QUuid hovered;
    QUuid targeted;
    // Rows whose chosen fill is fading in or out, with how much of it shows now.
    QHash<QUuid, double> fills;
};

// Draws one row of the project page: its icon, serif title with notes and place, what is
// left to read (or a folder's count), the day it was opened, and the More button while the
// row is hovered or chosen.
class PageRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;
    static constexpr int sidePadding = 8;
    static constexpr int iconCell = 28;
    static constexpr int leftCell = 148;
    static constexpr int openedCell = 96;
    static constexpr int menuCell = 28;
    static constexpr double radius = 8;
    static constexpr double barWidth = 28;

    PageRowDelegate(const PageRowPointer& pointer, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cells of a row drawn in `rect`.
    static QRectF titleCell(const QRectF& rect);
    static QRectF leftCellRect(const QRectF& rect);
    static QRectF openedCellRect(const QRectF& rect);
    static QRectF menuButton(const QRectF& rect);
    // The serif of row titles.
    static TextStyle titleStyle();

private:
    const PageRowPointer& pointer;
};

} // namespace lumera
