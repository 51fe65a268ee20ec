#pragma once

#include <QStyledItemDelegate>
#include <QUuid>

#include <limits>

namespace lumera {

class SidebarTreeModel;
struct SidebarLine;

// The pointer and drag state the rows are drawn with; the view keeps it.
struct SidebarPointer {
    enum class Part { none, row, chevron, more, add };
    int hoveredRow = -1;
    Part part = Part::none;
    int targetedRow = -1;
    // The branch whose chevron is turning after a fold, and how far it has come (0 to 1).
    QUuid turning;
    double turned = 1;
    // A branch's mark gives way to its chevron as the pointer arrives, and takes its place
    // back as it leaves: how much of the chevron the hovered line shows, and the line the
    // pointer just left while its chevron fades out.
    double hoverChevron = 1;
    int leftRow = -1;
    double leftChevron = 0;

    // The chevron's share of a line's mark box: 0 the mark alone, 1 the chevron alone.
    double chevronShare(int row) const {
        if (row < 0) return 0;
        if (row == hoveredRow) return hoverChevron;
        return row == leftRow ? leftChevron : 0;
    }
};

// Draws the sidebar's lines: a project or folder line with its mark, title and count (and,
// under the pointer, its chevron, More and Add), and a document line with its symbol, its
// serif title and the dot of a document being read.
class SidebarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SidebarRowDelegate(const SidebarPointer& pointer, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The title faces: a project's in the interface face, a folder's and a document's in
    // the serif.
    static QFont branchFont(qint64 depth, bool on);
    // Where a line's title starts.
    static double titleLeft(const SidebarLine& line);
    // Draws one line in a rectangle; `row` is its place for the pointer state, -1 for a line
    // no longer in the model (one fading out).
    void paintLine(QPainter& painter, const QRectF& rect, const SidebarLine& line, bool on,
                   int row) const;
    // Lines reaching below `from` (in the view's coordinates) fade out down to nothing at `to`.
    void setFadeBand(double from, double to);

private:
    void paintPlain(QPainter& painter, const QRectF& rect, const SidebarLine& line, bool on,
                    int row) const;
    void paintBranch(QPainter& painter, const QRectF& rect, const SidebarLine& line, bool on,
                     int row) const;
    void paintDocument(QPainter& painter, const QRectF& rect, const SidebarLine& line, bool on,
                       int row) const;

    const SidebarPointer& pointer;
    double fadeFrom = std::numeric_limits<double>::infinity();
    double fadeTo = std::numeric_limits<double>::infinity();
};

} // namespace lumera
