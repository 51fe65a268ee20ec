#include "Pages/Folders/FolderWalk.h"

#include "Pages/Folders/FolderDocuments.h"
#include "Pages/Folders/SnapshotDenyList.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileManager.h"
#include "Platform/FileName.h"
#include "Platform/NoLinkFile.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {

namespace {

// The walked folder is never opened through a link; the folders inside it are reached from
// it by NoLinkFile's rules.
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
            listed.push_back({bytes, FileName::decoded(QByteArray::fromStdString(bytes))});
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

// Shallow entries come first: each folder is looked at whole before any folder below it, so
// a walk that reaches its limit keeps the files nearest the top, not the first deep folder's.
class Walker {
public:
    Walker(std::optional<qint64> limit, const CancelToken& cancel) : limit(limit), cancel(cancel) {}

    FolderWalk run(const QString& folder);

private:
    // A folder seen and not yet listed: its path and the rules of the folders above it, which
    // its siblings share. No descriptor is held for it: a wide tree would run out of them.
    struct Waiting {
        QString path; // relative, "/"-joined; empty for the walked folder
        std::shared_ptr<const IgnoreStack> ignores;
    };
    // The folder being listed.
    struct Folder {
        int fd;
        std::vector<QString> components;
        std::shared_ptr<const IgnoreStack> ignores;
    };

    bool visit(int fd, const Waiting& waiting);
    void look(const Folder& folder, const Entry& entry);
    void lookAtFolder(const Folder& folder, const Entry& entry, std::vector<QString> path);
    void lookAtFile(const Folder& folder, const Entry& entry, const std::vector<QString>& path,
                    const struct stat& info);

    std::optional<qint64> limit;
    const CancelToken& cancel;
    FolderWalk result;
    std::deque<Waiting> waiting;
};

FolderWalk Walker::run(const QString& folder) {
    cancel.throwIfCancelled();
    FileDescriptor root(::open(FileName::encoded(folder).constData(), folderFlags));
    if (!root.isOpen() || !visit(root.get(), {QString(), std::make_shared<IgnoreStack>()}))
        throw FileSystemError(QStringLiteral("Couldn't list %1: %2")
                                  .arg(FileName::shown(folder), QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
    while (!waiting.empty() && !result.stopped) {
        const Waiting next = std::move(waiting.front());
        waiting.pop_front();
        // Reached from the walked folder again, never through a link: an entry swapped for
        // one since it was looked at cannot lead the walk out.
        const FileDescriptor fd = NoLinkFile::openFolderInside(root.get(), next.path);
        if (!fd.isOpen() || !visit(fd.get(), next)) ++result.unreadable;
    }
    return std::move(result);
}

// Lists a folder, takes its ignore file and looks at each entry; false when it cannot be
// listed.
bool Walker::visit(int fd, const Waiting& waiting) {
    cancel.throwIfCancelled();
    const auto listed = entries(fd);
    if (!listed) return false;
    Folder folder{fd, {}, waiting.ignores};
    if (!waiting.path.isEmpty()) {
        const QStringList components = waiting.path.split(u'/');
        folder.components.assign(components.begin(), components.end());
    }
    IgnoreRules rules = FolderWalk::rules(fd);
    if (!rules.rules.empty()) {
        auto ignores = std::make_shared<IgnoreStack>(*waiting.ignores);
        ignores->layers.push_back({qsizetype(folder.components.size()),
                                   std::make_shared<const IgnoreRules>(std::move(rules))});
        folder.ignores = std::move(ignores);
    }
    for (const Entry& entry : *listed) {
        if (result.stopped) break;
        look(folder, entry);
    }
    return true;
}

void Walker::look(const Folder& folder, const Entry& entry) {
    if (entry.name.toLower() == u".git") return;
    struct stat info {};
    if (::fstatat(folder.fd, entry.bytes.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        ++result.unreadable;
        return;
    }
    std::vector<QString> path = folder.components;
    path.push_back(entry.name);
    if (S_ISLNK(info.st_mode))
        ++result.links;
    else if (S_ISDIR(info.st_mode))
        lookAtFolder(folder, entry, std::move(path));
    else if (S_ISREG(info.st_mode))
        lookAtFile(folder, entry, path, info);
}

void Walker::lookAtFolder(const Folder& folder, const Entry& entry, std::vector<QString> path) {
    const QString lower = entry.name.toLower();
    if (std::find(FolderWalk::builtFolders.begin(), FolderWalk::builtFolders.end(), lower) !=
        FolderWalk::builtFolders.end()) {
        ++result.ignored;
    } else if (SnapshotDenyList::deniesFolder(lower)) {
        result.denied.push_back(joined(path));
    } else if (folder.ignores->ignores(path, true)) {
        ++result.ignored;
    } else {
        waiting.push_back({joined(path), folder.ignores});
    }
}

void Walker::lookAtFile(const Folder& folder, const Entry& entry,
                        const std::vector<QString>& path, const struct stat& info) {
    const QString relative = joined(path);
    if (entry.name.toLower() == u".ds_store") {
        ++result.ignored;
    } else if (SnapshotDenyList::denies(relative)) {
        result.denied.push_back(relative);
    } else if (folder.ignores->ignores(path, false)) {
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
        if (auto verdict = layer->rules->verdict(path.subspan(std::size_t(layer->depth)), isFolder))
            return *verdict;
    }
    return false;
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
