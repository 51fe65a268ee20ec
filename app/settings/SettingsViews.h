#pragma once

#include "settings/SettingsPreview.h"
#include "settings/SettingsView.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace lumera {

class HubModel;
class Preferences;
class SettingsHost;

// Puts the settings place in the hub's columns while the place is Settings: the settings
// column over the centre and the live preview over the companion column; both go on every
// other place.
class SettingsViews : public QObject {
    Q_OBJECT
public:
    SettingsViews(HubModel& model, Preferences& preferences, SettingsHost& host, QWidget* centre,
                  QWidget* companion);

    SettingsView* view() const { return view_; }
    SettingsPreview* preview() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void fit();

    HubModel& model;
    Preferences& preferences;
    SettingsHost& host;
    QPointer<QWidget> centre;
    QPointer<QWidget> companion;
    QPointer<SettingsView> view_;
    QPointer<SettingsPreview> preview_;
};

} // namespace lumera
