#pragma once

#include "project/ProjectPageView.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>

class QWidget;

namespace lumera {

class HubController;
class HubModel;
class HubProjectPageHost;

// Puts the project page over the centre column for a project place and for a folder place,
// made fresh whenever the place names another project or folder, and gone on every other
// place. The rows and the bar of the chosen rows come from `dress`, which is handed each
// new page.
class HubProjectPlace : public QObject {
    Q_OBJECT
public:
    HubProjectPlace(HubModel& model, HubController& actions, QWidget* centre, QWidget* view);
    ~HubProjectPlace() override;

    ProjectPageView* page() const { return page_; }
    HubProjectPageHost& host() const { return *host_; }
    // Gives each new page its rows view and choice bar.
    std::function<void(ProjectPageView&)> dress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HubModel& model;
    QPointer<QWidget> centre;
    HubProjectPageHost* host_;
    QPointer<ProjectPageView> page_;
    QUuid showing; // the project's or folder's id the page shows
};

} // namespace lumera
