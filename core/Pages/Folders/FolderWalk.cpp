#include "Pages/Folders/FolderWalk.h"

#include "Pages/Folders/FolderDocuments.h"
#include "Pages/Folders/SnapshotDenyList.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileManager.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {

namespace {

// Folders are opened relative to their parent and never through a link, so an entry swapped
// for a link after it was looked at still cannot lead out of the walked folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Entry {
    std::string bytes; // the name as the file system holds it
    QString name;
};

// The folder's entries in byte order of their names, which for UTF-8 is the order of their
// Unicode scalar values ("B" before "a"). None when the listing fails.
std::optional<std::vector<Entry>> entries(int folderFd) {
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return std::nullopt;
    DIR* folder = ::fdopendir(copy);
    if (!folder) {
        ::close(copy);
        return std::nullopt;
    }
    std::vector<Entry> listed;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string bytes = entry->d_name;
        if (bytes != "." && bytes != "..")
            listed.push_back({bytes, QFile::decodeName(QByteArray::fromStdString(bytes))});
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(folder);
    if (failed) return std::nullopt;
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; });
    return listed;
}

QString joined(std::span<const QString> components) {
    QString path;
    for (const QString& component : components) {
        if (!path.isEmpty()) path += u'/';
        path += component;
    }
    return path;
}

class Walker {
public:
    Walker(std::optional<qint64> limit, const CancelToken& cancel) : limit(limit), cancel(cancel) {}

    FolderWalk run(const QString& folder);

private:
    struct Frame {
        FileDescriptor fd;
        std::vector<QString> components;
        std::vector<Entry> entries;
        std::size_t next = 0;
    };

    bool enter(FileDescriptor fd, std::vector<QString> components);
    void leave();
    void look(const Frame& frame, const Entry& entry);
    void lookAtFolder(const Frame& frame, const Entry& entry, std::vector<QString> path);
    void lookAtFile(const Entry& entry, const std::vector<QString>& path, const struct stat& info);

    std::optional<qint64> limit;
    const CancelToken& cancel;
    FolderWalk result;
    IgnoreStack ignoreStack;
    std::vector<Frame> frames;
};

FolderWalk Walker::run(const QString& folder) {
    cancel.throwIfCancelled();
    FileDescriptor root(::open(QFile::encodeName(folder).constData(), folderFlags));
    if (!root.isOpen() || !enter(std::move(root), {}))
        throw FileSystemError(QStringLiteral("Couldn't list %1: %2")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.entries.size() || result.stopped) {
            leave();
            continue;
        }
        const Entry& entry = frame.entries[frame.next++];
        look(frame, entry); // may push a frame: `frame` is not used after this
    }
    return std::move(result);
}

// Lists a folder and takes its ignore file; false when it cannot be listed.
bool Walker::enter(FileDescriptor fd, std::vector<QString> components) {
    cancel.throwIfCancelled();
    auto listed = entries(fd.get());
    if (!listed) return false;
    IgnoreRules rules = FolderWalk::rules(fd.get());
    if (!rules.rules.empty())
        ignoreStack.layers.push_back({qsizetype(components.size()), std::move(rules)});
    frames.push_back({std::move(fd), std::move(components), std::move(*listed)});
    return true;
}

void Walker::leave() {
    ignoreStack.leave(qsizetype(frames.back().components.size()));
    frames.pop_back();
}

void Walker::look(const Frame& frame, const Entry& entry) {
    if (entry.name.toLower() == u".git") return;
    struct stat info {};
    // A name that does not come back to the same bytes could not be opened again by its text.
    if (QFile::encodeName(entry.name).toStdString() != entry.bytes ||
        ::fstatat(frame.fd.get(), entry.bytes.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        ++result.unreadable;
        return;
    }
    std::vector<QString> path = frame.components;
    path.push_back(entry.name);
    if (S_ISLNK(info.st_mode))
        ++result.links;
    else if (S_ISDIR(info.st_mode))
        lookAtFolder(frame, entry, std::move(path));
    else if (S_ISREG(info.st_mode))
        lookAtFile(entry, path, info);
}

void Walker::lookAtFolder(const Frame& frame, const Entry& entry, std::vector<QString> path) {
    const QString lower = entry.name.toLower();
    if (std::find(FolderWalk::builtFolders.begin(), FolderWalk::builtFolders.end(), lower) !=
        FolderWalk::builtFolders.end()) {
        ++result.ignored;
    } else if (SnapshotDenyList::deniesFolder(lower)) {
        result.denied.push_back(joined(path));
    } else if (ignoreStack.ignores(path, true)) {
        ++result.ignored;
    } else {
        FileDescriptor child(::openat(frame.fd.get(), entry.bytes.c_str(), folderFlags));
        if (!child.isOpen() || !enter(std::move(child), std::move(path))) ++result.unreadable;
    }
}

void Walker::lookAtFile(const Entry& entry, const std::vector<QString>& path,
                        const struct stat& info) {
    const QString relative = joined(path);
    if (entry.name.toLower() == u".ds_store") {
        ++result.ignored;
    } else if (SnapshotDenyList::denies(relative)) {
        result.denied.push_back(relative);
    } else if (ignoreStack.ignores(path, false)) {
        ++result.ignored;
    } else if (info.st_size > FolderWalk::largeFileBytes &&
               !FolderDocuments::isConverted(relative)) {
        ++result.large;
    } else if (limit && qint64(result.files.size()) >= *limit) {
        result.stopped = true;
    } else {
        result.files.push_back({relative, qint64(info.st_size)});
    }
}

} // namespace

bool IgnoreStack::ignores(std::span<const QString> path, bool isFolder) const {
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (layer->depth >= qsizetype(path.size())) continue;
        if (auto verdict = layer->rules.verdict(path.subspan(std::size_t(layer->depth)), isFolder))
            return *verdict;
    }
    return false;
}

void IgnoreStack::leave(qsizetype depth) {
    std::erase_if(layers, [&](const Layer& layer) { return layer.depth >= depth; });
}

FolderWalk FolderWalk::walk(const QString& folder, std::optional<qint64> stopAfter,
                            const CancelToken& cancel) {
    return Walker(stopAfter, cancel).run(folder);
}

IgnoreRules FolderWalk::rules(int folderFd) {
    static constexpr char name[] = ".gitignore";
    struct stat info {};
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > ignoreFileBytes)
        return {};
    // Non-blocking, so a file swapped for a pipe meanwhile cannot hold the walk.
    FileDescriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    QByteArray bytes;
    char buffer[65536];
    while (bytes.size() <= ignoreFileBytes) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) return IgnoreRules(QString::fromUtf8(bytes));
        bytes.append(buffer, got);
    }
    return {}; // it grew past the limit while being read
}

} // namespace lumera
