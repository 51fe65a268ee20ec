#pragma once

#include "settings/Preferences.h"

#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace lumera {

class SettingsHost;
class SettingsTabs;
class StyledLabel;

// The settings place: one scrolling column at most 600 wide, centred, with the title, the
// tab bar and the chosen tab's page. The chosen tab is the "settingsTab" preference.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnWidth = 600;
    static constexpr int sidePadding = 32;

    SettingsView(Preferences& preferences, SettingsHost& host, QWidget* parent = nullptr);

    SettingsTab shownTab() const { return shown; }
    QWidget* page() const { return currentPage; }
    SettingsTabs* tabs() const { return bar; }
    void choose(SettingsTab tab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void fit();

    Preferences& preferences;
    SettingsHost& host;
    QWidget* column;
    QVBoxLayout* stack;
    SettingsTabs* bar;
    QPointer<QWidget> currentPage;
    SettingsTab shown = SettingsTab::reading;
};

} // namespace lumera
