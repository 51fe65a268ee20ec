#include "Platform/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <optional>

namespace lumera::FolderPath {

namespace {

std::optional<QString> realPath(const QString& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(QFile::encodeName(path).constData(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return QFile::decodeName(resolved.get());
}

} // namespace

QString canonical(const QString& path) {
    QString standard = QDir::cleanPath(QDir::isAbsolutePath(path) || path.isEmpty()
                                           ? path
                                           : QDir::current().absoluteFilePath(path));
    if (standard.isEmpty() || !standard.startsWith(u'/')) standard.prepend(u'/');
    // Peel trailing parts until a leading part resolves; "/" always does.
    QStringList missing;
    QString leading = standard;
    while (true) {
        if (auto resolved = realPath(leading)) {
            QString result = *resolved;
            for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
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
