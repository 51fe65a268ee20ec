#include "Pages/Citations/CitedFolderFile.h"

#include "Platform/FolderPath.h"
#include "Platform/NoLinkFile.h"

#include <QCryptographicHash>
#include <cerrno>
#include <unistd.h>

namespace lumera {

std::optional<CitedFolderFile> CitedFolderFile::under(const QString& folder,
                                                      const QString& path) {
    const QString canonicalFolder = FolderPath::canonical(folder);
    std::optional<QString> relative = relativeTo(canonicalFolder, canonicalFolder + u'/' + path);
    if (!relative) return std::nullopt;
    return CitedFolderFile{canonicalFolder, std::move(*relative)};
}

std::optional<QString> CitedFolderFile::relativeTo(const QString& canonicalFolder,
                                                   const QString& absolutePath) {
    const QString prefix =
        canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    const QString canonical = FolderPath::canonical(absolutePath);
    if (!canonical.startsWith(prefix) || canonical.size() == prefix.size()) return std::nullopt;
    return canonical.mid(prefix.size());
}

FileDescriptor CitedFolderFile::open() const { return NoLinkFile::openInside(folder, relative); }

std::optional<QByteArray> CitedFolderFile::read(int fd) { return NoLinkFile::readAll(fd, maxBytes); }

std::optional<QString> CitedFolderFile::hash(int fd) {
    QCryptographicHash hasher(QCryptographicHash::Sha256);
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        hasher.addData(QByteArrayView(buffer, qsizetype(got)));
        at += got;
    }
    return QString::fromLatin1(hasher.result().toHex());
}

} // namespace lumera
