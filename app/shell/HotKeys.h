#pragma once

#include "platform/KeyCombo.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace lumera {

class Commands;
class DesktopHost;

// The two global shortcuts: their stored combinations ("selectionHotKey",
// "resumeHotKey"), their registration with the hot-key centre and what each one does.
namespace HotKeys {

enum class Action : std::uint32_t { selection = 1, resume = 2 };
inline constexpr Action allActions[] = {Action::selection, Action::resume};

std::optional<Action> actionFrom(std::uint32_t rawValue);
QString settingsKey(Action action);
KeyCombo defaultCombo(Action action);

// Who hears of the shortcuts and what they run; set once at start.
void setDesktopHost(DesktopHost* desktop, const Commands* commands);

KeyCombo combo(Action action);
QString label(Action action);
void save(const KeyCombo& combo, Action action);
// Unregisters both, then registers both from their stored or default combinations.
void registerShortcuts();
void refreshLabels();
void perform(Action action);

// Whether this process registers shortcuts at all: never with an overridden support
// folder, and a dev build only when "DevShortcuts" is set.
bool registers();

} // namespace HotKeys

} // namespace lumera
