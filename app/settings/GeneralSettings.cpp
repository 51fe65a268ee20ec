/*
 * Builds a settings page from top to bottom: shortcut rows, then the startup, updates and data
 * groups, with the startup and update controls wired in the constructor. The login switch keeps no
 * truth of its own: followLogin copies the state of the autostart entry to it at construction,
 * after a toggle and when the application becomes active again. The update controls act through
 * the controller of the host's update model and stay disabled without one.
 */
#include "settings/GeneralSettings.h"

#include "platform/LoginItem.h"
#include "platform/UpdateModel.h"
#include "settings/CaptureShortcutRows.h"
#include "settings/DataControls.h"
#include "style/InkSwitch.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRow.h"
#include "settings/ShortcutRecorder.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {


// None means success, so the toggle handler can hand the result straight to the row's setFailure,
// whether or not there is a sentence to show.
std::optional<QString> GeneralSettings::setLaunchAtLogin(bool on, const QString& program) {
    const bool done = on ? LoginItem::enable(program) : LoginItem::disable();
    if (done) return std::nullopt;
    return on ? QStringLiteral("The autostart entry could not be written: ") + LoginItem::entryPath()
              : QStringLiteral("The autostart entry could not be removed: ") + LoginItem::entryPath();
}

GeneralSettings::GeneralSettings(SettingsHost& host, QWidget* parent) : QWidget(parent), host(host) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new CaptureShortcutRows(host, true, this));

    auto* startup = new SettingsGroup(QStringLiteral("Startup"), std::nullopt, false, this);
    loginSwitch = new InkSwitch(QStringLiteral("Launch at login"));
    login = new SettingsRow(QStringLiteral("Launch at login"), loginSwitch);
    startup->add(login);
    stack->addWidget(startup);
    connect(loginSwitch, &InkSwitch::toggled, this, [this](bool on) {
        login->setFailure(setLaunchAtLogin(on, QCoreApplication::applicationFilePath()));
        // Has to follow the write: if enabling fails and the entry is still absent, the switch
        // goes back to off while the row keeps the failure.
        followLogin();
    });
    // Needs loginSwitch, so it cannot move above the switch's creation.
    followLogin();
    // The entry may change outside: read it again whenever the program comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) followLogin();
    });

    auto* updates = new SettingsGroup(QStringLiteral("Updates"), std::nullopt, false, this);
    UpdateModel* model = host.updates();
    // Either the model or its controller may be null. The connections below are made only when
    // both exist.
    const bool updater = model && model->controller();
    auto* check = new ReaderButton(QStringLiteral("Check Now"), ReaderButton::Kind::ghost, ReaderButton::Size::small);
    check->setEnabled(updater);
    auto* version = new SettingsRow(QStringLiteral("Version"), check);
    version->setDetail(UpdateModel::versionText());
    updates->add(version);
    auto* daily = new InkSwitch(QStringLiteral("Check automatically"));
    daily->setEnabled(updater);
    daily->setOn(model && model->checksDaily());
    auto* automatic = new SettingsRow(QStringLiteral("Check automatically"), daily);
    automatic->setDetail(QStringLiteral("Asks the update server once a day"));
    updates->add(automatic);
    if (updater) {
        // With the model as context object, Qt drops the connection when the model is destroyed,
        // so the captured pointer is not used after that.
        connect(check, &ReaderButton::clicked, model, [model] { model->controller()->checkNow(); });
        connect(daily, &InkSwitch::toggled, model, [model, daily](bool on) {
            model->controller()->setAutomaticChecks(on);
            model->setChecksDaily(on);
            daily->setOn(on);
        });
    }
    stack->addWidget(updates);

    auto* data = new SettingsGroup(QStringLiteral("Data"), std::nullopt, false, this);
    new DataControls(host, data);
    stack->addWidget(data);
}

GeneralSettings::~GeneralSettings() = default;

void GeneralSettings::followLogin() { loginSwitch->setOn(LoginItem::isEnabled()); }

} // namespace lumera
