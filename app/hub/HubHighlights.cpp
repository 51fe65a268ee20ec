/*
 * Keeps a HighlightsPage laid over the centre widget for as long as the model's place is of the
 * highlights kind and the controller's app is also a DocumentDetailHost. A place change makes or
 * deletes the page, and a resize of the centre, seen through the event filter, stretches it to
 * match.
 */
#include "hub/HubHighlights.h"

#include "detail/DocumentDetailHost.h"
#include "detail/HighlightsPage.h"
#include "hub/HubColumn.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"

#include <QEvent>

namespace lumera {

HubHighlights::HubHighlights(HubModel& model, HubController& actions, QWidget* centre)
    : QObject(centre), model(model), actions(actions), centre(centre) {
    centre->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &HubHighlights::follow);
    follow();
}

void HubHighlights::follow() {
    const bool wanted = model.place().kind == HubPlace::Kind::highlights;
    // The application answers what the page asks of the window around it.
    auto* host = dynamic_cast<DocumentDetailHost*>(actions.app());
    if (wanted && host && centre && !shown) {
        shown = new HighlightsPage(*host, centre);
        shown->setGeometry(centre->rect());
        shown->show();
    } else if ((!wanted || !host) && shown) {
        // QPointer turns null here, so the test below sees no page and a later visit builds a
        // fresh one.
        delete shown;
    }
    // The page takes the place of the centre's quiet words.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()); pane && shown)
        pane->setWaiting(std::nullopt);
}

bool HubHighlights::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre && event->type() == QEvent::Resize && shown)
        shown->setGeometry(centre->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
