#include "project/ProjectPageView.h"

#include "project/DropVeil.h"
#include "project/FolderDrop.h"
#include "project/PageHead.h"
#include "project/PageTools.h"
#include "project/ProjectPageColumn.h"
#include "project/ProjectPageHost.h"
#include "style/Motion.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>

namespace lumera {

ProjectPageView::ProjectPageView(ProjectPageHost& host, const QUuid& project,
                         const std::optional<QUuid>& folder, QWidget* parent)
    : QScrollArea(parent), host(&host), project(project), folder(folder) {
    setObjectName(QStringLiteral("ProjectPage"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    column = new ProjectPageColumn(host, this);
    setWidget(column);
    dropVeil = new DropVeil(this);

    connect(column, &ProjectPageColumn::backgroundClicked, this, [this] {
        if (this->host) this->host->clearChoice();
    });
    connect(&host, &ProjectPageHost::listChanged, this, &ProjectPageView::refresh);
    connect(&host, &ProjectPageHost::orderChanged, this, [this] {
        if (PageTools* shownTools = tools()) shownTools->followOrder();
    });
    connect(&host, &ProjectPageHost::choiceChanged, this, [this] { followChoice(true); });
    connect(&host, &ProjectPageHost::renamingChanged, this, [this] {
        if (PageHead* shownHead = head()) shownHead->followRenaming();
    });
    refresh();
    followChoice(false);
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
    std::optional<ProjectPageFacts> facts;
    for (const Project& each : host->projects())
        if (each.id == project) facts = ProjectPageFacts::of(each, folder, host->libraryItems());
    // A project or folder that is gone leaves the page as it was until the hub moves on.
    if (!facts) return;
    shown = facts;
    column->show(*shown);
    dropVeil->setTitle(shown->title());
}

void ProjectPageView::setRowsView(QWidget* view) {
    rows = view;
    column->setRows(view);
}

void ProjectPageView::setChoiceBar(QWidget* view) {
    bar = view;
    column->setBar(view);
    followChoice(false);
}

// The tools and the bar cross-fade as the first row is chosen and as the last is let go.
void ProjectPageView::followChoice(bool animate) {
    const bool now = host && host->hasChoice();
    if (now == choosing && animate) return;
    choosing = now;
    const double to = now ? 1.0 : 0.0;
    if (!animate) return column->setBarShare(to);
    Motion::play(this, Motion::paletteFade, [this, now](double p) {
        if (choosing != now) return;
        column->setBarShare(now ? p : 1 - p);
    }, true);
}

void ProjectPageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    column->setViewHeight(viewport()->height());
    dropVeil->setGeometry(rect());
}

void ProjectPageView::setTargeted(bool on) {
    if (on == targeted) return;
    targeted = on;
    dropVeil->setGeometry(rect());
    dropVeil->setShown(on);
}

void ProjectPageView::dragEnterEvent(QDragEnterEvent* event) {
    if (!FolderDrop::accepts(*event->mimeData(), event->source() != nullptr)) return event->ignore();
    setTargeted(true);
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
    setTargeted(false);
    if (!host || !FolderDrop::land(*event->mimeData(), event->source() != nullptr, *host, project, folder))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace lumera
