/*
 * Shows the project page's rows under column titles and turns mouse, drag and drop input into
 * calls on the page's host. The view copies the host's listing and choice into its rows model when
 * the host signals a change, and the list paints from that model. A click changes the host's
 * choice, not the model, and followChoice() brings the result back. Around a new listing the order
 * is fixed: prepareGlide() while the model has the old rows, then setListing(), then playGlide().
 * The host is told the row ids only while the view is shown.
 */
#include "project/PageRowsView.h"

#include "project/PageRowLabels.h"
#include "project/PageRowMenu.h"
#include "project/PageRowsAccessible.h"
#include "project/ProjectPageHost.h"
#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

using D = PageRowDelegate;

// The type rows travel under between the application's own lists; the sidebar reads it too.
constexpr char rowsMimeType[] = "application/x-lumera-rows";

// The column titles over the rows, in line with the rows' cells.
class PageRowsHeader : public QWidget {
public:
    static constexpr int height = 28;

    explicit PageRowsHeader(QWidget* parent) : QWidget(parent) {
        setFixedHeight(height);
        setAccessibleName(QStringLiteral("Name, Left, Opened"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const TextStyle caps = TextStyle::caps();
        const QColor colour = Palette::color(Palette::muted);
        const QRectF line = rect();
        const QRectF left = D::leftCellRect(line), opened = D::openedCellRect(line);
        // The name's cell has no rectangle of its own here: it runs from the side padding to where
        // the Left cell begins.
        caps.draw(painter, QRectF(D::sidePadding, 0, left.left() - D::sidePadding, height),
                  QStringLiteral("Name"), colour);
        caps.draw(painter, left, QStringLiteral("Left"), colour);
        caps.draw(painter, opened, QStringLiteral("Opened"), colour);
    }
};

} // namespace

// The list.

PageRowList::PageRowList(ProjectPageHost& host, PageRowsModel& rows, QWidget* parent)
    : QListView(parent), AccessibleControl(this, QAccessible::List), host(host), rows(rows) {
    PageRowsAccessible::mark(this);
    setModel(&rows);
    setItemDelegate(new PageRowDelegate(shownPointer, this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The choice lives in the host and reaches the rows through the model, so Qt's own selection
    // is off and cannot disagree with it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list is made as tall as its rows and the page around it scrolls, so it needs no scroll
    // bar of its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Setting NoDragDrop switches accepting drops off again, and the viewport follows the view in
    // this. Drags arrive at the viewport, so it has to be switched on after the mode is set.
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows the number of rows, so only signals that can change that number lead to
    // fit(); dataChanged does not.
    connect(&rows, &QAbstractItemModel::modelReset, this, &PageRowList::fit);
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &PageRowList::fit);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, &PageRowList::fit);
    fit();
}

// As tall as its rows; while rows glide, tall enough for those leaving too.
void PageRowList::fit() {
    // With 3 rows in the model and 5 held by a glide, the list is 5 rows tall. Once the glide
    // stops, rowsHeld() is 0 and the model alone decides.
    setFixedHeight(std::max(0, std::max(rows.rowCount(), gliding.rowsHeld()) * D::rowHeight));
    updateGeometry();
}

// Call this before the model takes the new listing: rows.ids() stands for the old order here. A
// true answer leaves the glide running at progress 0, and playGlide() must follow to bring it to
// its end.
bool PageRowList::prepareGlide(const std::vector<QUuid>& after) {
    if (glideMotion) glideMotion->stop();
    leavingPictures.clear();
    // Nothing to play also means that an earlier glide was cut off, so the height it held is given
    // back.
    if (!gliding.start(rows.ids(), after)) {
        fit();
        return false;
    }
    // Rows on their way out are drawn from pictures taken now, while the model still has
    // them; only those the reader can see.
    const QRect seen = viewport()->visibleRegion().boundingRect();
    for (const PageRowsGlide::Leaving& row : gliding.leaving()) {
        const QRect line = visualRect(rows.index(row.from));
        if (line.intersects(seen)) leavingPictures.insert(row.id, viewport()->grab(line));
    }
    return true;
}

void PageRowList::playGlide() {
    if (!gliding.running()) return;
    fit();
    QPointer<PageRowList> self(this);
    glideMotion = Motion::play(this, Motion::quick, [self](double p) {
        if (!self) return;
        self->gliding.setProgress(p);
        // The glide is stopped before fit(), because rowsHeld() keeps the old height for as long
        // as it runs.
        if (p >= 1) {
            self->gliding.stop();
            self->leavingPictures.clear();
            self->fit();
        }
        self->viewport()->update();
    }, true);
}

// Takes the choice before and after a change and fades the fill of the rows that differ. It may be
// called while an earlier fade is still playing: rows that flip back turn round from the strength
// they had reached.
void PageRowList::fadeChoice(const QSet<QUuid>& before, const QSet<QUuid>& after) {
    const QSet<QUuid> flipped = (before - after) + (after - before);
    if (flipped.isEmpty()) return;
    tellAccessiblePartsChanged();
    // A whole page chosen at once (Ctrl+A over thousands) is shown at once.
    if (flipped.size() > 64) {
        if (fillMotion) fillMotion->stop();
        shownPointer.fills.clear();
        viewport()->update();
        return;
    }
    // Both motions would write to the same map of fills, so the earlier one ends before the new
    // one starts.
    if (fillMotion) fillMotion->stop();
    struct Fade {
        QUuid id;
        double from, to;
    };
    std::vector<Fade> fades;
    for (const QUuid& id : flipped) {
        const double to = after.contains(id) ? 1 : 0;
        // A row not fading starts from the opposite of its goal: newly chosen, it goes from 1 - 1
        // = 0 to 1. One caught at 0.4 on its way in and dropped again goes from 0.4 to 0.
        fades.push_back({id, shownPointer.fills.value(id, 1 - to), to});
    }
    // Rows that were fading and did not flip again stand where they were headed; the rest
    // start from where they stood.
    shownPointer.fills.clear();
    for (const Fade& fade : fades) shownPointer.fills.insert(fade.id, fade.from);
    QPointer<PageRowList> self(this);
    // The fades are captured by value, since the motion plays on after this function has returned.
    // A fade from 0.4 to 0 stands at 0.4 + (0 - 0.4) * 0.5 = 0.2 halfway.
    fillMotion = Motion::play(this, Motion::quick, [self, fades](double p) {
        if (!self) return;
        for (const Fade& fade : fades)
            self->shownPointer.fills.insert(fade.id, fade.from + (fade.to - fade.from) * p);
        // Fills are kept only for rows on their way; a finished fade leaves no entry for the next
        // one to start from.
        if (p >= 1) self->shownPointer.fills.clear();
        self->viewport()->update();
    }, true);
}

void PageRowList::paintEvent(QPaintEvent* event) {
    // QListView draws each row at its resting place, so it serves only while nothing glides.
    // During a glide the rows are painted here through the same delegate, at their shifted places.
    if (!gliding.running()) return QListView::paintEvent(event);
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    const int width = viewport()->width();
    // The loop visits the whole model, as an offset can bring a row into the painted area from far
    // outside it; rows that miss the area are skipped before the costly painting.
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Row 1 with offset 0.5 is drawn 1.5 row heights down, rounded to a whole pixel.
        const int top = int(std::lround((row + gliding.offset(row)) * D::rowHeight));
        const QRect line(0, top, width, D::rowHeight);
        if (!line.intersects(area)) continue;
        painter.setOpacity(gliding.opacity(row));
        option.rect = line;
        itemDelegate()->paint(&painter, option, rows.index(row));
    }
    painter.setOpacity(gliding.leavingOpacity());
    for (const PageRowsGlide::Leaving& row : gliding.leaving())
        if (const auto picture = leavingPictures.constFind(row.id); picture != leavingPictures.constEnd())
            painter.drawPixmap(QRect(0, row.from * D::rowHeight, width, D::rowHeight), *picture);
}

QSize PageRowList::sizeHint() const {
    return QSize(QListView::sizeHint().width(), rows.rowCount() * D::rowHeight);
}

// Gives -1 where there is no row, which callers test for or pass on to rows.row(), where it yields
// null.
int PageRowList::rowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

// Works on a copy of the host's choice and hands the whole back. Presses by a screen reader come
// through here as well, so the row number is checked again.
void PageRowList::click(int row, Qt::KeyboardModifiers modifiers) {
    const ProjectListing::Row* line = rows.row(row);
    if (!line) return;
    PageChoice choice = host.pageChoice();
    choice.choose(line->id(),
                  PageChoice::mode(modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier),
                  rows.ids());
    host.setPageChoice(choice);
}

// Null when there is no such row. The caller must see to the menu's end: popup() returns at once,
// so both callers let the menu delete itself on closing.
QMenu* PageRowList::menuFor(int row) {
    const ProjectListing::Row* line = rows.row(row);
    if (!line) return nullptr;
    QMenu* menu = host.emptyMenu(this);
    PageRowMenu{*line, rows.listing(), host}.fill(*menu);
    return menu;
}

void PageRowList::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    pressedRow = rowAt(at);
    pressedAt = at;
    dragged = false;
    if (event->button() != Qt::LeftButton) return;
    if (pressedRow < 0) {
        emit backgroundClicked();
        return;
    }
    const QRectF line = visualRect(rows.index(pressedRow));
    const QUuid id = rows.ids()[std::size_t(pressedRow)];
    // The menu button counts only on a chosen or hovered row; elsewhere a press at that spot is a
    // press on the row.
    const bool buttonShown = rows.chosen().contains(id) || shownPointer.hovered == id;
    if (buttonShown && D::menuButton(line).contains(at)) {
        // With no pressed row left, the coming release chooses nothing and a move starts no drag.
        // The menu therefore looks its row up from the point again.
        pressedRow = -1;
        if (QMenu* menu = menuFor(rowAt(at))) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(viewport()->mapToGlobal(D::menuButton(line).bottomLeft().toPoint()));
        }
    }
}

void PageRowList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    setHovered(row >= 0 ? rows.ids()[std::size_t(row)] : QUuid());
    if ((event->buttons() & Qt::LeftButton) && pressedRow >= 0 && !dragged &&
        (at - pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Set before the drag begins, because startDragging() returns only when the drag is over
        // and a release after it must not count as a click.
        dragged = true;
        startDragging(pressedRow);
    }
}

void PageRowList::mouseReleaseEvent(QMouseEvent* event) {
    const int row = pressedRow;
    pressedRow = -1;
    // The second release of a double click has already opened the row.
    if (std::exchange(doubled, false)) return;
    if (event->button() != Qt::LeftButton || dragged || row < 0) return;
    // A press that slid on to another row, without going far enough to drag, chooses neither.
    if (rowAt(event->position().toPoint()) != row) return;
    click(row, event->modifiers());
}

void PageRowList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0) return;
    // A double click comes as press, release, double click, release. The first release has already
    // chosen the row; the flag makes the last one pass without a second click.
    doubled = true;
    pressedRow = -1;
    host.open(rows.ids()[std::size_t(row)]);
}

void PageRowList::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = menuFor(rowAt(event->pos()))) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void PageRowList::leaveEvent(QEvent* event) {
    setHovered({});
    QListView::leaveEvent(event);
}

void PageRowList::setHovered(const QUuid& id) {
    if (shownPointer.hovered == id) return;
    shownPointer.hovered = id;
    viewport()->update();
}

void PageRowList::setTargeted(const QUuid& id) {
    if (shownPointer.targeted == id) return;
    shownPointer.targeted = id;
    viewport()->update();
}

void PageRowList::startDragging(int row) {
    const std::vector<QUuid> ids =
        PageRowLabels::dragged(rows.ids()[std::size_t(row)], rows.listing(), rows.chosen());
    const QString text = PageRowLabels::dragText(ids);
    auto* mime = new QMimeData;
    // The same ids travel twice: as plain text for whatever takes text, and under the
    // application's own type for its lists.
    mime->setText(text);
    mime->setData(rowsMimeType, text.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Gives the folder under the point if it takes this data, and a null id otherwise. Moving and
// dropping both ask here, so a drop follows the same rule as the highlight. Without an accepts
// function no folder takes anything.
QUuid PageRowList::dropFolder(const QPoint& point, const QMimeData* mime) const {
    const int row = rowAt(point);
    const ProjectListing::Row* line = rows.row(row);
    if (!line || !line->folder() || !mime || !folderDrop.accepts || !folderDrop.accepts(*mime))
        return {};
    return line->id();
}

void PageRowList::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event is also a move event, so the folder under the pointer is marked at once,
    // before the pointer moves on.
    dragMoveEvent(event);
}

void PageRowList::dragMoveEvent(QDragMoveEvent* event) {
    const QUuid folder = dropFolder(event->position().toPoint(), event->mimeData());
    setTargeted(folder);
    // Other rows let the drag through to the page around them.
    if (folder.isNull())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PageRowList::dragLeaveEvent(QDragLeaveEvent*) { setTargeted({}); }

void PageRowList::dropEvent(QDropEvent* event) {
    const QUuid folder = dropFolder(event->position().toPoint(), event->mimeData());
    // The mark goes before the outcome is known, so that a refused drop does not leave it behind.
    setTargeted({});
    if (folder.isNull()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    folderDrop.drop(*event->mimeData(), folder);
}

// The view.

PageRowsView::PageRowsView(ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), host(host), header(new PageRowsHeader(this)),
      listView(new PageRowList(host, rows, this)),
      noMatch(new StyledLabel(&TextStyle::body, Palette::muted, this)) {
    noMatch->setText(QStringLiteral("No match"));
    noMatch->setContentsMargins(D::sidePadding, 12, D::sidePadding, 12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(listView);
    column->addWidget(noMatch);
    column->addStretch(1);
    connect(&host, &ProjectPageHost::listingChanged, this, &PageRowsView::refresh);
    connect(&host, &ProjectPageHost::pageChanged, this, &PageRowsView::followChoice);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this,
            [this] { listView->viewport()->update(); update(); });
    // Fills the rows while shown is still false: no glide plays, the host's choice is not trimmed
    // and no rows are reported to it.
    refresh();
}

PageRowsView::~PageRowsView() {
    // If hideEvent() ran, the host has been told already. The host must outlive the view for this
    // call.
    if (shown) host.setShownRows(std::nullopt);
}

void PageRowsView::refresh() {
    const auto listing = host.listing();
    // A copy, since setListing() replaces the ids and the old ones are needed afterwards to see
    // whether rows left.
    const std::vector<QUuid> before = rows.ids();
    // Rows come, go and move with a glide once the reader sees them, never on the first drawing.
    const bool glides = shown && isVisible() &&
                        listView->prepareGlide(listing ? listing->rowIDs() : std::vector<QUuid>());
    rows.setListing(listing, host.pageFilter());
    if (glides) listView->playGlide();
    noMatch->setVisible(rows.rowCount() == 0);
    // Rows that left the page leave the choice too, but not on the page's first drawing.
    if (shown && before != rows.ids()) {
        PageChoice kept = host.pageChoice();
        kept.keep(rows.ids());
        // The choice is sent back only if trimming took something from it.
        if (!(kept == host.pageChoice())) host.setPageChoice(kept);
    }
    followChoice();
    tellShown();
}

void PageRowsView::followChoice() {
    // Taken before setChosen(), as the fade needs both the old and the new choice.
    const QSet<QUuid> before = rows.chosen();
    rows.setChosen(host.pageChoice().chosen);
    if (shown && isVisible()) listView->fadeChoice(before, rows.chosen());
    rows.setEdited(host.folderRenamedOnPage());
    // The page scrolls only when the cursor has moved, so another change of the page does not pull
    // the reader back to it.
    if (host.pageChoice().cursor != lastCursor) {
        lastCursor = host.pageChoice().cursor;
        revealCursor();
    }
}

void PageRowsView::tellShown() {
    if (shown) host.setShownRows(rows.ids());
}

void PageRowsView::revealCursor() {
    if (!lastCursor || !isVisible()) return;
    const QRect line = rowRect(*lastCursor);
    if (line.isNull()) return;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            if (!scroll->widget()) return;
            const QPoint in = mapTo(scroll->widget(), line.center());
            // The margin is measured from the row's centre: one row height each way covers the row
            // itself and half a row above and below.
            scroll->ensureVisible(in.x(), in.y(), 0, D::rowHeight);
            return;
        }
}

QRect PageRowsView::rowRect(const QUuid& id) const {
    const int at = rows.indexOf(id);
    // An id not on the page gives a null rectangle, which titleRect() passes on and revealCursor()
    // tests for.
    if (at < 0) return {};
    const QRect inList = listView->visualRect(rows.index(at));
    return QRect(listView->mapTo(this, inList.topLeft()), inList.size());
}

QRect PageRowsView::titleRect(const QUuid& id) const {
    const QRect line = rowRect(id);
    return line.isNull() ? line : D::titleCell(line).toRect();
}

void PageRowsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Set before refresh(), which now may trim the choice and report the rows to the host. Rows
    // loaded while hidden are the same ones again here, so they appear without a glide.
    shown = true;
    refresh();
}

void PageRowsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown = false;
    // Rows no longer on screen take no keys.
    host.setShownRows(std::nullopt);
}

} // namespace lumera
