/*
 * Turns pointer, drag, scroll and rename events over the sidebar into calls on the model and host,
 * and into changes to one pointer record that is handed to the row delegate. Two handlers bracket
 * a model reset: the first saves the scroll position, the hovered id and the lines in view, the
 * second restores them and starts a glide from the old places to the new. While that glide runs,
 * painting bypasses the list view and asks the motion where each line stands. The host owns the
 * rename state, and the name field follows it.
 */
#include "sidebar/SidebarTreeView.h"

#include "sidebar/NameField.h"
#include "sidebar/RowDrag.h"
#include "sidebar/SidebarAccessible.h"
#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarTreeModel.h"
#include "style/Motion.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumera {

namespace M = SidebarMetrics;
using Part = SidebarPointer::Part;

namespace {

// A line's mark and chevron cross-fade as the pointer comes and goes: ease-out, 0.12 s.
Animation sidebarHoverFade() {
    Animation fade;
    fade.curve = MotionCurve{0.12, {0.0, 0.0}, {0.58, 1.0}};
    return fade;
}

} // namespace

SidebarTreeView::SidebarTreeView(SidebarHost& host, SidebarTreeModel& model, QWidget* parent)
    : QListView(parent), host(host), model(model) {
    setObjectName(QStringLiteral("SidebarTree"));
    setModel(&model);
    setItemDelegate(new SidebarRowDelegate(pointer, this));
    // Capturing and gliding work out a line's place as row times row height, so lines must all be
    // equally tall.
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-pixel scrolling makes the scroll bar's value a distance in points, which the row *
    // height - scroll sums here depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unseen.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    dragScroll = new QTimer(this);
    // At 16 ms a tick and 12 points for the largest step, a held drag scrolls at most about 750
    // points a second.
    dragScroll->setInterval(16);
    connect(dragScroll, &QTimer::timeout, this, [this] {
        const int step = edgeScrollStep(dragAt);
        // The step falls to 0 once the bar reaches its end, so the timer ends itself without
        // another drag event.
        if (step == 0) return stopDragScroll();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
        // The line under the held drag changes as the tree slides beneath it.
        const int row = indexAt(dragAt).row();
        setTargeted(accepts(dragMime, dragFromHere, row) ? row : -1);
    });

    // The old lines must be read here, as after the reset the model answers only for the new ones.
    // The hovered line is kept by id because its row number may change; a null id stands for no
    // hovered line.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        keptScroll = verticalScrollBar()->value();
        captureLines();
        const int hovered = pointer.hoveredRow;
        hoveredBefore = hovered >= 0 && hovered < this->model.rowCount() ? this->model.line(hovered).id : QUuid();
    });
    // setModel connected the view's own reset earlier, and slots run in the order they were
    // connected, so the view has already been reset when this runs.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        // A rebuilt tree keeps its place, and the pointer state its meaning.
        const double chevron = pointer.hoverChevron;
        // The running fade writes shares for old row numbers into the record, so it has to end
        // before the record is cleared.
        if (crossFading) crossFading->stop();
        pointer = SidebarPointer{};
        verticalScrollBar()->setValue(keptScroll);
        followRenaming();
        // Settled after the scroll is back and the rename field may have scrolled to its line,
        // because the new places are measured from the scroll bar.
        settleLines();
        followPointer();
        // The line still under the pointer keeps its chevron; only a new line fades it in.
        const int hovered = pointer.hoveredRow;
        // followPointer has just begun a fade as if the line were newly entered. For the same line
        // that fade is undone and the earlier share put back; below 1 the fade is started again,
        // at 1 nothing needs to run.
        if (hovered >= 0 && this->model.line(hovered).id == hoveredBefore) {
            if (crossFading) crossFading->stop();
            pointer.leftRow = -1;
            pointer.hoverChevron = chevron;
            if (chevron < 1) crossFade(-1, hovered);
        }
    });
    connect(&host, &SidebarHost::renamingChanged, this, &SidebarTreeView::followRenaming);
    // Marked before anything asks for its accessible face, so ours is the one made.
    SidebarAccessible::mark(this);
    setAccessibleName(QStringLiteral("Projects"));
}

// First half of a glide: gives the motion the lines now in view as its starting places. `captured`
// stays false when there is nothing to glide, namely during an unanimated fold, while hidden or
// with an empty tree, and settleLines then does nothing.
void SidebarTreeView::captureLines() {
    captured = false;
    if (gliding) gliding->stop();
    motion.stop();
    if (still || !isVisible() || model.rowCount() == 0) return;
    const int height = M::rowHeight();
    const int scroll = verticalScrollBar()->value();
    // Whole division keeps a line that is only partly scrolled off: at a row height of 30 and a
    // scroll of 70, row 2 comes first, with its top at 60 - 70 = -10. `on` starts at this row, so
    // its entry 0 belongs to `first`, whereas the lines are passed whole.
    const int first = std::max(0, scroll / height);
    std::vector<bool> on;
    for (int row = first; row < model.rowCount() && row * height - scroll < viewport()->height(); ++row)
        on.push_back(model.isOn(model.line(row)));
    motion.capture(model.lines(), on, first, height, scroll);
    captured = true;
}

// Second half of a glide: compares the new lines with the captured ones and plays the difference.
// It uses up the capture, so one capture settles at most once.
void SidebarTreeView::settleLines() {
    if (!captured) return;
    captured = false;
    if (!motion.settle(model.lines(), M::rowHeight(), verticalScrollBar()->value(),
                       viewport()->height()))
        return;
    // Decorative: under still motion the tree stands in its new place at once.
    gliding = Motion::play(
        this, Motion::quick,
        [this](double p) {
            motion.setProgress(p);
            // Stopping the motion on the last step hands painting back to the list view, and the
            // update that follows draws that final state.
            if (p >= 1) motion.stop();
            viewport()->update();
        },
        true);
}

// A rebuild moves lines beneath a resting pointer without any mouse move, so the hover is worked
// out from the cursor itself.
void SidebarTreeView::followPointer() {
    if (!viewport()->underMouse()) return;
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    setHover(indexAt(at).row(), partAt(at));
}

void SidebarTreeView::foldLine(int row, bool animated) {
    if (row < 0 || row >= model.rowCount() || !model.line(row).isBranch()) return;
    // Copied before the fold, since the row may hold another line afterwards; the turning chevron
    // is known by this id.
    const QUuid id = model.line(row).id;
    // While set, captureLines declines, so a reset raised within fold puts the tree in its new
    // place with no glide.
    still = !animated;
    model.fold(row);
    still = false;
    if (!animated) return;
    if (turning) turning->stop();
    // Set only after the fold has returned: the reset handler replaces the whole pointer record
    // and would wipe it.
    pointer.turning = id;
    pointer.turned = 0;
    turning = Motion::play(
        this, Motion::row,
        [this](double p) {
            pointer.turned = p;
            viewport()->update();
        },
        true);
}

void SidebarTreeView::scrollToLine(int row) {
    if (row < 0 || row >= model.rowCount()) return;
    const QRect line = visualRect(model.index(row));
    QScrollBar* bar = verticalScrollBar();
    int target = bar->value();
    // Moves no further than needed. In a viewport 300 tall, a line covering 290 to 319 adds 319 +
    // 1 - 300 = 20; the 1 is there because QRect's bottom is the last row of points inside it.
    if (line.top() < 0)
        target += line.top();
    else if (line.bottom() >= viewport()->height())
        target += line.bottom() + 1 - viewport()->height();
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == bar->value()) return;
    if (scrolling) scrolling->stop();
    // Each step is reckoned from the fixed start rather than the previous step, so rounding does
    // not add up and the last step lands exactly on the target.
    const int from = bar->value();
    scrolling = Motion::play(
        this, Motion::quick,
        [bar, from, target](double p) { bar->setValue(from + int(std::lround((target - from) * p))); },
        true);
}

// The step grows with nearness to the edge, within a band one row tall. With rows of 30, y = 0
// gives -12, y = 15 gives -6 and y = 29 gives -1; rounding up keeps it from being 0 inside the
// band. A bar already at its end gives 0, which also ends the timer.
int SidebarTreeView::edgeScrollStep(const QPoint& at) const {
    const double margin = M::rowHeight();
    const double maxStep = 12;
    const int height = viewport()->height();
    // Under three rows of height the two bands would take up most of the view, so there is no edge
    // scrolling.
    if (height < 3 * margin || at.x() < 0 || at.x() >= viewport()->width()) return 0;
    if (at.y() < margin && verticalScrollBar()->value() > verticalScrollBar()->minimum())
        return -int(std::ceil(maxStep * (margin - std::max(0, at.y())) / margin));
    if (at.y() >= height - margin && verticalScrollBar()->value() < verticalScrollBar()->maximum())
        return int(std::ceil(maxStep * (at.y() - (height - margin) + 1) / margin));
    return 0;
}

void SidebarTreeView::followDragEdge(const QPoint& at) {
    dragAt = at;
    if (edgeScrollStep(at) == 0) return stopDragScroll();
    // Starting a running timer begins its interval again, so quick drag moves would keep putting
    // off the next step.
    if (!dragScroll->isActive()) dragScroll->start();
}

void SidebarTreeView::stopDragScroll() {
    dragScroll->stop();
}

void SidebarTreeView::paintEvent(QPaintEvent* event) {
    if (!motion.running()) return QListView::paintEvent(event);
    // While the tree glides, every line in view is drawn where the motion has it.
    QPainter painter(viewport());
    // Holds because the constructor installs a SidebarRowDelegate; another kind of delegate would
    // break this cast and the one in resizeEvent.
    const auto* delegate = static_cast<SidebarRowDelegate*>(itemDelegate());
    const int height = M::rowHeight();
    const int width = viewport()->width();
    const int scroll = verticalScrollBar()->value();
    for (int row = std::max(0, scroll / height);
         row < model.rowCount() && row * height - scroll < viewport()->height(); ++row) {
        const SidebarLine& line = model.line(row);
        // The painter keeps its opacity from one line to the next, so it is set before each.
        painter.setOpacity(motion.opacity(row));
        delegate->paintLine(painter, QRectF(0, row * height - scroll + motion.offset(row), width, height),
                            line, model.isOn(line), row);
    }
    // These lines come from the motion, not from the model's rows, hence row -1. Their y is
    // already a viewport position, so the scroll is not taken off again.
    for (const SidebarMotion::Passing& line : motion.passing()) {
        painter.setOpacity(line.opacity);
        delegate->paintLine(painter, QRectF(0, line.y, width, height), line.line, line.on, -1);
    }
}

Part SidebarTreeView::partAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return Part::none;
    const SidebarLine& line = model.line(index.row());
    if (!line.isBranch()) return Part::row;
    const QRect rect = visualRect(index);
    // The button rectangles are measured from the line's own top left corner, so the point is
    // shifted to match. They are tried in turn, and the first that holds the point wins.
    const QPointF at = point - rect.topLeft();
    if (M::moreRect(rect.width(), rect.height()).contains(at)) return Part::more;
    if (M::addRect(rect.width(), rect.height()).contains(at)) return Part::add;
    if (line.holds && M::chevronRect(line.depth, rect.height()).contains(at)) return Part::chevron;
    return Part::row;
}

// Takes -1 and rows past the end, so callers and running fades may pass a row that no longer
// exists.
void SidebarTreeView::updateRow(int row) {
    if (row >= 0 && row < model.rowCount()) viewport()->update(visualRect(model.index(row)));
}

void SidebarTreeView::setHover(int row, Part part) {
    if (pointer.hoveredRow == row && pointer.part == part) return;
    const int before = pointer.hoveredRow;
    // Started before hoveredRow changes, because crossFade reads the present shares from the
    // record. Moving between parts of one line leaves the fade alone.
    if (before != row) crossFade(before, row);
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

// Both lines start from the share they show now, so a pointer that turns back midway causes no
// jump: a line entered at 0.4 stands at 0.4 + 0.6 * 0.5 = 0.7 halfway through.
void SidebarTreeView::crossFade(int from, int to) {
    if (crossFading) crossFading->stop();
    const int earlierLeft = pointer.leftRow;
    const double outFrom = pointer.chevronShare(from);
    const double inFrom = pointer.chevronShare(to);
    pointer.leftRow = from;
    pointer.leftChevron = outFrom;
    pointer.hoverChevron = inFrom;
    // The record has room for one leaving line. An earlier one still fading is cut short and needs
    // this last repaint, or its half-faded chevron would stay on screen.
    if (earlierLeft != from && earlierLeft != to) updateRow(earlierLeft);
    crossFading = Motion::play(
        this, sidebarHoverFade(),
        [this, from, to, outFrom, inFrom](double p) {
            pointer.leftChevron = outFrom * (1 - p);
            pointer.hoverChevron = inFrom + (1 - inFrom) * p;
            // Cleared before the repaint below, so the final frame has no leaving line.
            if (p >= 1) pointer.leftRow = -1;
            updateRow(from);
            updateRow(to);
        },
        true);
}

void SidebarTreeView::setTargeted(int row) {
    if (pointer.targetedRow == row) return;
    const int before = pointer.targetedRow;
    pointer.targetedRow = row;
    updateRow(before);
    updateRow(row);
}

// Only notes where the press fell; the release or a long enough move acts on it. A button other
// than the left leaves pressedRow at -1, which no release can match. The base class is not called,
// so its own press handling does not run.
void SidebarTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    pressedRow = event->button() == Qt::LeftButton ? indexAt(at).row() : -1;
    pressedPart = partAt(at);
    pressedAt = at;
    event->accept();
}

// A double-click ends in a second release, and with pressedRow at -1 that release matches no line.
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
        // Uses up the press before the drag begins, so later moves start no second drag and the
        // release does not count as a click. A project line does not drag, but its press is spent
        // all the same.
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
    // Both row and part must match the press: pressing a chevron and letting go on the title does
    // nothing.
    const bool same = event->button() == Qt::LeftButton && row >= 0 && row == pressedRow &&
                      part == pressedPart;
    pressedRow = -1;
    event->accept();
    if (!same) return;
    switch (part) {
    case Part::chevron: foldLine(row, true); break;
    case Part::more:
    case Part::add: {
        QMenu* menu = menuFor(row, part);
        if (!menu) break;
        const QRect line = visualRect(model.index(row));
        const QRectF button = part == Part::more ? M::moreRect(line.width(), line.height())
                                                 : M::addRect(line.width(), line.height());
        // popup returns at once, so the menu outlives this handler and deletes itself on closing,
        // as menuFor arranged.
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
    // Documents are handled before the project check, so their menu needs no project; it is the
    // same whichever part was asked for.
    if (line.kind == SidebarLine::Kind::document) {
        const LibrarySummary* summary = model.summaryOf(line.id);
        if (!summary) return nullptr;
        menu = host.documentMenu(*summary, this);
    } else if (!project) {
        return nullptr;
    } else if (part == Part::add) {
        // Import first; a new folder only where it stays within three levels.
        menu = host.emptyMenu(this);
        // Only project and folder lines get this far. An empty folder means the project itself is
        // the place to add to.
        const std::optional<QUuid> folder =
            line.kind == SidebarLine::Kind::folder ? std::optional(line.id) : std::nullopt;
        // The actions fire after this method has returned, so they capture the host's address and
        // copies of the ids, not the local line or the project pointer.
        SidebarHost* to = &host;
        const QUuid projectID = project->id;
        connect(menu->addAction(QStringLiteral("Import File…")), &QAction::triggered, menu,
                [to, projectID, folder] { to->chooseFilesToAdd(projectID, folder); });
        // A new folder sits one level below its parent: with a deepest level of 3, a folder at
        // depth 2 still offers this and one at depth 3 does not.
        if (!folder || project->depth(*folder) <= ProjectFolder::deepest - 1)
            connect(menu->addAction(QStringLiteral("New Folder")), &QAction::triggered, menu,
                    [to, projectID, folder] { to->newFolder(projectID, folder); });
    } else if (line.kind == SidebarLine::Kind::project) {
        menu = host.projectMenu(*project, this);
    } else if (const ProjectFolder* folder = model.folder(line)) {
        menu = host.folderMenu(*folder, *project, this);
    }
    // Closing frees the menu. One that is never shown is never closed, and stays the caller's to
    // delete.
    if (menu) menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void SidebarTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = indexAt(event->pos()).row();
    // Empty space gives row -1, for which menuFor returns null, so no menu opens there.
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
    // Sized in device pixels: at a ratio of 2, a line of 200 by 30 needs 400 by 60. Once the ratio
    // is set, painting goes on in points.
    QPixmap picture(rect.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is handed to the drag.
        QPainter painter(&picture);
        painter.setOpacity(0.85);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), rect.size());
        itemDelegate()->paint(&painter, option, index);
    }
    drag->setPixmap(picture);
    // The point that was pressed stays under the pointer, so the line does not jump as it is
    // picked up.
    drag->setHotSpot(pressedAt - rect.topLeft());
    // exec does not return until the drag is over, so the hover is cleared beforehand.
    setHover(-1, Part::none);
    drag->exec(model.supportedDragActions(), Qt::CopyAction);
}

bool SidebarTreeView::accepts(const QMimeData* mime, bool fromHere, int row) const {
    if (!mime || row < 0) return false;
    if (RowDrag::carriesRows(*mime) && !fromHere) return false;
    // Row and column -1 with a parent index is Qt's way of saying "onto this item" rather than
    // between two items.
    return model.canDropMimeData(mime, Qt::CopyAction, -1, -1, model.index(row));
}

void SidebarTreeView::dragEnterEvent(QDragEnterEvent* event) {
    // Entered anywhere: whether a line takes it is decided line by line as it moves.
    if (RowDrag::carriesFiles(*event->mimeData()) ||
        (RowDrag::carriesRows(*event->mimeData()) && event->source())) {
        event->acceptProposedAction();
        return;
    }
    // A drag refused on entry sends no move events, so no line gets to judge it.
    event->ignore();
}

void SidebarTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = event->position().toPoint();
    // Kept for the scroll timer, which must judge new lines while the pointer rests. The pointer
    // is borrowed from the event, so leaving and dropping stop the timer first.
    dragMime = event->mimeData();
    dragFromHere = event->source() != nullptr;
    // Comes before the line is judged, so a drag held at the edge scrolls on even over lines that
    // refuse it.
    followDragEdge(at);
    const int row = indexAt(at).row();
    if (accepts(event->mimeData(), event->source() != nullptr, row)) {
        setTargeted(row);
        // Reported as a copy whatever the source proposed, since a source told of a move may
        // remove its original.
        event->setDropAction(Qt::CopyAction);
        // No rectangle of quiet moves: a drag held at an edge must keep reporting where it is.
        event->accept();
    } else {
        setTargeted(-1);
        event->ignore();
    }
}

void SidebarTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    stopDragScroll();
    setTargeted(-1);
    event->accept();
}

void SidebarTreeView::dropEvent(QDropEvent* event) {
    stopDragScroll();
    setTargeted(-1);
    const int row = indexAt(event->position().toPoint()).row();
    // Judged again on landing, because the tree may have scrolled since the last move event.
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
    // Opaque down to the last 22 points, then clear at the bottom.
    const double bottom = viewport()->height();
    // The lower limit of 0 matters for a viewport shorter than the fade, where the band would
    // otherwise begin above the top.
    static_cast<SidebarRowDelegate*>(itemDelegate())->setFadeBand(std::max(0.0, bottom - M::fade), bottom);
    placeField();
}

void SidebarTreeView::hideEvent(QHideEvent* event) {
    // A field leaving the screen keeps what was typed.
    if (field) field->end(true);
    QListView::hideEvent(event);
}

void SidebarTreeView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // The field lies over the viewport and is not one of the list's items, so it and the frame
    // given to the host are set anew after a scroll.
    placeField();
}

void SidebarTreeView::dropField(bool commit) {
    // Let go first: ending the rename comes back here through the host.
    NameField* leaving = field;
    // With the member already null, a nested call through followRenaming finds no field and
    // returns, so the field is not ended twice.
    field = nullptr;
    if (!leaving) return;
    if (commit) leaving->end(true);
    leaving->retire();
    leaving->hide();
    // Deletion waits for the event loop, as the field may be further up the call stack; hiding
    // takes it off the screen at once.
    leaving->deleteLater();
}

// Brings the field in line with the host's rename and may be called at any time: it drops the
// field when no rename runs or another line is being renamed, makes one if needed, and otherwise
// only places it again.
void SidebarTreeView::followRenaming() {
    const auto target = host.renaming();
    if (!target) return dropField(false);
    if (field && field->target() != *target) dropField(false);
    const SidebarLine::Kind kind = target->kind == SidebarHost::Renaming::Kind::project
                                       ? SidebarLine::Kind::project
                                       : SidebarLine::Kind::folder;
    // Looked up by id on each call, since a rebuild may have moved the line.
    const int row = model.rowOf(kind, target->id);
    if (row < 0) {
        // The line went away under the field: what was typed is kept.
        return dropField(true);
    }
    if (!field) {
        field = new NameField(host, *target, model.line(row), viewport());
        // A child made after its parent is on screen stays hidden until shown. The scroll to its
        // line happens only on creation, so later rebuilds leave the reader's place alone.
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
    // Reported in screen coordinates, and only after the geometry is set, since mapToGlobal
    // depends on where the field now is.
    host.setRenameFrame(QRectF(field->mapToGlobal(QPoint(0, 0)), QSizeF(field->size())));
}

} // namespace lumera
