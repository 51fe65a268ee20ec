/*
 * Keeps the views over the hub's columns in step with the model. Model signals lead to follow(),
 * which rebuilds the views when the shown tab differs and then settles the rail, the stage and the
 * geometry. In between, the shown session's changes go to followIdeas() and the margin's to
 * followStage(). The reader has to exist first, because the rail's views take their session from
 * it. The views are held through QPointers, so a deleted one reads as null in the next test.
 */
#include "hub/HubReadingViews.h"

#include "aids/AidsRail.h"
#include "aids/AidsViews.h"
#include "figures/PageFigureStage.h"
#include "hub/HubColumn.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "margin/MarginModel.h"
#include "panes/CompanionColumn.h"
#include "panes/KeyIdeasView.h"
#include "panes/ReadingColumn.h"
#include "panes/ReadingPanesHost.h"

#include <QEvent>
#include <QWidget>

namespace lumera {

HubReadingViews::HubReadingViews(HubModel& model, HubController& actions, QWidget* centre,
                                 QWidget* companion, QWidget* rail)
    : QObject(centre), model(model), actions(actions), centre(centre), companionColumn(companion),
      rail(rail) {
    for (QWidget* column : {centre, companion, rail})
        if (column)
            column->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &HubReadingViews::follow);
    connect(&model, &HubModel::tabsChanged, this, &HubReadingViews::follow);
    // The open reader takes up the new desk first; follow() then decides anew what the rail holds,
    // since folding is part of that rule.
    connect(&model, &HubModel::panesChanged, this, [this] {
        if (reader_)
            reader_->followDesk();
        follow();
    });
    follow();
}

HubReadingViews::~HubReadingViews() = default;

ReadingColumn* HubReadingViews::reader() const { return reader_; }
CompanionColumn* HubReadingViews::companion() const { return companionView_; }
KeyIdeasView* HubReadingViews::keyIdeas() const { return ideas_; }

void HubReadingViews::follow() {
    const auto place = model.place();
    std::shared_ptr<ReadingTab> tab;
    if (place.isTab())
        tab = model.tab(place.id);
    // With no tab wanted, comparing pointers would not do: once the shown tab is destroyed, lock()
    // gives null, which equals the null `tab`, and its views would stay up. showsTab remembers
    // that there was one, so this counts as a change.
    const bool same = tab ? tab == showing.lock() : !showsTab;
    if (!same) {
        showing = tab;
        showsTab = tab != nullptr;
        delete reader_;
        delete companionView_;
        delete ideas_;
        delete aidsRail_;
        delete stage_;
        // Without this, a former tab that is still alive would go on driving the rail and the
        // stage of the tab now shown.
        disconnect(watching);
        disconnect(staging);
        margin_ = tab ? &tab->margin() : nullptr;
        if (tab) {
            staging = connect(&tab->margin(), &MarginModel::changed, this, [this](MarginModel::Field field) {
                if (field == MarginModel::Field::pageFigure)
                    followStage();
            });
            watching = connect(&tab->session(), &ReaderSession::changed, this, [this](ReaderSession::Field field) {
                if (field == ReaderSession::Field::showsOverview || field == ReaderSession::Field::phase ||
                    field == ReaderSession::Field::style || field == ReaderSession::Field::showsPreviously) {
                    followIdeas();
                    model.noteScreenChanged();
                }
            });
            // The application answers what the panes ask of the window around them.
            auto* host = dynamic_cast<ReadingPanesHost*>(actions.app());
            reader_ = new ReadingColumn(tab->session(), host, centre, tab->readerMargin());
            reader_->setAids(&AidsViews::shared());
            if (companionColumn)
                companionView_ = new CompanionColumn(tab->session(), companionColumn, host);
        }
    }
    // The reader column takes the place of the centre's quiet words, as the companion does.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()); pane && reader_)
        pane->setWaiting(std::nullopt);
    // Set again on each follow(), so the waiting words come back once no companion stands over the
    // pane.
    if (auto* pane = qobject_cast<EmptyPane*>(companionColumn.data()))
        pane->setWaiting(companionView_ ? std::nullopt
                                        : std::optional<EmptyPane::Waiting>(EmptyPane::companionWaiting()));
    followIdeas();
    followStage();
    fit();
    if (reader_)
        reader_->show();
    if (companionView_)
        companionView_->show();
}

// The key ideas take the folded rail beside the page when there is room for them; the
// page's gutter dots show under the same rule.
void HubReadingViews::followIdeas() {
    auto* session = reader_ ? reader_->session() : nullptr;
    const bool shows = session && model.foldsPanes() && model.wideFoldedColumn() &&
                       session->screen() == ReaderSession::Screen::page;
    // The gutter does not depend on the rail widget: with folded panes, a wide column and a page
    // on screen but a null `rail`, the dots show while no key ideas are made.
    if (reader_)
        reader_->setGutterShown(shows);
    const bool wanted = shows && rail;
    if (wanted && !ideas_) {
        ideas_ = new KeyIdeasView(*session, rail);
        ideas_->setAids(&AidsViews::shared());
        ideas_->setGeometry(rail->rect());
        ideas_->show();
    } else if (!wanted && ideas_) {
        // Deleting clears the QPointer, so railWanted below sees no key ideas and the aids rail
        // can take their place in the same call.
        delete ideas_;
    }
    // Without the key ideas the folded column beside the page holds the aids rail alone.
    const bool railWanted = rail && session && model.foldsPanes() && !ideas_ &&
                            session->screen() == ReaderSession::Screen::page;
    if (railWanted && !aidsRail_) {
        aidsRail_ = new AidsRail(*session, false, rail);
        aidsRail_->show();
    } else if (!railWanted && aidsRail_) {
        delete aidsRail_;
    }
    fit();
}

void HubReadingViews::followStage() {
    const std::optional<int> block = margin_ ? margin_->pageFigure() : std::nullopt;
    if (!block || !centre || !margin_->session()) {
        delete stage_;
        return;
    }
    // The stage is made anew on each call, even for the block already open, so whatever must last
    // longer has to live in the margin or the session.
    delete stage_;
    stage_ = new PageFigureStage(*margin_->session(), *block, margin_.data(), centre);
    stage_->setGeometry(centre->rect());
    stage_->show();
    stage_->raise();
}

void HubReadingViews::fit() {
    if (reader_ && centre)
        reader_->setGeometry(centre->rect());
    if (companionView_ && companionColumn)
        companionView_->setGeometry(companionColumn->rect());
    if (ideas_ && rail)
        ideas_->setGeometry(rail->rect());
    if (aidsRail_ && rail) {
        const QSize natural = aidsRail_->sizeHint();
        // Centred at its natural height, not stretched: were the rail 60 wide and columnWidth 44,
        // it would start at x = (60 - 44) / 2 = 8.
        aidsRail_->setGeometry((rail->width() - AidsRail::columnWidth) / 2, ReadingColumn::railTop,
                               AidsRail::columnWidth, natural.height());
        aidsRail_->raise();
    }
    if (stage_ && centre)
        stage_->setGeometry(centre->rect());
}

// followIdeas() ends in fit(), so a rail resize refits the other views too. The event is only
// watched and still reaches the column.
bool HubReadingViews::eventFilter(QObject* watched, QEvent* event) {
    // The folded column changes between its wide and narrow forms with the window: the key
    // ideas or the aids rail alone follow it.
    if (event->type() == QEvent::Resize)
        watched == rail ? followIdeas() : fit();
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
