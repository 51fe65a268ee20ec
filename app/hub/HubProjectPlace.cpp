/*
 * Keeps the project page in the centre widget in step with the hub's place. follow() runs once at
 * construction, then whenever the place or the app's lists change, and drops, replaces or keeps
 * the page. While the place's id is the same and its project is still listed, the page stays, so a
 * library reload does not rebuild it. The event filter keeps it at the centre's size.
 */
#include "hub/HubProjectPlace.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "hub/HubProjectPageHost.h"
#include "project/ProjectPageView.h"

#include <QEvent>
#include <QWidget>

namespace lumera {

HubProjectPlace::HubProjectPlace(HubModel& model, HubController& actions, QWidget* centre,
                                 QWidget* view)
    : QObject(centre), model(model), centre(centre),
      host_(new HubProjectPageHost(model, actions, view)) {
    centre->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &HubProjectPlace::follow);
    connect(host_, &ProjectPageHost::listChanged, this, &HubProjectPlace::follow);
    follow();
}

// The page goes before its host: a name field leaving with it still finds the rename.
HubProjectPlace::~HubProjectPlace() { delete page_; }

void HubProjectPlace::follow() {
    const HubPlace& place = model.place();
    const bool paged = (place.isProject() || place.isFolder()) && !place.id.isNull() &&
                       place.id != noProject();
    // For folder F in project P the lookup uses P while `showing` holds F, so going from one
    // folder to another in the same project still builds a new page.
    const QUuid project = place.isFolder() ? place.projectID : place.id;
    const bool known = paged && std::any_of(host_->projects().begin(), host_->projects().end(),
                                            [&](const Project& p) { return p.id == project; });
    if (!known) {
        // Also reached when the project shown leaves the list. Nothing here sets page_ to null, so
        // the later tests of it rely on the pointer clearing itself.
        delete page_;
        showing = QUuid();
    } else if (!page_ || showing != place.id) {
        delete page_;
        showing = place.id;
        page_ = new ProjectPageView(*host_, project,
                                place.isFolder() ? std::optional<QUuid>(place.id) : std::nullopt,
                                centre);
        if (dress) dress(*page_);
        if (centre) page_->setGeometry(centre->rect());
        page_->show();
    }
    // The page takes the place of the centre's quiet words.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()))
        if (place.isProject() || place.isFolder())
            pane->setWaiting(page_ ? std::nullopt
                                   : std::optional<EmptyPane::Waiting>(EmptyPane::waitingFor(place.kind)));
}

bool HubProjectPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre && event->type() == QEvent::Resize && page_)
        page_->setGeometry(centre->rect());
    // The base returns false, so the centre still gets its own resize event.
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
