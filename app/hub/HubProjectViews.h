#pragma once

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
// project or folder, and gone on every other place. Until the rows are on screen the
// page's keys find none, so nothing unseen can be chosen or deleted.
class HubProjectViews : public QObject {
    Q_OBJECT
public:
    HubProjectViews(HubModel& model, HubController& actions, QWidget* centre, QWidget* view);
    ~HubProjectViews() override;

    HubProjectHost& host() const { return *pageHost; }
    ProjectPageView* page() const { return page_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HubModel& model;
    HubProjectHost* pageHost;
    QPointer<QWidget> centre;
    QPointer<ProjectPageView> page_;
    QUuid showing; // the project's or folder's id the page shows
};

} // namespace lumera
