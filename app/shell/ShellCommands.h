#pragma once

#include "commands/Commands.h"

namespace lumera {

class ShellRoads;

// The application's commands, each run through what the desktop layers ask of the app:
// the one place a menu, tray, palette or global-shortcut command is defined.
Commands shellCommands(ShellRoads& roads);

} // namespace lumera
