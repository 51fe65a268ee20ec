#pragma once

#include "setup/SetupView.h"

#include <QObject>
#include <QPointer>

namespace lumera {

class HubModel;

// Puts the setup place over the hub's centre column while the hub stands there, made afresh
// on each visit, and takes it away on every other place.
class SetupViews : public QObject {
    Q_OBJECT
public:
    SetupViews(HubModel& model, Preferences& preferences, SettingsHost& host, SetupView::Finish finished,
               QWidget* centre);

    SetupView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HubModel& model;
    Preferences& preferences;
    SettingsHost& host;
    SetupView::Finish finished;
    QPointer<QWidget> centre;
    QPointer<SetupView> view_;
};

} // namespace lumera
