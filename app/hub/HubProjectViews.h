#pragma once

#include <QObject>
#include "project/PageRowsPane.h"

#include <QPointer>

class QWidget;

namespace lumera {

class HubController;
class HubModel;
class HubProjectHost;


// Puts the project page in the centre column on a project or folder place, made afresh for
// each such place and gone on every other. Until it is on screen the page's keys find no
// rows, so nothing unseen can be chosen or deleted.
class HubProjectViews : public QObject {
    Q_OBJECT
public:
    HubProjectViews(HubModel& model, HubController& actions, QWidget* centre);
    ~HubProjectViews() override;

    HubProjectHost& host() const { return *pageHost; }
    PageRowsPane* page() const { return pane; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HubModel& model;
    HubProjectHost* pageHost;
    QPointer<QWidget> centre;
    QPointer<PageRowsPane> pane;
};

} // namespace lumera
