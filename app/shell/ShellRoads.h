#pragma once

#include <QString>

namespace lumera {

// What the desktop layers (global shortcuts, tray, menus, hand-over) ask of the app model
// and its hub controller. The app model answers them; tests give a recording fake.
class ShellRoads {
public:
    virtual ~ShellRoads() = default;

    virtual void readSelection() = 0;
    // The current, else the last, reading tab comes forward; false when none is open.
    virtual bool resume() = 0;
    // A failure the reader should see, reported as the notice the standard way.
    virtual void report(const QString& text) = 0;
    // The menus' texts of the two global shortcuts.
    virtual void setShortcuts(const QString& selection, const QString& resume) = 0;
};

} // namespace lumera
