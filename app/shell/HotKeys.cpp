/*
 * Keeps the two global shortcuts in step between the settings, the hot-key centre and the menu
 * texts. Saving writes a combination, then registers both again from the settings, so the stored
 * value is the one source for registration and labels. A press goes through perform to a command
 * by its name. The host, the commands and the label cache are process-wide state without locks,
 * for use on the main thread.
 */
#include "shell/HotKeys.h"

#include "Platform/AppIdentity.h"
#include "Platform/AppSupport.h"
#include "commands/Commands.h"
#include "platform/HotKeyCenter.h"
#include "shell/DesktopHost.h"

#include <QSettings>
#include <map>

namespace lumera::HotKeys {

namespace {

DesktopHost* theDesktopHost = nullptr;
const Commands* theCommands = nullptr;
std::map<Action, QString> labelCache;
bool observingLayout = false;

} // namespace

std::optional<Action> actionFrom(std::uint32_t rawValue) {
    if (rawValue == 1)
        return Action::selection;
    if (rawValue == 2)
        return Action::resume;
    return std::nullopt;
}

QString settingsKey(Action action) {
    return action == Action::selection ? QStringLiteral("selectionHotKey") : QStringLiteral("resumeHotKey");
}

KeyCombo defaultCombo(Action action) {
    if (action == Action::selection)
        return KeyCombo{15, KeyCombo::control | KeyCombo::option};
    // Ctrl+Alt+L locks the screen on many desktops; Shift keeps the L and stays free.
    return KeyCombo{37, KeyCombo::control | KeyCombo::option | KeyCombo::shift};
}

void setDesktopHost(DesktopHost* desktop, const Commands* commands) {
    theDesktopHost = desktop;
    theCommands = commands;
}

KeyCombo combo(Action action) {
    QSettings settings;
    auto stored = KeyCombo::fromText(settings.value(settingsKey(action)).toString());
    // Stored text that does not parse as a combination falls back to the default as well.
    return stored.value_or(defaultCombo(action));
}

QString label(Action action) {
    auto cached = labelCache.find(action);
    if (cached != labelCache.end())
        return cached->second;
    QString shown = combo(action).display();
    labelCache[action] = shown;
    return shown;
}

void save(const KeyCombo& combo, Action action) {
    labelCache.clear();
    QSettings settings;
    settings.setValue(settingsKey(action), combo.text());
    settings.sync();
    registerShortcuts();
}

bool registers() {
    if (AppSupport::isOverridden())
        return false;
    QSettings settings;
    return AppIdentity::current().registersShortcuts(settings.value(AppIdentity::shortcutsKey).toBool());
}

void registerShortcuts() {
    if (!registers()) {
        refreshLabels();
        return;
    }
    HotKeyCenter& center = HotKeyCenter::shared();
    // Both are released before either is registered; otherwise, when the two swap combinations,
    // the first would ask for one the second still holds.
    for (Action action : allActions)
        center.unregister(static_cast<std::uint32_t>(action));
    for (Action action : allActions) {
        KeyCombo chosen = combo(action);
        // `taken` is true when the centre accepted the combination; a refusal is reported and the
        // loop goes on to the next action.
        bool taken = center.registerKey(chosen, static_cast<std::uint32_t>(action), [action] { perform(action); });
        if (!taken && theDesktopHost)
            theDesktopHost->report(QStringLiteral("Shortcut ") + chosen.display() + QStringLiteral(" is not available"));
    }
    refreshLabels();
    // Registration runs again on each save, so the flag keeps one layout observer instead of
    // adding another every time.
    if (!observingLayout) {
        observingLayout = true;
        center.onLayoutChange([] { refreshLabels(); });
    }
}

void refreshLabels() {
    // The cache must go first, or label would hand back the texts shown before the change.
    labelCache.clear();
    if (theDesktopHost)
        theDesktopHost->setShortcuts(label(Action::selection), label(Action::resume));
}

void perform(Action action) {
    if (!theCommands)
        return;
    theCommands->trigger(action == Action::selection ? QStringLiteral("selection")
                                                     : QStringLiteral("resume"));
}

} // namespace lumera::HotKeys
