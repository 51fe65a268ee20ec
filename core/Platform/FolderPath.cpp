/*
 * Turns a path as given into an absolute one with links resolved. canonical expands the tilde,
 * cleans the text, then tries realPath on ever shorter leading parts until one exists.
 */
#include "Platform/FolderPath.h"

#include "Platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <vector>

namespace lumera::FolderPath {

namespace {

std::optional<QString> homeOf(const QString& user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is a return of 0 with `found` left null, so both are checked. The entry's
    // strings lie in `buffer` and must be copied out before it goes.
    if (::getpwnam_r(QFile::encodeName(user).constData(), &entry, buffer.data(), buffer.size(),
                     &found) != 0 ||
        !found || !found->pw_dir)
        return std::nullopt;
    return QFile::decodeName(found->pw_dir);
}

} // namespace

QString expandingTilde(const QString& path) {
    if (!path.startsWith(u'~')) return path;
    qsizetype slash = path.indexOf(u'/');
    if (slash < 0) slash = path.size();
    // "~ann/docs" has its slash at 4, giving user "ann" and rest "/docs"; a bare "~" gives an
    // empty user and an empty rest.
    const QString user = path.mid(1, slash - 1);
    const std::optional<QString> home = user.isEmpty() ? QDir::homePath() : homeOf(user);
    return home ? *home + path.mid(slash) : path;
}

std::optional<QString> realPath(const QString& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free.
    std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(FileName::encoded(path).constData(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return FileName::decoded(resolved.get());
}

QString standardized(const QString& path) {
    QString standard = QDir::cleanPath(QDir::isAbsolutePath(path) || path.isEmpty()
                                           ? path
                                           : QDir::current().absoluteFilePath(path));
    if (standard.isEmpty() || !standard.startsWith(u'/')) standard.prepend(u'/');
    return standard;
}

QString canonical(const QString& given) {
    const QString standard = standardized(expandingTilde(given));
    // Peel trailing parts until a leading part resolves; "/" always does.
    QStringList missing;
    QString leading = standard;
    while (true) {
        if (auto resolved = realPath(leading)) {
            QString result = *resolved;
            // Parts were peeled from the end, so they go back in reverse: with only "/data"
            // present, "/data/new/a.txt" leaves "a.txt", "new" in the list.
            for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
                // A resolved "/" already ends in a slash.
                if (!result.endsWith(u'/')) result += u'/';
                result += *it;
            }
            return result;
        }
        qsizetype slash = leading.lastIndexOf(u'/');
        if (slash < 0 || leading == QStringLiteral("/")) return standard;
        missing.append(leading.mid(slash + 1));
        leading = slash == 0 ? QStringLiteral("/") : leading.left(slash);
    }
}

} // namespace lumera::FolderPath
