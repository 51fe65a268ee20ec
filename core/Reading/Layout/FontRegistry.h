#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumera {

// The reading fonts the application ships (one folder per family, each with a
// "metadata.json" naming the family and a "files" folder of static weights), made ready when
// the program is built and registered with the font system at start under the family their
// folder names. Qt finds fonts by family, while faces name them by family or by PostScript
// name: the registry remembers which registered family each PostScript name means.
namespace FontRegistry {

// Writes the shipped fonts of every family folder under `shipped` into `prepared`, for
// registerFolder() to take: each WOFF file unwrapped to a plain font and renamed (a Latin file
// to its folder's family, another subset's to the hidden family of its subset), and beside them
// the index that names each file's family folder, subset and PostScript name, and the font
// system's own description of each family folder's fonts. Done once when the program is built,
// so that a start hands the font system those descriptions instead of having it open every
// file; it maps a file only to draw with it. Gives the files it could not read or describe;
// with any, it writes no index.
QStringList prepareFolder(const QString& shipped, const QString& prepared);

// Registers the fonts of a folder prepareFolder() wrote and returns the families the font
// system now has from them; none without its index. A font whose description is missing or
// out of date (the folder moved or changed) is read from its file. The files of the other script subsets
// (latin-ext, cyrillic, greek, vietnamese, ...) repeat the family name, while the font system
// keeps one file per family and style: they are registered under hidden families of their
// own, which families() gives after the family, so that a font asking for all of them is set
// in the face throughout. Needs a running QGuiApplication.
QStringList registerFolder(const QString& prepared);

// The registered family a shipped family name, PostScript name or hidden subset family
// stands for.
std::optional<QString> family(const QString& name);

// A registered family and the hidden families of its other subsets, in the order a font
// should ask for them; the family alone when it has none.
QStringList families(const QString& family);

// The PostScript name in a font's "name" table, or nothing.
std::optional<QString> postScriptName(const QByteArray& nameTable);

} // namespace FontRegistry

} // namespace lumera
