#pragma once

#include "sidebar/HubNameField.h"
#include "sidebar/SidebarRowDelegate.h"

#include <QListView>
#include <QPointer>

class QGraphicsOpacityEffect;

namespace lumera {


class SidebarHost;
class SidebarTreeModel;

// The sidebar's tree on screen: the model's lines drawn by the row delegate, a click going
// to a branch or opening a document, the chevron folding, More and Add and the context menu
// opening the row's menus, drags of folder and document lines, drops on project and folder
// lines, and the name field over a line being renamed. It never takes keyboard focus and
// shows no scroll bars; its last 22 points fade out.
class SidebarTreeView : public QListView {
    Q_OBJECT
public:
    SidebarTreeView(SidebarHost& host, SidebarTreeModel& model, QWidget* parent = nullptr);

    SidebarTreeModel& treeModel() const { return model; }
    const SidebarPointer& pointerState() const { return pointer; }
    HubNameField* nameField() const { return field; }
    // Which part of a line a point in the viewport falls on.
    SidebarPointer::Part partAt(const QPoint& point) const;
    // The menu a line's More or Add button, or its context menu, opens; the caller owns it.
    QMenu* menuFor(int row, SidebarPointer::Part part);
    // Whether a drag may land on a line: the application's own rows only from a drag that
    // started in this program.
    bool accepts(const QMimeData* mime, bool fromHere, int row) const;
    // Draws the drop border on a line (-1: on none), as an accepted drag over it does.
    void showDropTarget(int row) { setTargeted(row); }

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

private:
    void setHover(int row, SidebarPointer::Part part);
    void setTargeted(int row);
    void updateRow(int row);
    void startRowDrag(int row);
    void followRenaming();
    void placeField();
    void dropField(bool commit);

    SidebarHost& host;
    SidebarTreeModel& model;
    SidebarPointer pointer;
    QGraphicsOpacityEffect* fade;
    QPointer<HubNameField> field;
    int pressedRow = -1;
    SidebarPointer::Part pressedPart = SidebarPointer::Part::none;
    QPoint pressedAt;
    int keptScroll = 0;
};

} // namespace lumera
