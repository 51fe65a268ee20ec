/*
 * Declares the bridge through which the settings pages reach the rest of the application without
 * knowing the app model themselves.
 */
#pragma once

#include "settings/SettingsHost.h"

#include <QCoroTask>
#include <memory>
#include <stop_token>

namespace lumera {

class AppModel;

// The settings place's view of the application: the app model's permission, forgetting
// and updates, the global shortcuts, and the agent rows.
class AppSettingsHost : public SettingsHost {
    Q_OBJECT
public:
    // The model is kept by reference and must outlive the host, whose methods go to it at each
    // call.
    explicit AppSettingsHost(AppModel& model, QObject* parent = nullptr);
    ~AppSettingsHost() override;

    QWidget* makeAgentsPage(QWidget* parent) override;
    QWidget* makeAgentsPreview(QWidget* parent) override;
    bool accessibilityTrusted() const override;
    void askForAccessibility() override;
    void watchAccessibility(bool on) override;
    QString applicationName() const override;
    bool forgetting() const override;
    bool hasHighlightsOfRemovedDocuments() const override;
    void forgetRemovedDocumentsHighlights() override;
    void forgetAll() override;
    void eraseAndRestart() override;
    // Points into the model, so the caller must not delete it.
    UpdateModel* updates() override;
    KeyCombo combo(Shortcut shortcut) const override;
    KeyCombo defaultCombo(Shortcut shortcut) const override;
    void save(const KeyCombo& combo, Shortcut shortcut) override;
    void registerShortcuts() override;
    void unregister(Shortcut shortcut) override;

private:
    AppModel& model;
    // Null while no accessibility watch is on; watchAccessibility() makes and releases it, and the
    // destructor requests the last stop.
    std::unique_ptr<std::stop_source> watching;
};

} // namespace lumera
