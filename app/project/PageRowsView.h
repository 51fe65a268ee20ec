#pragma once

#include "project/PageRowDelegate.h"
#include "project/PageRowsGlide.h"
#include "project/PageRowsModel.h"
#include "style/AccessibleControl.h"

#include <QHash>
#include <QPixmap>
#include <QVariantAnimation>

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMimeData;

namespace lumera {

class ProjectPageHost;
class StyledLabel;

// The list of rows itself: never scrolls on its own (it is as tall as its rows, inside the
// page's scrolling column) and never takes the keyboard: the window's keys move the choice.
// A click chooses on release (Control toggles, Shift extends), a double click opens, the
// More button and a right click open the row's menu, and a drag carries the row ids.
class PageRowList : public QListView, public AccessibleControl {
    Q_OBJECT
public:
    // Drops on folder rows, given by whoever handles them: whether a drag is taken, and
    // what a drop on the folder does.
    struct FolderDrop {
        std::function<bool(const QMimeData&)> accepts;
        std::function<void(const QMimeData&, const QUuid& folder)> drop;
    };

    PageRowList(ProjectPageHost& host, PageRowsModel& rows, QWidget* parent = nullptr);

    void setFolderDrop(FolderDrop drop) { folderDrop = std::move(drop); }
    ProjectPageHost& pageHost() const { return host; }
    PageRowsModel& rowsModel() const { return rows; }
    const PageRowPointer& pointer() const { return shownPointer; }
    // The row under a point of the viewport; -1 for none.
    int rowAt(const QPoint& point) const;
    // A click on a row with the modifiers of that moment.
    void click(int row, Qt::KeyboardModifiers modifiers);
    // The row's menu, built now; the caller owns it.
    QMenu* menuFor(int row);

    QSize sizeHint() const override;

    // The rows glide from the listing shown to `after`: call before the model takes it,
    // then play once it has. False when no row comes, goes or moves.
    bool prepareGlide(const std::vector<QUuid>& after);
    void playGlide();
    const PageRowsGlide& glide() const { return gliding; }
    // The chosen fill of rows that were chosen or let go fades in or out.
    void fadeChoice(const QSet<QUuid>& before, const QSet<QUuid>& after);

signals:
    void backgroundClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovered(const QUuid& id);
    void setTargeted(const QUuid& id);
    void startDragging(int row);
    // The folder row under a drag that the drop handler takes; null otherwise.
    QUuid dropFolder(const QPoint& point, const QMimeData* mime) const;

    ProjectPageHost& host;
    PageRowsModel& rows;
    void fit();

    PageRowPointer shownPointer;
    PageRowsGlide gliding;
    QHash<QUuid, QPixmap> leavingPictures; // rows on their way out, as they were drawn
    QPointer<QVariantAnimation> glideMotion;
    QPointer<QVariantAnimation> fillMotion;
    FolderDrop folderDrop;
    int pressedRow = -1;
    QPoint pressedAt;
    bool dragged = false;
    bool doubled = false;
};

// The rows of the project page with their header ("Name", "Left", "Opened"), or "No match"
// when the filter leaves none. It follows the host: the listing, the choice and the inline
// rename, and tells the host which rows are on screen, so the page's keys touch nothing
// the reader cannot see.
class PageRowsView : public QWidget {
    Q_OBJECT
public:
    explicit PageRowsView(ProjectPageHost& host, QWidget* parent = nullptr);
    ~PageRowsView() override;

    PageRowsModel& rowsModel() { return rows; }
    PageRowList* list() const { return listView; }
    // Builds the listing again from the host.
    void refresh();
    // A row's rectangle in this view's coordinates; null when it is not listed. The page
    // lays the inline name field over a folder's title cell with it.
    QRect rowRect(const QUuid& id) const;
    QRect titleRect(const QUuid& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followChoice();
    void tellShown();
    void revealCursor();

    ProjectPageHost& host;
    PageRowsModel rows;
    QWidget* header;
    PageRowList* listView;
    StyledLabel* noMatch;
    std::optional<QUuid> lastCursor;
    bool shown = false;
};

} // namespace lumera
