#pragma once

#include <QStyledItemDelegate>

namespace lumera {

// Draws the chapter list's rows: part headings in small capitals over a rule; chapters with
// their number, title, minutes, check when read, a bar while half read and a fill while
// open; the open chapter's sections with a dot, their time and, on the one being read, a
// Begin or Resume chip. Heights follow the row's width, as titles wrap onto two lines.
class ContentsRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row's height at `width` with the room around it.
    static int height(const QModelIndex& index, int width);
    // Where the row takes a click within its line: the room around it takes none.
    static QRect body(const QModelIndex& index, const QRect& line);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace lumera
