#include "sidebar/SidebarTreeView.h"

#include "sidebar/HubNameField.h"
#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/RowDrag.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumera {

namespace M = SidebarMetrics;
using Part = SidebarPointer::Part;

SidebarTreeView::SidebarTreeView(SidebarHost& host, SidebarTreeModel& model, QWidget* parent)
    : QListView(parent), host(host), model(model) {
    setObjectName(QStringLiteral("SidebarTree"));
    setModel(&model);
    setItemDelegate(new SidebarRowDelegate(pointer, this));
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(1);
    setGraphicsEffect(fade);

    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { keptScroll = verticalScrollBar()->value(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        // A rebuilt tree keeps its place, and the pointer state its meaning.
        pointer = SidebarPointer{};
        verticalScrollBar()->setValue(keptScroll);
        followRenaming();
    });
    connect(&host, &SidebarHost::renamingChanged, this, &SidebarTreeView::followRenaming);
}

Part SidebarTreeView::partAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return Part::none;
    const SidebarLine& line = model.line(index.row());
    if (!line.isBranch()) return Part::row;
    const QRect rect = visualRect(index);
    const QPointF at = point - rect.topLeft();
    if (M::moreRect(rect.width(), rect.height()).contains(at)) return Part::more;
    if (M::addRect(rect.width(), rect.height()).contains(at)) return Part::add;
    if (line.holds && M::chevronRect(line.depth, rect.height()).contains(at)) return Part::chevron;
    return Part::row;
}

void SidebarTreeView::updateRow(int row) {
    if (row >= 0 && row < model.rowCount()) viewport()->update(visualRect(model.index(row)));
}

void SidebarTreeView::setHover(int row, Part part) {
    if (pointer.hoveredRow == row && pointer.part == part) return;
    const int before = pointer.hoveredRow;
    pointer.hoveredRow = row;
    pointer.part = part;
    updateRow(before);
    updateRow(row);
    const bool button = part == Part::chevron || part == Part::more || part == Part::add;
    if (row >= 0) {
        const SidebarLine& line = model.line(row);
        viewport()->setToolTip(part == Part::more   ? QStringLiteral("More")
                               : part == Part::add  ? QStringLiteral("Add")
                               : part == Part::chevron
                                   ? (line.open ? QStringLiteral("Fold ") : QStringLiteral("Open ")) + line.title
                                   : QString());
    }
    viewport()->setCursor(button || row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SidebarTreeView::setTargeted(int row) {
    if (pointer.targetedRow == row) return;
    const int before = pointer.targetedRow;
    pointer.targetedRow = row;
    updateRow(before);
    updateRow(row);
}

void SidebarTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    pressedRow = event->button() == Qt::LeftButton ? indexAt(at).row() : -1;
    pressedPart = partAt(at);
    pressedAt = at;
    event->accept();
}

void SidebarTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // No double-click of its own: the first click already acted.
    pressedRow = -1;
    event->accept();
}

void SidebarTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (pressedRow >= 0 && (event->buttons() & Qt::LeftButton) &&
        (at - pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = pressedRow;
        pressedRow = -1;
        if (model.line(row).kind != SidebarLine::Kind::project) startRowDrag(row);
        return;
    }
    setHover(indexAt(at).row(), partAt(at));
}

void SidebarTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    const Part part = partAt(at);
    const bool same = event->button() == Qt::LeftButton && row >= 0 && row == pressedRow &&
                      part == pressedPart;
    pressedRow = -1;
    event->accept();
    if (!same) return;
    switch (part) {
    case Part::chevron: model.fold(row); break;
    case Part::more:
    case Part::add: {
        QMenu* menu = menuFor(row, part);
        if (!menu) break;
        const QRect line = visualRect(model.index(row));
        const QRectF button = part == Part::more ? M::moreRect(line.width(), line.height())
                                                 : M::addRect(line.width(), line.height());
        menu->popup(viewport()->mapToGlobal(line.topLeft() + button.bottomLeft().toPoint()));
        break;
    }
    case Part::row: model.activate(row); break;
    case Part::none: break;
    }
}

void SidebarTreeView::leaveEvent(QEvent* event) {
    setHover(-1, Part::none);
    QListView::leaveEvent(event);
}

QMenu* SidebarTreeView::menuFor(int row, Part part) {
    if (row < 0 || row >= model.rowCount()) return nullptr;
    const SidebarLine line = model.line(row);
    const Project* project = model.project(line.project);
    QMenu* menu = nullptr;
    if (line.kind == SidebarLine::Kind::document) {
        const HubRow* hub = model.hubRow(line.id);
        if (!hub || !hub->summary) return nullptr;
        menu = host.documentMenu(*hub->summary, this);
    } else if (!project) {
        return nullptr;
    } else if (part == Part::add) {
        // Import first; a new folder only where it stays within three levels.
        menu = host.emptyMenu(this);
        const std::optional<QUuid> folder =
            line.kind == SidebarLine::Kind::folder ? std::optional(line.id) : std::nullopt;
        SidebarHost* to = &host;
        const QUuid projectID = project->id;
        connect(menu->addAction(QStringLiteral("Import File…")), &QAction::triggered, menu,
                [to, projectID, folder] { to->chooseFilesToAdd(projectID, folder); });
        if (!folder || project->depth(*folder) <= ProjectFolder::deepest - 1)
            connect(menu->addAction(QStringLiteral("New Folder")), &QAction::triggered, menu,
                    [to, projectID, folder] { to->newFolder(projectID, folder); });
    } else if (line.kind == SidebarLine::Kind::project) {
        menu = host.projectMenu(*project, this);
    } else if (const ProjectFolder* folder = model.folder(line)) {
        menu = host.folderMenu(*folder, *project, this);
    }
    if (menu) menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void SidebarTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = indexAt(event->pos()).row();
    if (QMenu* menu = menuFor(row, Part::more)) menu->popup(event->globalPos());
    event->accept();
}

void SidebarTreeView::startRowDrag(int row) {
    const QModelIndex index = model.index(row);
    QMimeData* mime = model.mimeData({index});
    if (!mime) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The line itself travels under the pointer.
    const QRect rect = visualRect(index);
    QPixmap picture(rect.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setOpacity(0.85);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), rect.size());
        itemDelegate()->paint(&painter, option, index);
    }
    drag->setPixmap(picture);
    drag->setHotSpot(pressedAt - rect.topLeft());
    setHover(-1, Part::none);
    drag->exec(model.supportedDragActions(), Qt::CopyAction);
}

bool SidebarTreeView::accepts(const QMimeData* mime, bool fromHere, int row) const {
    if (!mime || row < 0) return false;
    if (RowDrag::carriesRows(*mime) && !fromHere) return false;
    return model.canDropMimeData(mime, Qt::CopyAction, -1, -1, model.index(row));
}

void SidebarTreeView::dragEnterEvent(QDragEnterEvent* event) {
    // Entered anywhere: whether a line takes it is decided line by line as it moves.
    if (RowDrag::carriesFiles(*event->mimeData()) ||
        (RowDrag::carriesRows(*event->mimeData()) && event->source())) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void SidebarTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    if (accepts(event->mimeData(), event->source() != nullptr, row)) {
        setTargeted(row);
        event->setDropAction(Qt::CopyAction);
        event->accept(visualRect(model.index(row)));
    } else {
        setTargeted(-1);
        event->ignore();
    }
}

void SidebarTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(-1);
    event->accept();
}

void SidebarTreeView::dropEvent(QDropEvent* event) {
    setTargeted(-1);
    const int row = indexAt(event->position().toPoint()).row();
    if (!accepts(event->mimeData(), event->source() != nullptr, row)) return event->ignore();
    // Taken before anything moves; the moves then run on the host's own time.
    if (model.dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, model.index(row))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SidebarTreeView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    QLinearGradient gradient(0, std::max(0.0, height() - M::fade), 0, height());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
    QLinearGradient whole(0, 0, 0, height());
    // Opaque down to the last 22 points, then clear at the bottom.
    const double start = height() > 0 ? std::max(0.0, (height() - M::fade) / height()) : 0;
    whole.setColorAt(0, Qt::black);
    whole.setColorAt(start, Qt::black);
    whole.setColorAt(1, Qt::transparent);
    fade->setOpacityMask(QBrush(whole));
    placeField();
}

void SidebarTreeView::hideEvent(QHideEvent* event) {
    // A field leaving the screen keeps what was typed.
    if (field) field->end(true);
    QListView::hideEvent(event);
}

void SidebarTreeView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeField();
}

void SidebarTreeView::dropField(bool commit) {
    // Let go first: ending the rename comes back here through the host.
    HubNameField* leaving = field;
    field = nullptr;
    if (!leaving) return;
    if (commit) leaving->end(true);
    leaving->retire();
    leaving->hide();
    leaving->deleteLater();
}

void SidebarTreeView::followRenaming() {
    const auto target = host.renaming();
    if (!target) return dropField(false);
    if (field && field->target() != *target) dropField(false);
    const SidebarLine::Kind kind = target->kind == SidebarHost::Renaming::Kind::project
                                       ? SidebarLine::Kind::project
                                       : SidebarLine::Kind::folder;
    const int row = model.rowOf(kind, target->id);
    if (row < 0) {
        // The line went away under the field: what was typed is kept.
        return dropField(true);
    }
    if (!field) {
        field = new HubNameField(host, *target, model.line(row), viewport());
        field->show();
        scrollTo(model.index(row));
    }
    placeField();
}

void SidebarTreeView::placeField() {
    if (!field) return;
    const auto target = host.renaming();
    if (!target) return;
    const int row = model.rowOf(field->target().kind == SidebarHost::Renaming::Kind::project
                                    ? SidebarLine::Kind::project
                                    : SidebarLine::Kind::folder,
                                field->target().id);
    if (row < 0) return;
    const QRect rect = visualRect(model.index(row));
    field->setGeometry(rect);
    host.setRenameFrame(QRectF(field->mapToGlobal(QPoint(0, 0)), QSizeF(field->size())));
}

} // namespace lumera
