#include "hub/HubProjectViews.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "hub/HubProjectHost.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace lumera {

HubProjectViews::HubProjectViews(HubModel& model, HubController& actions, QWidget* centre,
                                 QWidget* view)
    : QObject(centre), model(model), pageHost(new HubProjectHost(model, actions, view, this)),
      centre(centre) {
    centre->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &HubProjectViews::follow);
    connect(pageHost, &ProjectPageHost::listingChanged, this, &HubProjectViews::follow);
    follow();
}

// The page goes before its host: a name field leaving with it still finds the rename.
HubProjectViews::~HubProjectViews() { delete page_; }

void HubProjectViews::follow() {
    const HubPlace& place = model.place();
    const bool paged = (place.isProject() || place.isFolder()) && !place.id.isNull() &&
                       place.id != noProject();
    const QUuid project = place.isFolder() ? place.projectID : place.id;
    const auto& projects = pageHost->projects();
    const bool known = paged && std::any_of(projects.begin(), projects.end(),
                                            [&](const Project& p) { return p.id == project; });
    if (!known) {
        delete page_;
        showing = QUuid();
    } else if (!page_ || showing != place.id) {
        delete page_;
        showing = place.id;
        const std::optional<QUuid> folder =
            place.isFolder() ? std::optional<QUuid>(place.id) : std::nullopt;
        page_ = ProjectPageView::whole(*pageHost, project, folder, centre);
        if (centre) page_->setGeometry(centre->rect());
        page_->show();
    }
    // The page takes the place of the centre's quiet words.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()))
        if (place.isProject() || place.isFolder())
            pane->setWaiting(page_ ? std::nullopt
                                   : std::optional<EmptyPane::Waiting>(EmptyPane::waitingFor(place.kind)));
}

bool HubProjectViews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre && event->type() == QEvent::Resize && page_)
        page_->setGeometry(centre->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
