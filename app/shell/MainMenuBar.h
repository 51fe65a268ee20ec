#pragma once

#include <QObject>

class QMenuBar;

namespace lumera {

class Commands;

// The hub window's main menu: the application's commands with their keys, in their menus.
class MainMenuBar : public QObject {
    Q_OBJECT
public:
    MainMenuBar(const Commands& commands, QMenuBar& bar, QObject* parent = nullptr);
};

} // namespace lumera
