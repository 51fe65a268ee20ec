#pragma once

#include "Pages/Folders/IgnoreRules.h"
#include "Platform/CancelToken.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace lumera {

// The ignore rules in force at one point of a walk: one layer per folder on the way down
// whose ".gitignore" gave rules, the deepest on top. The folders below share each file's rules.
struct IgnoreStack {
    struct Layer {
        qsizetype depth = 0; // components between the walked folder and the ignore file's folder
        std::shared_ptr<const IgnoreRules> rules;
    };
    std::vector<Layer> layers;

    // The deepest layer with a verdict decides; none keeps the path.
    bool ignores(std::span<const QString> path, bool isFolder) const;
};

// One pass over a linked folder: the files there are to read, in walk order, and what was
// held back. The walk goes breadth first: a folder's own entries, in name order, come before
// those of the folders inside it. Symbolic links are never followed, to folders or to files.
struct FolderWalk {
    struct File {
        QString path;    // relative to the walked folder, "/"-joined, as spelled on disk
        qint64 size = 0; // 0 when unknown

        friend bool operator==(const File&, const File&) = default;
    };

    std::vector<File> files;
    std::vector<QString> denied; // relative paths held back by the deny list
    qint64 ignored = 0;          // build output, ignore rules, ".DS_Store" files
    qint64 links = 0;            // symbolic links
    qint64 packages = 0;         // bundles; Linux has none, so this stays 0
    qint64 large = 0;            // files over largeFileBytes that are not converted documents
    qint64 unreadable = 0;       // subfolders not listed, entries whose attributes failed
    bool stopped = false;        // the walk reached its file limit

    friend bool operator==(const FolderWalk&, const FolderWalk&) = default;

    // Files above this size are skipped unless they are PDF or DOCX.
    static constexpr qint64 largeFileBytes = 2'097'152;
    // The most files a linked folder is walked for, when it is checked and when it is read.
    static constexpr qint64 fileLimit = 5'000;
    // A larger ".gitignore" is not read.
    static constexpr qint64 ignoreFileBytes = 1'048'576;

    // Folders of build output and dependencies that are never entered (lower case).
    static constexpr std::array<QStringView, 11> builtFolders = {
        u"node_modules", u".venv",   u"venv",  u"__pycache__", u".build", u"deriveddata",
        u"pods",         u".gradle", u".next", u"dist",        u"target"};

    // Walks `folder`, stopping when a file would go past `stopAfter` files. Throws
    // FileSystemError when the folder itself cannot be listed, and Cancelled when `cancel`
    // is cancelled (asked on entering each folder).
    static FolderWalk walk(const QString& folder, std::optional<qint64> stopAfter = std::nullopt,
                           const CancelToken& cancel = CancelToken());

    // The rules of the ".gitignore" directly in the folder open as `folderFd`: none when it is
    // missing, unreadable, not a regular file or larger than ignoreFileBytes.
    static IgnoreRules rules(int folderFd);
};

} // namespace lumera
