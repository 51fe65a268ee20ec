/*
 * Keeps the page of one place in step with its host. A changed listing is turned into facts for
 * the column, while a changed page state drives the fade between tools and bar and the inline
 * renames. Rows and bar come in through setters, so a page can also stand without them. Drops
 * anywhere on the page are handed to FolderDrop with the page's own project and folder. The host
 * is held by a guarded pointer and checked before use, as it may go first.
 */
#include "project/ProjectPageView.h"

#include "project/DropVeil.h"
#include "project/FolderDrop.h"
#include "project/PageHead.h"
#include "project/PageChoiceBar.h"
#include "project/PageNameField.h"
#include "project/PageRowDelegate.h"
#include "project/PageRowsView.h"
#include "project/PageTools.h"
#include "project/ProjectPageColumn.h"
#include "project/ProjectPageHost.h"
#include "style/Motion.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include "style/TextStyle.h"

namespace lumera {

ProjectPageView::ProjectPageView(ProjectPageHost& host, const QUuid& project,
                         const std::optional<QUuid>& folder, QWidget* parent)
    : QScrollArea(parent), host(&host), project(project), folder(folder) {
    setObjectName(QStringLiteral("ProjectPage"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column follows the viewport's width, while the height it fixes for itself decides how
    // far the page scrolls.
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    // Drags reach the viewport first, and the scroll area passes them on to the handlers below.
    viewport()->setAcceptDrops(true);

    column = new ProjectPageColumn(host, this);
    setWidget(column);
    column->setAutoFillBackground(false); // the scroll area asks its content to fill
    dropVeil = new DropVeil(this);

    connect(column, &ProjectPageColumn::backgroundClicked, this, [this] {
        if (this->host) this->host->setPageChoice(PageChoice());
    });
    connect(&host, &ProjectPageHost::listingChanged, this, [this] {
        // The refresh comes first because it may create the tools asked for next. The rename field
        // follows last, as its row may have moved or gone.
        refresh();
        if (PageTools* shownTools = tools()) shownTools->followOrder();
        followFolderRename();
    });
    connect(&host, &ProjectPageHost::pageChanged, this, [this] {
        followChoice(true);
        if (PageHead* shownHead = head()) shownHead->followRenaming();
        followFolderRename();
    });
    refresh();
    // A choice already standing when the page is made shows at once, without a fade.
    followChoice(false);
}

ProjectPageView* ProjectPageView::whole(ProjectPageHost& host, const QUuid& project,
                                       const std::optional<QUuid>& folder, QWidget* parent) {
    auto* page = new ProjectPageView(host, project, folder, parent);
    auto* rows = new PageRowsView(host);
    rows->list()->setFolderDrop(
        {[](const QMimeData& mime) { return FolderDrop::accepts(mime, true); },
         [&host, project](const QMimeData& mime, const QUuid& target) {
             FolderDrop::land(mime, true, host, project, target);
         }});
    // The closure holds a plain pointer to the rows; followFolderRename() calls it only while the
    // guarded `rows` is still set.
    page->setRowsView(rows, [rows](const QUuid& id) { return rows->titleRect(id); },
                      PageRowDelegate::sidePadding);
    page->setChoiceBar(new PageChoiceBar(host));
    return page;
}

// The parts go without hearing the host again: a name field on its way out still ends its
// rename, and what that changes must not reach a page half gone.
ProjectPageView::~ProjectPageView() {
    if (host) host->disconnect(this);
}

PageHead* ProjectPageView::head() const { return column->head(); }
PageContinue* ProjectPageView::continueCard() const { return column->continueCard(); }
PageTools* ProjectPageView::tools() const { return column->tools(); }
EmptyPage* ProjectPageView::emptyPage() const { return column->emptyPage(); }

void ProjectPageView::refresh() {
    if (!host) return;
    const auto listing = host->listing();
    // A project or folder that is gone, or a listing of another place, leaves the page as
    // it was until the hub moves on.
    if (!listing || listing->project.id != project ||
        (listing->folder ? std::optional(listing->folder->id) : std::nullopt) != folder)
        return;
    // The same listing again (the projects and the library told apart) has the same facts.
    if (listing != factsListing || !shown) shown = ProjectPageFacts::from(*listing);
    // Holding the listing keeps its address taken, so the pointer comparison above cannot take a
    // new listing for the old one.
    factsListing = listing;
    column->show(*shown);
    dropVeil->setTitle(shown->title());
}

void ProjectPageView::setRowsView(QWidget* view, TitleRect titleRect, int bleed) {
    rows = view;
    titleOf = std::move(titleRect);
    // The column deletes the earlier rows here, and a name field lying on them goes too. Its
    // guarded pointer clears, so the call below can make a fresh field on the new rows.
    column->setRows(view, bleed);
    followFolderRename();
}

// A folder renamed on the page is edited over its row's title.
void ProjectPageView::followFolderRename() {
    const auto now = host ? host->renaming() : std::nullopt;
    // The page's own folder has no row on its page, so its rename gets no field here.
    const bool folderRow = now && now->kind == ProjectPageHost::Renaming::Kind::folder &&
                           !(folder && now->id == *folder);
    const QRect title = folderRow && rows && titleOf ? titleOf(now->id) : QRect();
    // An empty rectangle stands for several cases: no rename, a project's rename, no rows, or a
    // folder without a title to cover.
    if (title.isNull()) {
        if (folderField) {
            PageNameField* gone = folderField;
            // Cleared before hiding, because a field losing focus may end its rename and lead back
            // here. Deletion waits for the event loop, since the field itself may be the caller.
            folderField = nullptr;
            gone->hide();
            gone->deleteLater();
        }
        return;
    }
    // A field serves one target. When the rename has passed to another folder, deleting the old
    // field clears the guarded pointer and the next test makes a new one.
    if (folderField && folderField->target() != *now) {
        folderField->retire();
        delete folderField;
    }
    if (!folderField) {
        folderField = new PageNameField(QStringLiteral("Folder"), PageRowDelegate::titleStyle(),
                                        *host, *now, rows);
        folderField->show();
    }
    // Runs on each call, so the field follows a title that moved. It is wider than the title by
    // the bleed on both sides: with a bleed of 6, a title 100 wide gets a field of 112.
    folderField->setGeometry(title.adjusted(-PageNameField::bleed, 0, PageNameField::bleed, 0));
    folderField->raise();
}

void ProjectPageView::setChoiceBar(QWidget* view) {
    bar = view;
    column->setBar(view);
    followChoice(false);
}

// The tools and the bar cross-fade as the first row is chosen and as the last is let go.
void ProjectPageView::followChoice(bool animate) {
    const bool now = host && !host->pageChoice().chosen.isEmpty();
    // The host also signals for the delete question and renames; without a change in choosing, the
    // fade must not start again.
    if (now == choosing && animate) return;
    choosing = now;
    const double to = now ? 1.0 : 0.0;
    if (!animate) return column->setBarShare(to, now);
    // Sets the starting frame, so the part on its way in is visible before the first step.
    column->setBarShare(now ? 0 : 1, now);
    Motion::play(this, Motion::paletteFade, [this, now](double p) {
        // Steps of an earlier fade are dropped while the choice stands the other way. At p = 0.25
        // the share is 0.25 when choosing and 0.75 when letting go.
        if (choosing != now) return;
        column->setBarShare(now ? p : 1 - p, now);
    }, true);
}

void ProjectPageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The column fills at least this height, so a click below the last row still reaches its
    // background.
    column->setViewHeight(viewport()->height());
    dropVeil->setGeometry(rect());
}

void ProjectPageView::setTargeted(bool on) {
    // Drag moves arrive again and again; only a change goes on to the veil.
    if (on == targeted) return;
    targeted = on;
    dropVeil->setGeometry(rect());
    dropVeil->setShown(on);
}

void ProjectPageView::dragEnterEvent(QDragEnterEvent* event) {
    // The source is set only for a drag begun in this application, which is how dragged rows are
    // told from files brought from outside.
    if (!FolderDrop::accepts(*event->mimeData(), event->source() != nullptr)) return event->ignore();
    setTargeted(true);
    // Reported as a copy even for rows that move, so the drag's source is not asked to remove
    // anything itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ProjectPageView::dragMoveEvent(QDragMoveEvent* event) {
    if (!FolderDrop::accepts(*event->mimeData(), event->source() != nullptr)) return event->ignore();
    setTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ProjectPageView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    QScrollArea::dragLeaveEvent(event);
}

void ProjectPageView::dropEvent(QDropEvent* event) {
    // The veil goes first, whether or not the drop then lands.
    setTargeted(false);
    if (!host || !FolderDrop::land(*event->mimeData(), event->source() != nullptr, *host, project, folder))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace lumera
