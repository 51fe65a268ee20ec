#include "hub/HubProjectViews.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "hub/HubProjectHost.h"

#include "style/LeavingPicture.h"
#include "style/OpacityTransition.h"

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

// The page the place names: the project's own, or one of its folders'; none when the
// project or that folder is not among the projects listed.
std::optional<HubProjectViews::Shown> HubProjectViews::pageFor(const HubPlace& place,
                                                              const std::vector<Project>& projects) {
    if (!(place.isProject() || place.isFolder()) || place.id.isNull() || place.id == noProject())
        return std::nullopt;
    const QUuid projectID = place.isFolder() ? place.projectID : place.id;
    const auto project = std::find_if(projects.begin(), projects.end(),
                                      [&](const Project& p) { return p.id == projectID; });
    if (project == projects.end()) return std::nullopt;
    if (!place.isFolder()) return Shown{projectID, std::nullopt};
    const bool holds = std::any_of(project->folders.begin(), project->folders.end(),
                                   [&](const ProjectFolder& f) { return f.id == place.id; });
    if (!holds) return std::nullopt;
    return Shown{projectID, place.id};
}

void HubProjectViews::follow() {
    const HubPlace& place = model.place();
    const auto wanted = pageFor(place, pageHost->projects());
    const QUuid identity = wanted ? wanted->folder.value_or(wanted->project) : QUuid();
    if (!wanted || !page_ || showing != identity) {
        retire();
        showing = identity;
        if (wanted) {
            page_ = ProjectPageView::whole(*pageHost, wanted->project, wanted->folder, centre);
            if (centre) page_->setGeometry(centre->rect());
            page_->show();
            // A page made before the window shows is part of its first sight: nothing to fade from.
            if (centre && centre->isVisible()) OpacityTransition::in(page_, Motion::enter);
        }
    }
    // A project or folder place shows its page or nothing: no words wait in its place.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()))
        if (place.isProject() || place.isFolder()) pane->setWaiting(std::nullopt);
}

// The page leaving fades out as a picture of itself: the page goes at once, so nothing
// of it still answers keys or talks to the host while the next one comes in.
void HubProjectViews::retire() {
    if (!page_) return;
    if (centre && page_->isVisible())
        if (auto* picture = LeavingPicture::fadeOut(*page_, Motion::enter)) picture->stackUnder(page_);
    delete page_;
}

bool HubProjectViews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre && event->type() == QEvent::Resize && page_)
        page_->setGeometry(centre->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
