#pragma once

#include <QObject>

class QMenuBar;

namespace lumera {

class ShellRoads;

// The hub window's main menu: the application's commands with their keys.
class HubCommands : public QObject {
    Q_OBJECT
public:
    HubCommands(ShellRoads& roads, QMenuBar& bar, QObject* parent = nullptr);

private:
    ShellRoads& roads;
};

} // namespace lumera
