/*
 * Turns each failure case of the library into one sentence, which becomes the text of the base
 * error, and keeps the case itself so that callers can branch on it.
 */
#include "Library/Store/LibraryStoreError.h"

#include "Platform/Overloaded.h"

#include <QDir>

namespace lumera {

// The base is initialised before the member, so sentence reads the case while it is still whole
// and only then is it moved into which_.
LibraryStoreError::LibraryStoreError(Case which)
    : Error(sentence(which).toStdString()), which_(std::move(which)) {}

int LibraryStoreError::sqliteCode() const {
    if (auto* failure = std::get_if<Sqlite>(&which_)) return failure->code;
    return 0;
}

QString LibraryStoreError::sentence(const Case& which) {
    return std::visit(
        Overloaded{
            [](const Sqlite& failure) {
                return QStringLiteral("Library database error ") + QString::number(failure.code) +
                       QStringLiteral(": ") + failure.message;
            },
            [](const NewerSchema&) {
                return QStringLiteral("The library was saved by a newer version of Lumera");
            },
            [](const UnreadableDocument&) {
                return QStringLiteral("The document could not be read");
            },
            [](const UnreadableFile& failure) {
                return QStringLiteral("The library cannot be read and is left as it was. "
                                      "Dated copies, if any: ") +
                       abbreviatingHome(failure.copies);
            },
        },
        which);
}

// The pointer must hold an exception, since rethrowing a null one is undefined. An error of
// another type, or another case of this one, gives false.
bool LibraryStoreError::isUnreadableFile(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LibraryStoreError& caught) {
        return std::holds_alternative<UnreadableFile>(caught.which());
    } catch (...) {
        return false;
    }
}

QString abbreviatingHome(const QString& path) {
    QString home = QDir::homePath();
    // Trailing slashes go so that the comparisons below see one form, but a lone "/" is kept and
    // then returns the path unchanged.
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    if (home.isEmpty() || home == QStringLiteral("/")) return path;
    if (path == home) return QStringLiteral("~");
    // The added slash stops a sibling from matching: with home "/home/u", "/home/u/Books" becomes
    // "~/Books" while "/home/u2/Books" stays as it is.
    if (path.startsWith(home + u'/')) return u'~' + path.mid(home.size());
    return path;
}

} // namespace lumera
