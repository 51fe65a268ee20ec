/*
 * Keeps the commands in a vector, searched by id, in the order in which each id was first added.
 * Running a command and filling a menu both look it up by id instead of holding a pointer, so
 * actions made earlier follow a replacement.
 */
#include "commands/Commands.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace lumera {

void Commands::add(Command command) {
    const auto same = std::find_if(commands_.begin(), commands_.end(),
                                   [&](const Command& each) { return each.id == command.id; });
    if (same != commands_.end())
        *same = std::move(command);
    else
        commands_.push_back(std::move(command));
}

const Command* Commands::find(const QString& id) const {
    const auto found = std::find_if(commands_.begin(), commands_.end(),
                                    [&](const Command& each) { return each.id == id; });
    // The pointer leads into the vector: adding a new command may reallocate it and leave the
    // pointer dangling, so look the id up again rather than keep the result.
    return found == commands_.end() ? nullptr : &*found;
}

bool Commands::trigger(const QString& id) const {
    const Command* command = find(id);
    if (!command || !command->isEnabled() || !command->run)
        return false;
    command->run();
    return true;
}

QAction* Commands::addTo(QMenu& menu, const QString& id, Keys keys) const {
    const Command* command = find(id);
    if (!command)
        return nullptr;
    QAction* action = menu.addAction(command->text);
    if (keys == Keys::shown)
        action->setShortcut(command->keys);
    // The registry lives as long as the menus it fills: the action asks it by id, so a
    // command replaced later is the one that runs.
    QObject::connect(action, &QAction::triggered, action, [this, id] { trigger(id); });
    if (command->enabled) {
        action->setEnabled(command->isEnabled());
        // With the action as context, this connection ends when the action is deleted, even if the
        // menu lives on.
        QObject::connect(&menu, &QMenu::aboutToShow, action,
                         [this, id, action] {
                             if (const Command* now = find(id))
                                 action->setEnabled(now->isEnabled());
                         });
    }
    return action;
}

} // namespace lumera
