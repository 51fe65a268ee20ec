#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumera {

// The reading fonts the application ships (one folder per family, each with a
// "metadata.json" naming the family and a "files" folder of static weights), registered with
// the font system at start. Qt finds fonts by family, while faces name them by family or by
// PostScript name, and some shipped files carry a family name of their own: the registry
// remembers which registered family each of those names means.
namespace FontRegistry {

// Registers the Latin files of every family folder under `folder` and returns the families
// the font system now has from them. The other script subsets repeat the family name, and the
// font system keeps one file per family and style, so text in other scripts falls back to
// the system's fonts. Needs a running QGuiApplication.
QStringList registerFolder(const QString& folder);

// The registered family a shipped family name or PostScript name stands for.
std::optional<QString> family(const QString& name);

// The PostScript name in a font's "name" table, or nothing.
std::optional<QString> postScriptName(const QByteArray& nameTable);

} // namespace FontRegistry

} // namespace lumera
