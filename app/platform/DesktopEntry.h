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
// database read the folder again where the tool for it is installed. The entry alone makes no
// handler of lumera:// links where nothing keeps the database: unless the reader's defaults
// ($XDG_CONFIG_HOME/mimeapps.list) name the entry for them, it is made their default there,
// and the database is read again even with the entry unchanged.
Installed install(const QString& program);

// The entry that a defaults file's [Default Applications] group names first for lumera://
// links, empty when none.
QString schemeDefault(const QString& defaults);
// The defaults file with `entry` as the default for lumera:// links, first in its group, and
// everything else in it as it was.
QString withSchemeDefault(const QString& defaults, const QString& entry);

} // namespace DesktopEntry

} // namespace lumera
