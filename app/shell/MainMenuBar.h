#pragma once

#include <QObject>

class QMenuBar;

namespace lumera {

class Commands;

// The hub window's main menu: the application's commands with their keys, in their menus.
class HubCommands : public QObject {
    Q_OBJECT
public:
    HubCommands(const Commands& commands, QMenuBar& bar, QObject* parent = nullptr);
};

} // namespace lumera
