#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

namespace lumera {

// One command of the application, as the main menu, the tray, the palette and the global
// shortcuts show and run it.
struct Command {
    QString id;
    QString text;          // as a menu shows it: "Import File…"
    QKeySequence keys;     // the window's key sequence; empty when it has none
    QString symbol;        // the palette's symbol name; empty when it shows none
    std::function<bool()> enabled; // none: always enabled
    std::function<void()> run;

    bool isEnabled() const { return !enabled || enabled(); }
    // The keys as the palette writes them: "Ctrl+O"; empty when none.
    QString keysLabel() const { return keys.toString(QKeySequence::NativeText); }
};

} // namespace lumera
