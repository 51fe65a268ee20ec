#pragma once

#include "sidebar/NameField.h"
#include "sidebar/SidebarMotion.h"
#include "sidebar/SidebarRowDelegate.h"

#include <QListView>
#include <QPointer>

class QTimer;
class QVariantAnimation;

namespace lumera {


class SidebarHost;
class SidebarTreeModel;

// The sidebar's tree on screen: the model's lines drawn by the row delegate, a click going
// to a branch or opening a document, the chevron folding, More and Add and the context menu
// opening the row's menus, drags of folder and document lines, drops on project and folder
// lines, and the name field over a line being renamed. It never takes keyboard focus and
// shows no scroll bars; its last 22 points fade out. A rebuilt tree glides into place, a
// drag held near the top or bottom edge scrolls it, and its lines answer screen readers.
class SidebarTreeView : public QListView {
    Q_OBJECT
public:
    SidebarTreeView(SidebarHost& host, SidebarTreeModel& model, QWidget* parent = nullptr);

    SidebarTreeModel& treeModel() const { return model; }
    const SidebarPointer& pointerState() const { return pointer; }
    NameField* nameField() const { return field; }
    // Which part of a line a point in the viewport falls on.
    SidebarPointer::Part partAt(const QPoint& point) const;
    // The menu a line's More or Add button, or its context menu, opens; the caller owns it.
    QMenu* menuFor(int row, SidebarPointer::Part part);
    // Whether a drag may land on a line: the application's own rows only from a drag that
    // started in this program.
    bool accepts(const QMimeData* mime, bool fromHere, int row) const;
    // Draws the drop border on a line (-1: on none), as an accepted drag over it does.
    void showDropTarget(int row) { setTargeted(row); }

    // A branch line folds or unfolds; `animated` lets the tree glide and the chevron turn
    // (screen readers' actions fold at once).
    void foldLine(int row, bool animated);
    // Brings a line into view, gliding there unless the reader wants still motion.
    void scrollToLine(int row);
    const SidebarMotion& lineMotion() const { return motion; }
    // Scroll speed, in points per step, for a drag held at a point of the viewport: negative
    // near the top edge, positive near the bottom, 0 elsewhere.
    int edgeScrollStep(const QPoint& at) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHover(int row, SidebarPointer::Part part);
    void setTargeted(int row);
    // The mark and chevron cross-fade from the line the pointer left to the one it entered.
    void crossFade(int from, int to);
    void updateRow(int row);
    void startRowDrag(int row);
    void followRenaming();
    void placeField();
    void dropField(bool commit);
    void captureLines();
    void settleLines();
    void followDragEdge(const QPoint& at);
    void stopDragScroll();
    void followPointer();

    SidebarHost& host;
    SidebarTreeModel& model;
    SidebarPointer pointer;
    QPointer<NameField> field;
    int pressedRow = -1;
    SidebarPointer::Part pressedPart = SidebarPointer::Part::none;
    QPoint pressedAt;
    int keptScroll = 0;
    SidebarMotion motion;
    QPointer<QVariantAnimation> gliding;
    QPointer<QVariantAnimation> scrolling;
    QPointer<QVariantAnimation> turning;
    QPointer<QVariantAnimation> crossFading;
    QUuid hoveredBefore;
    bool still = false;
    bool captured = false;
    QTimer* dragScroll = nullptr;
    QPoint dragAt;
    const QMimeData* dragMime = nullptr;
    bool dragFromHere = false;
};

} // namespace lumera
