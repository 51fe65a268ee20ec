#pragma once

#include <QWidget>
#include <optional>

namespace lumera {

class SettingsHost;
class SettingsRow;
class InkSwitch;

// The General tab: the two global shortcuts with the Accessibility permission Read
// selection needs, launch at login, updates, and the Data group.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettings(SettingsHost& host, QWidget* parent = nullptr);
    ~GeneralSettings() override;

    // Turns the autostart entry on or off; the failure's sentence, none when it worked.
    static std::optional<QString> setLaunchAtLogin(bool on, const QString& program);

private:
    void followLogin();

    SettingsHost& host;
    SettingsRow* login;
    InkSwitch* loginSwitch;
};

} // namespace lumera
