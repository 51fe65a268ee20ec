#pragma once

#include <QString>

namespace lumera {

// Starting at login: an entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by default) that runs the program.
namespace LoginItem {

QString entryPath();
bool isEnabled();
// Writes the entry for `program`; false when it cannot be written.
bool enable(const QString& program);
// Removes the entry; false when one is there and stays.
bool disable();

// `program` as one word of a desktop entry's Exec line.
QString quotedForExec(const QString& program);

} // namespace LoginItem

} // namespace lumera
