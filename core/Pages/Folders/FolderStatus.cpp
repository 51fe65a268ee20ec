/*
 * Sorts paths into code or not by looking up the last component, then its extension, in lower-case
 * tables.
 */
#include "Pages/Folders/FolderStatus.h"

#include <algorithm>

namespace lumera::FolderStatus {

QStringView pathExtension(QStringView path) {
    const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers no dot (-1) and a leading one (0); "a.tar.gz" gives "gz".
    if (dot <= 0) return {};
    return name.mid(dot + 1);
}

bool isCode(QStringView path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1).toString().toLower();
    if (std::find(codeNames.begin(), codeNames.end(), QStringView(name)) != codeNames.end())
        return true;
    // Views into the local `name`, so it must not outlive this call.
    const QStringView extension = pathExtension(name);
    return !extension.isEmpty() && std::find(codeExtensions.begin(), codeExtensions.end(),
                                             extension) != codeExtensions.end();
}

} // namespace lumera::FolderStatus
