#pragma once

#include "hub/HubPlace.h"
#include "project/ProjectPageView.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

class QWidget;

namespace lumera {

class HubController;
class HubModel;
class HubProjectHost;

// Puts the project page over the centre column for a project place and for a folder place,
// with its rows and the bar of the chosen rows; made fresh whenever the place names another
// project or folder, and gone on every other place. A page comes and goes by fading; a
// place whose project or folder is not listed leaves the centre empty. Until the rows are
// on screen the page's keys find none, so nothing unseen can be chosen or deleted.
class HubProjectViews : public QObject {
    Q_OBJECT
public:
    HubProjectViews(HubModel& model, HubController& actions, QWidget* centre, QWidget* view);
    ~HubProjectViews() override;

    // The project and folder whose page a place shows.
    struct Shown {
        QUuid project;
        std::optional<QUuid> folder;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static std::optional<Shown> pageFor(const HubPlace& place, const std::vector<Project>& projects);

    HubProjectHost& host() const { return *pageHost; }
    ProjectPageView* page() const { return page_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void retire();

    HubModel& model;
    HubProjectHost* pageHost;
    QPointer<QWidget> centre;
    QPointer<ProjectPageView> page_;
    QUuid showing; // the project's or folder's id the page shows
};

} // namespace lumera
