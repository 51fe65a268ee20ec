#include "hub/HubProjectViews.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "hub/HubProjectHost.h"
#include "project/PageRowsPane.h"

#include <QEvent>

namespace lumera {

HubProjectViews::HubProjectViews(HubModel& model, HubController& actions, QWidget* centre)
    : QObject(centre), model(model), pageHost(new HubProjectHost(model, actions, this)),
      centre(centre) {
    centre->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &HubProjectViews::follow);
    follow();
}

HubProjectViews::~HubProjectViews() {
    delete pane;
}

void HubProjectViews::follow() {
    const HubPlace& place = model.place();
    const bool page = place.kind == HubPlace::Kind::project || place.kind == HubPlace::Kind::folder;
    delete pane;
    if (!page || !centre) return;
    // The page takes the place of the centre's quiet words.
    if (auto* empty = qobject_cast<EmptyPane*>(centre.data())) empty->setWaiting(std::nullopt);
    pane = new PageRowsPane(*pageHost, centre);
    pane->setGeometry(centre->rect());
    pane->show();
}

bool HubProjectViews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre && event->type() == QEvent::Resize && pane)
        pane->setGeometry(centre->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
