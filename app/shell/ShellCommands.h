#pragma once

#include "commands/Commands.h"
#include "settings/Preferences.h"

#include <optional>

namespace lumera {

class HubNavigation;
class DesktopHost;

// The application's commands, each run through what the desktop layers ask of the app:
// the one place a menu, tray, palette or global-shortcut command is defined.
Commands shellCommands(DesktopHost& desktop);

// Places and windows are opened here, by the commands, never by a model. The settings come
// forward in the hub window, on `tab` when one is given; the tab is kept for the next time.
void showSettingsIn(HubNavigation& hub, std::optional<SettingsTab> tab = std::nullopt);
void showLibraryIn(HubNavigation& hub);

} // namespace lumera
