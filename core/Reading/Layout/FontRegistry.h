#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lumera {

// The reading fonts the application ships (one folder per family, each with a
// "metadata.json" naming the family and a "files" folder of static weights), registered with
// the font system at start under the family their folder names. Qt finds fonts by family,
// while faces name them by family or by PostScript name: the registry remembers which
// registered family each PostScript name means.
namespace FontRegistry {

// The files of every family folder under a folder, read and made ready for the font system
// on threads of their own. Getting them ready asks the font system nothing, so the reading
// can begin before the application's window does and go on beside anything. A read dropped
// before it is registered stops.
class FolderRead {
public:
    explicit FolderRead(const QString& folder);
    FolderRead(FolderRead&&) noexcept;
    FolderRead& operator=(FolderRead&&) noexcept;
    ~FolderRead();

private:
    friend QStringList registerFolder(FolderRead read);
    struct State;
    std::unique_ptr<State> state;
};

// Registers the files a read has made ready, once it has, and returns the families the font
// system now has from them. The files of the other script subsets (latin-ext, cyrillic, greek,
// vietnamese, ...) repeat the family name, while the font system keeps one file per family
// and style: they are registered under hidden families of their own, which families() gives
// after the family, so that a font asking for all of them is set in the face throughout.
// Needs a running QGuiApplication.
QStringList registerFolder(FolderRead read);
QStringList registerFolder(const QString& folder);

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
