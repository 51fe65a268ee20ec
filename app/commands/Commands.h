#pragma once

#include "commands/Command.h"

#include <QString>
#include <vector>

class QAction;
class QMenu;

namespace lumera {

// The application's commands by id, filled once at start-up by the one who owns what they
// act on. Menus, the tray, the palette and the global shortcuts list or run them from here,
// so a command is written once.
class Commands {
public:
    // A command of the same id is replaced.
    void add(Command command);
    const Command* find(const QString& id) const;
    // Runs the command; false when there is none of that id or it is not enabled now.
    bool trigger(const QString& id) const;

    // Appends the command to `menu` as an action with its text and, unless told otherwise,
    // its keys; its enabled state is asked again each time the menu opens. None when no
    // command has that id.
    enum class Keys { shown, hidden };
    QAction* addTo(QMenu& menu, const QString& id, Keys keys = Keys::shown) const;

private:
    std::vector<Command> commands_;
};

} // namespace lumera
