/*
 * Builds the margin's column, head, overlay and divider for the current tab and keeps them laid
 * out as the window changes. Model signals lead to follow(), which asks the current callback for
 * the tab's margin and rebuilds the parts through remake() when they no longer match it; place()
 * then sets geometry, visibility and stacking. Resizes, moves, shows and hides of the two watched
 * widgets go straight to place(), since they change the layout but not the margin.
 */
#include "hub/HubMarginHost.h"

#include "Reading/ReadingDesk.h"
#include "hub/HubModel.h"
#include "margin/MarginAskBox.h"
#include "margin/MarginColumn.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginDivider.h"
#include "margin/MarginHeadButton.h"
#include "margin/MarginMenu.h"
#include "margin/MarginModel.h"
#include "margin/MarginOverlay.h"
#include "margin/MarginPresence.h"
#include "reader/ReaderSession.h"

#include <QEvent>
#include <QWidget>

namespace lumera {

HubMarginHost::HubMarginHost(HubModel& model, std::function<Current()> current, QWidget* root,
                             QWidget* companion, std::function<void()> raiseAbove)
    : QObject(root), model(model), current(std::move(current)), raiseAbove(std::move(raiseAbove)), root(root),
      companion(companion) {
    for (QWidget* watched : {root, companion})
        if (watched)
            watched->installEventFilter(this);
    for (auto signal : {&HubModel::placeChanged, &HubModel::tabsChanged, &HubModel::panesChanged,
                        &HubModel::widthChanged, &HubModel::notesShareChanged, &HubModel::screenChanged})
        connect(&model, signal, this, &HubMarginHost::follow);
    follow();
}

// The parts are made as children of the root and companion widgets, not of this object, so they
// must be deleted here. QPointer reads null for a part its parent has already deleted, and
// deleting null does nothing.
HubMarginHost::~HubMarginHost() {
    delete head_.data();
    delete column_.data();
    delete overlay_.data();
    delete divider_.data();
}

void HubMarginHost::remake(const Current& now) {
    delete head_.data();
    delete column_.data();
    delete overlay_.data();
    delete divider_.data();
    // The old session may outlive its parts, and its changes must no longer lay out the new tab's.
    disconnect(watching);
    shown = now.margin;
    if (!now.margin || !root || !companion)
        return;
    MarginModel& margin = *now.margin;
    column_ = new MarginColumn(margin, companion);
    // In the root, not the companion: with the margin hidden the column goes and the head
    // stays, alone at the bar's trailing end.
    head_ = new MarginHead(margin, root);
    HubModel* hub = &model;
    // The callbacks ask the model on each call, so a changed window width or notes share is read
    // afresh without remaking the overlay or divider.
    MarginOverlayDesk desk{
        [hub] { return hub->readingDesk(hub->notesShare()).edge(hub->windowWidth()); },
        [hub] { return hub->readingDesk(hub->notesShare()).notes; },
    };
    MarginFloatingViews floating;
    floating.menu = [](MarginModel& margin, QWidget* parent) -> QWidget* { return new MarginMenu(margin, parent); };
    floating.ask = [](MarginModel& margin, QWidget* parent) -> QWidget* { return new MarginAskBox(margin, parent); };
    floating.presence = [](MarginModel& margin, QWidget* parent) -> QWidget* {
        return new MarginPresence(margin, parent);
    };
    overlay_ = new MarginOverlay(margin, desk, floating, root);
    MarginDividerDesk dividing;
    dividing.window = [hub] { return hub->windowWidth(); };
    dividing.boundary = [hub](std::optional<double> share) {
        return hub->readingDesk(share).edge(hub->windowWidth());
    };
    dividing.shareAt = [hub](double x) { return hub->notesShare(x); };
    dividing.share = [hub] { return hub->notesShare(); };
    dividing.setShare = [hub](std::optional<double> share) { hub->setNotesShare(share); };
    divider_ = new MarginDivider(dividing, root);
    if (now.session)
        watching = connect(now.session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            if (field == ReaderSession::Field::keysOpen || field == ReaderSession::Field::phase ||
                field == ReaderSession::Field::style || field == ReaderSession::Field::showsOverview ||
                field == ReaderSession::Field::showsPreviously)
                place();
        });
    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::focus)
            place();
    });
}

void HubMarginHost::follow() {
    const Current now = current ? current() : Current{};
    // The second test catches what the pointers miss: when the margin was destroyed, shown is null
    // and equals a null now.margin, yet the column still stands and must go.
    if (now.margin != shown.data() || bool(now.margin) != bool(column_))
        remake(now);
    place();
}

void HubMarginHost::place() {
    // remake() leaves the parts null when there is no margin, and a part goes with its parent
    // widget, so this has to bear being called with some of them missing.
    if (!column_ || !head_ || !shown || !companion || !root)
        return;
    ReaderSession* session = shown->session();
    const bool page = session && session->screen() == ReaderSession::Screen::page && !session->keysOpen() &&
                      session->phase() != ReaderSession::Phase::takeaways;
    const bool inColumn = companion->isVisible() && companion->width() > 0;
    const ReadingDesk desk = model.readingDesk(model.notesShare());
    // The notes column: 12 in from the companion column's leading edge, under the bar, above
    // a 12 foot, and never closer than that to the window's edge.
    const double width = std::max(0.0, std::min(desk.notes, companion->width() - 2 * ReadingDesk::gutter));
    // Like the width, this stops at zero, so a companion lower than the bar and foot gives an
    // empty column rather than a negative height.
    const double height = std::max(0.0, companion->height() - MarginColumn::barHeight - 12);
    column_->setGeometry(QRectF(ReadingDesk::gutter, MarginColumn::barHeight, width, height).toRect());
    // The head sits in the bar, over the column, its outer buttons reaching past the column;
    // with the margin hidden and its column gone, at the bar's trailing end.
    const double overhang = MarginHead::overhang;
    const double top = (MarginColumn::barHeight - MarginHead::barHeight) / 2;
    // Both tests are needed: a companion without room does not by itself mean the margin is
    // switched off, and in that case the head is hidden instead of standing alone.
    const bool alone = !inColumn && shown->display().show() == MarginShow::off;
    if (alone) {
        const double wide = head_->showButton()->sizeHint().width();
        head_->setGeometry(
            QRectF(root->width() - ReadingDesk::trail - wide, top, wide, MarginHead::barHeight)
                .toRect());
    } else {
        head_->setGeometry(QRectF(companion->x() + ReadingDesk::gutter - overhang,
                                  companion->y() + top, width + 2 * overhang, MarginHead::barHeight)
                               .toRect());
    }
    head_->setVisible(page && (inColumn || alone));
    head_->raise();
    // While a figure stage of the margin fills the window the column steps aside.
    const bool larger = shown->focus().is<MarginFocus::Larger>();
    column_->setVisible(page && inColumn && !larger);
    column_->raise();
    // The lines and the divider belong to the notes beside the page.
    overlay_->setGeometry(root->rect());
    overlay_->setVisible(page && inColumn);
    // Raised after the head and column so that the overlay lies over them. raiseAbove runs last,
    // or the things it puts on top would end up beneath the parts raised here.
    overlay_->raise();
    divider_->setVisible(page && inColumn);
    divider_->line()->setVisible(page && inColumn);
    divider_->place();
    if (raiseAbove)
        raiseAbove();
}

bool HubMarginHost::eventFilter(QObject* watched, QEvent* event) {
    // The head's place follows the companion's position, and the parts' visibility follows whether
    // the companion shows, so moves, shows and hides count as much as resizes.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::Show || event->type() == QEvent::Hide)
        if (watched == root || watched == companion)
            place();
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
