#pragma once

#include "platform/KeyCombo.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QWidget;

namespace lumera {

class UpdateModel;

// What the settings place asks of the application around it: the agents page, the
// Accessibility permission, forgetting, updates and the two global shortcuts. The shell
// answers; `changed` tells the views to read again.
class SettingsHost : public QObject {
    Q_OBJECT
public:
    // The two global shortcuts, by their hot-key ids.
    enum class Shortcut : std::uint32_t { selection = 1, resume = 2 };

    using QObject::QObject;

    // The Agents tab's page, made afresh for each visit.
    virtual QWidget* makeAgentsPage(QWidget* parent) = 0;
    // The agents preview beside the settings; none when the application has none.
    virtual QWidget* makeAgentsPreview(QWidget* parent) { (void)parent; return nullptr; }

    virtual bool accessibilityTrusted() const = 0;
    virtual void askForAccessibility() = 0;
    // While on, the permission is read again every second.
    virtual void watchAccessibility(bool on) = 0;
    // "Lumera", or "Lumera Dev" under the dev identity.
    virtual QString applicationName() const = 0;

    virtual bool forgetting() const = 0;
    virtual bool hasHighlightsOfRemovedDocuments() const = 0;
    virtual void forgetRemovedDocumentsHighlights() = 0;
    virtual void forgetAll() = 0;
    virtual void eraseAndRestart() = 0;

    virtual UpdateModel* updates() = 0;

    virtual KeyCombo combo(Shortcut shortcut) const = 0;
    virtual KeyCombo defaultCombo(Shortcut shortcut) const = 0;
    // Stores the combination and registers both shortcuts again.
    virtual void save(const KeyCombo& combo, Shortcut shortcut) = 0;
    virtual void registerShortcuts() = 0;
    // Takes one shortcut's global key out while it is recorded.
    virtual void unregister(Shortcut shortcut) = 0;

signals:
    void changed();
};

} // namespace lumera
