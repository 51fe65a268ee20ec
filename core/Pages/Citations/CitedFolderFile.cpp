/*
 * Turns a cited path into a file below a canonical folder and reads that file through a descriptor
 * the caller passes in. A path is put in canonical form before it is compared with the folder's
 * prefix, so it is judged by where it leads, not by how it is spelled. Hashing and line reading
 * share one loop: `scan` feeds each piece to the hasher and, when given a callback, to
 * `LineGather`, which rebuilds lines that cross the border between pieces.
 */
#include "Pages/Citations/CitedFolderFile.h"

#include "Platform/FolderPath.h"
#include "Platform/NoLinkFile.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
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
    // The closing slash keeps siblings out: for "/a/b", the path "/a/bc/x" must not match. A root
    // folder already ends in a slash, and a second one would match nothing.
    const QString prefix =
        canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    const QString canonical = FolderPath::canonical(absolutePath);
    if (!canonical.startsWith(prefix) || canonical.size() == prefix.size()) return std::nullopt;
    return canonical.mid(prefix.size());
}

FileDescriptor CitedFolderFile::open() const { return NoLinkFile::openInside(folder, relative); }

std::optional<QByteArray> CitedFolderFile::read(int fd, qint64 most) {
    return NoLinkFile::readAll(fd, most);
}

// The empty function switches line gathering off, so only the hash is computed.
std::optional<QString> CitedFolderFile::hash(int fd) { return scan(fd, {}); }

namespace {

// Gathers the bytes of one line at a time, to at most `longestLine` of them.
class LineGather {
public:
    explicit LineGather(const std::function<void(const QString&, qint64)>& line) : line_(line) {}

    // Text after the last newline stays pending for the next piece: "ab\ncd" followed by "e\n"
    // passes "ab" and then "cde".
    void add(const char* bytes, qsizetype size) {
        for (qsizetype start = 0; start < size;) {
            const void* found = std::memchr(bytes + start, '\n', std::size_t(size - start));
            const qsizetype end = found ? static_cast<const char*>(found) - bytes : size;
            keep(bytes + start, end - start);
            if (!found) return;
            pass();
            start = end + 1;
        }
    }
    // The last piece counts only when it holds something, as in a held file's lines.
    void finish() {
        if (!pending_.isEmpty() || cut_) pass();
    }

private:
    void keep(const char* bytes, qsizetype size) {
        const qsizetype room = CitedFolderFile::longestLine - pending_.size();
        if (size > room) cut_ = true;
        pending_.append(bytes, std::min(size, room));
    }
    void pass() {
        // Decoding waits for the whole line, since a piece may end in the middle of a multi-byte
        // character.
        QString text = QString::fromUtf8(pending_);
        if (cut_) text += QChar(QChar::ReplacementCharacter);
        line_(text, number_++);
        pending_.clear();
        cut_ = false;
    }

    const std::function<void(const QString&, qint64)>& line_;
    QByteArray pending_;
    bool cut_ = false;
    qint64 number_ = 0;
};

} // namespace

std::optional<QString> CitedFolderFile::scan(
    int fd, const std::function<void(const QString&, qint64)>& line) {
    QCryptographicHash hasher(QCryptographicHash::Sha256);
    LineGather lines(line);
    char buffer[65536];
    for (off_t at = 0;;) {
        // `pread` with its own offset starts at byte 0 whatever the descriptor's position and
        // leaves that position alone, so one descriptor can be scanned repeatedly.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        // Lines may already have been handed out by now, so a caller must not rely on them when
        // the result is none.
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        hasher.addData(QByteArrayView(buffer, qsizetype(got)));
        if (line) lines.add(buffer, qsizetype(got));
        at += got;
    }
    if (line) lines.finish();
    return QString::fromLatin1(hasher.result().toHex());
}

} // namespace lumera
