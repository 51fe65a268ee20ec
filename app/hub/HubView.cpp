/*
 * Builds the window's contents and keeps their places in step with the model. Model signals lead
 * to `relayout`, which compares the new look with the one last laid out, picks a motion and has
 * `place` set the columns, at once or frame by frame. `place` records the columns it shows, so
 * that the next motion and the sheet's bar start from what is on screen. The pieces overlap as
 * siblings, so whatever places them must also raise them again in order, with the chrome over the
 * columns and the card, drop highlight and palette after it.
 */
#include "hub/HubView.h"

#include "Library/Projects/SidebarTree.h"
#include "figures/FigureCover.h"
#include "hub/HubAlertsView.h"
#include "hub/HubChrome.h"
#include "hub/HubColumn.h"
#include "hub/HubController.h"
#include "hub/HubHighlights.h"
#include "hub/HubMarginHost.h"
#include "hub/HubModel.h"
#include "hub/HubPaletteView.h"
#include "hub/HubProjectViews.h"
#include "hub/HubReadingViews.h"
#include "hub/HubSidebarHost.h"
#include "hub/HubSourcePaneHost.h"
#include "hub/HubWindow.h"
#include "hub/NoticeBanner.h"
#include "hub/ReadingTab.h"
#include "hub/ShareRing.h"
#include "hub/SidebarPeek.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarMetrics.h"
#include "style/DeskLight.h"
#include "style/Motion.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QVariantAnimation>

namespace lumera {

namespace {

// Linear in every part: a width going from 0 to 240 is 60 at p = 0.25.
QRectF between(const QRectF& from, const QRectF& to, double p) {
    return QRectF(from.x() + (to.x() - from.x()) * p, from.y() + (to.y() - from.y()) * p,
                  from.width() + (to.width() - from.width()) * p,
                  from.height() + (to.height() - from.height()) * p);
}

// Only file locations are taken: text and web pages dropped on the window are refused.
QList<QUrl> droppedFiles(const QMimeData* mime) {
    QList<QUrl> files;
    // Callers take an empty list as a refusal, so missing data needs no case of its own.
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files.append(url);
    return files;
}

} // namespace

HubView::HubView(HubModel& model, HubController& actions, QWidget* parent)
    : QWidget(parent), model(model), actions(actions) {
    setMinimumSize(int(HubLayout::minimumWidth), int(HubLayout::minimumHeight));
    setAcceptDrops(true);
    setAutoFillBackground(false);

    // Children made later stack above earlier ones, so the desk comes first to lie beneath the
    // rest.
    desk = new DeskLight(this);
    // The host goes before the sidebar when the window closes: a name field leaving the
    // screen then finds no rename to keep.
    sidebarHost = new HubSidebarHost(model, actions, this);
    sidebar = new Sidebar(*sidebarHost, this);
    sidebarDrag = new WindowDragArea(sidebar);
    rail = new EmptyPane(QStringLiteral("HubFoldedRail"), EmptyPane::Edge::none, this);
    sheet = new QWidget(this);
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    column = new HubColumn(model, columnStrips, sheet);
    // The bar lies over the sheet and the companion beside it, so tabs have its width.
    sheetBar = new HubSheetBar(model, actions, this);
    companion = new EmptyPane(QStringLiteral("HubCompanion"), EmptyPane::Edge::none, this);
    companion->setWaiting(EmptyPane::companionWaiting());
    companionDrag = new WindowDragArea(companion);
    new HubReadingViews(model, actions, column->placeView(), companion, rail);
    new HubHighlights(model, actions, column->placeView());
    projects = new HubProjectViews(model, actions, column->placeView(), this);
    chrome = new HubChrome(model, actions, this);
    drop = new DropHighlight(this);
    drop->hide();

    // Each of these can move a column. When the look stays the same, as when only a width changes,
    // `relayout` finds no motion to play and places the columns at once.
    for (auto signal : {&HubModel::panesChanged, &HubModel::placeChanged, &HubModel::tabsChanged,
                        &HubModel::widthChanged, &HubModel::notesShareChanged,
                        &HubModel::screenChanged})
        connect(&model, signal, this, [this] { relayout(true); });
    connect(&model, &HubModel::paletteChanged, this, &HubView::followPalette);
    // The margin of the current reading tab, over the columns and under the chrome.
    HubModel* hub = &model;
    marginHost = new HubMarginHost(
        model,
        [hub]() -> HubMarginHost::Current {
            // Looked up afresh at each call, since the place and its tab can change. The pointers
            // returned belong to the tab; off a tab, or once it is gone from the model, there are
            // none.
            const auto place = hub->place();
            if (!place.isTab())
                return {};
            auto tab = hub->tab(place.id);
            if (!tab)
                return {};
            return {&tab->session(), &tab->margin()};
        },
        this, companion,
        [this] {
            // What is raised last lies on top, so the bar, the chrome and the card come after the
            // peek. The source panes are made after this host, hence the check.
            if (peek) peek->raise();
            if (sourcePanes) sourcePanes->follow();
            placeSheetBar();
            chrome->raise();
            placeCard();
        });
    // The source pane of the current reading tab stands over the margin, under the chrome.
    sourcePanes = new HubSourcePaneHost(model, actions, this, companion);
    alerts = new HubAlertsView(actions, this);
    laidOut = look();
    // Without motion: no columns have been shown yet that one could start from.
    relayout(false);
}

QWidget* HubView::centreColumn() const { return column->placeView(); }

QWidget* HubView::companionColumn() const { return companion; }

// Null unless a peek is out; one that is leaving is no longer returned.
SidebarPeek* HubView::sidebarPeek() const { return peek; }

// The callbacks hold the controller by plain pointer, so it must outlive the window. The view is
// the window's child and goes with it.
HubWindow* HubView::makeWindow(HubModel& model, HubController& actions) {
    auto* window = new HubWindow(model.settings());
    auto* view = new HubView(model, actions, window);
    window->setCentralWidget(view);
    HubController* controller = &actions;
    window->onKey = [controller](const QKeyEvent& event) { return controller->handleKey(event); };
    window->onCopy = [controller] { return controller->copySelection(); };
    window->onResignActive = [controller] { controller->windowDidResignKey(); };
    window->onMouseDown = [controller, view](const QMouseEvent& event) {
        // The press is handed on in the view's coordinates, whichever widget it landed on.
        controller->mouseDown(view->mapFromGlobal(event.globalPosition()));
    };
    return window;
}

// What decides which panes stand. Folding and setup both take the sidebar away whatever the
// model's own setting says, and a peek counts only while the panes are folded.
HubView::Look HubView::look() const {
    const bool setup = model.place().kind == HubPlace::Kind::setup;
    const bool folding = model.foldsPanes();
    return {!folding && model.showsSidebar() && !setup, model.showsCompanionColumn(), folding,
            folding && model.sidebarPeek()};
}

// A pane that is away gets width 0. The sidebar stands only unfolded and the rail only folded, so
// at most one of them takes room on the left.
HubLayout::Columns HubView::targetColumns() const {
    const Look now = look();
    const double window = model.windowWidth();
    const double sidebarWidth = now.sidebar ? SidebarTree::width(window) : 0;
    const double railWidth =
        now.folding ? model.leftColumn(true) + model.readingDesk(model.notesShare()).spare : 0;
    const double companionWidth = now.companion ? model.companionWidth() : 0;
    return HubLayout::columns(size(), sidebarWidth, railWidth, companionWidth);
}

void HubView::relayout(bool animate) {
    const Look now = look();
    const HubLayout::Columns target = targetColumns();
    desk->setGeometry(rect());
    desk->setDimmed(now.folding);
    drop->setGeometry(rect());
    chrome->move(0, 0);
    if (palette) palette->setGeometry(rect());

    // Which motion: folding settles; a pane arriving comes late and soft; one leaving goes
    // quickly.
    const Animation* motion = nullptr;
    // `laidOut` must still hold the former look here. A view that is not visible skips the motion
    // and goes straight to its target.
    if (animate && isVisible() && !(now == laidOut)) {
        // Folding is tested first because it moves the sidebar too: unfolding brings the sidebar
        // back, yet settles rather than arrives. If one pane comes as another goes, the arrival
        // wins.
        if (now.folding != laidOut.folding)
            motion = &Motion::settle;
        else if ((now.sidebar && !laidOut.sidebar) || (now.companion && !laidOut.companion))
            motion = &Motion::arrival;
        else
            motion = &Motion::quick;
    }
    // Set before any placing, since `place` reads the folding and the sidebar from it.
    laidOut = now;
    followPeek(now.folding);
    // Deleted rather than stopped: a delayed motion that has not begun would still begin.
    delete moving.data();
    if (!motion) {
        place(target);
        return;
    }
    // Where the columns stand now, which may be midway through the motion just deleted, so a
    // change of mind turns round without a jump. Copied, because `place` overwrites `shownColumns`
    // on every frame.
    const HubLayout::Columns from = shownColumns;
    moving = Motion::play(this, *motion, [this, from, target](double p) {
        place({between(from.sidebar, target.sidebar, p), between(from.rail, target.rail, p),
               between(from.sheet, target.sheet, p), between(from.companion, target.companion, p)});
    });
    // With no motion running, nothing else would bring the columns to their target.
    if (!moving) place(target);
}

// The peek lies over the columns and the margin, under the chrome, the cards and the palette.
void HubView::followPeek(bool folding) {
    const bool wanted = folding && model.sidebarPeek();
    if (wanted && !peek) {
        peek = new SidebarPeek(model, actions, this);
        peek->setGeometry(0, 0, int(SidebarTree::width(model.windowWidth())), height());
        peek->arrive();
    } else if (!wanted && peek) {
        // The pointer is dropped at once, so a peek wanted again while this one leaves is a new
        // one.
        peek->leave();
        peek = nullptr;
    } else if (peek) {
        // Only the size follows the window; the peek's position is left as it is.
        peek->resize(int(SidebarTree::width(model.windowWidth())), height());
    }
}

// Reads `shownColumns` and `shownLeading`, so `place` sets both before calling it.
void HubView::placeSheetBar() {
    // The margin's head keeps the companion's bar while it shows; the tabs take it otherwise.
    // Alone at the bar's end with the margin hidden, the head still keeps the notes column's
    // part: the tabs and their More menu stay over the page where they stood, and nothing
    // stands beside "Show Claude" to read as the head's own.
    const MarginHead* head = marginHost ? marginHost->head() : nullptr;
    // `isHidden` tells whether the head itself was hidden; `isVisible` would also be false while
    // the window is not yet on screen.
    const bool headShown = head && !head->isHidden();
    QRectF bar = HubLayout::sheetBarRect(shownColumns, shownLeading, !headShown);
    if (headShown) {
        double end = head->geometry().left();
        if (shownColumns.companion.width() <= 0)
            end = std::min(end, model.readingDesk(model.notesShare()).edge(model.windowWidth()));
        // The head can only shorten the bar, never lengthen it, and the bar's right edge stops at
        // its left one, so the width does not turn negative.
        if (end < bar.right()) bar.setRight(std::max(bar.left(), end - HubLayout::trailing));
    }
    sheetBar->setGeometry(bar.toRect());
    sheetBar->raise();
}

// Runs for every frame of a motion as well as for a single placing, so it must give a whole,
// consistent layout for columns that are midway.
void HubView::place(const HubLayout::Columns& columns) {
    shownColumns = columns;
    const QRect sidebarRect = columns.sidebar.toRect();
    sidebar->setGeometry(sidebarRect);
    sidebar->setVisible(sidebarRect.width() > 0);
    // The strip above the top bar moves the window.
    sidebarDrag->setGeometry(0, 0, sidebarRect.width(), int(SidebarMetrics::top));
    // Beneath the sidebar's other children, so that those lying in the strip get the mouse first.
    sidebarDrag->lower();
    rail->setGeometry(columns.rail.toRect());
    companion->setGeometry(columns.companion.toRect());
    companion->setVisible(columns.companion.width() > 0);
    companionDrag->setGeometry(0, 0, companion->width(), int(HubLayout::sheetBarHeight));

    // The look being moved to, not one between: the insets take their final values on the first
    // frame while the columns still glide.
    const Look now = laidOut;
    const double spare = now.folding ? model.readingDesk(model.notesShare()).spare : 0;
    const double folded = model.leftColumn(true);
    const HubLayout::SheetInsets insets =
        HubLayout::sheetInsets(now.sidebar, model.place().kind == HubPlace::Kind::setup,
                               now.folding, spare, folded);
    sheet->setGeometry(columns.sheet.toRect());
    // A sheet narrower than its insets, as one may be midway, leaves no width rather than a
    // negative one.
    const double inner = std::max(0.0, columns.sheet.width() - insets.leading - HubLayout::trailing);
    shownLeading = insets.leading;
    placeSheetBar();
    sheetBar->setInset(insets.bar);
    // Measured inside the sheet, so it starts at the inset, whereas the bar above is placed in the
    // view's own coordinates.
    column->setGeometry(QRectF(insets.leading, HubLayout::sheetBarHeight, inner,
                               std::max(0.0, columns.sheet.height() - HubLayout::sheetBarHeight))
                            .toRect());
    if (peek) peek->raise();
    if (sourcePanes) sourcePanes->follow();
    chrome->raise();
    placeCard();
    drop->raise();
    if (palette) palette->raise();
}

// The view becomes the card's parent. Qt hides a widget that is moved to a new parent, so the card
// has to be shown after this. Null only forgets the card held so far.
void HubView::setCard(QWidget* given) {
    card = given;
    if (!card) return;
    card->setParent(this);
    placeCard();
}

void HubView::placeCard() {
    if (!card) return;
    // The card takes the size it asks for, up to the view's own, and is held to the bottom right
    // corner: in a view 1200 wide, a card of 320 starts at 880 less the inset.
    const QSize size = card->sizeHint().boundedTo(this->size());
    card->setGeometry(width() - cardInset - size.width(), height() - cardInset - size.height(),
                      size.width(), size.height());
    card->raise();
    // Raising the card put it over these two, so they go back above it.
    drop->raise();
    if (palette) palette->raise();
}

void HubView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The only place the model learns the window's width.
    model.setWindowWidth(std::max<double>(width(), HubLayout::minimumWidth));
    // The columns depend on the height too, so this is needed even when the width has not changed.
    // No motion, so that they keep up with the edge being dragged.
    relayout(false);
}

// The palette lives only while it is open. Testing the pointer as well as the model makes a
// repeated signal harmless.
void HubView::followPalette() {
    if (model.paletteOpen() && !palette) {
        palette = new HubPaletteView(actions, this);
        FigureCover::shared().cover(palette);
        // Sized before it shows, so it never appears at a default size.
        palette->setGeometry(rect());
        palette->show();
        palette->raise();
        palette->appear();
        desk->setCovered(true);
    } else if (!model.paletteOpen() && palette) {
        desk->setCovered(false);
        // Undoes the cover made on opening, while the palette still exists.
        FigureCover::shared().setCovering(palette, false);
        palette->hide();
        // Deleted later, since the closing may come from an event the palette is still handling;
        // the pointer is cleared now, so that opening again makes a new one.
        palette->deleteLater();
        palette = nullptr;
    }
}

void HubView::setTargeted(bool on) {
    if (on == targeted) return;
    targeted = on;
    drop->setVisible(on);
    drop->raise();
}

void HubView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop to a widget that ignored the enter. One local file is enough to take the
    // drag; other links in it are left out.
    if (droppedFiles(event->mimeData()).isEmpty()) return event->ignore();
    setTargeted(true);
    event->acceptProposedAction();
}

void HubView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void HubView::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight is put away here, even when the drop
    // is then refused.
    setTargeted(false);
    const QList<QUrl> files = droppedFiles(event->mimeData());
    // The drop is accepted only when a receiver is set and says it took the files, so the source
    // is not told of a success that did not happen.
    if (!files.isEmpty() && receiveDrop && receiveDrop(files, model.currentProject()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace lumera
