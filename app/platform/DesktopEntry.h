#pragma once

#include <QString>

namespace lumera {

// The program's entry in the reader's applications folder ($XDG_DATA_HOME/applications,
// ~/.local/share/applications by default), as a desktop program that no package installs
// keeps one: it names the program where it is now, so lumera:// links and the files it
// opens reach it from a browser, xdg-open and the file manager.
namespace DesktopEntry {

enum class Installed { unchanged, written, failed };

QString entryPath();
// The shipped entry with every Exec line starting `program` and the identity's name.
QString text(const QString& program);
// Writes the entry when it is missing or names another program, then has the desktop's
// database read the folder again where the tool for it is installed.
Installed install(const QString& program);

} // namespace DesktopEntry

} // namespace lumera
