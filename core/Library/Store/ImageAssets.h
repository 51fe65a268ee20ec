#pragma once

#include "Model/Block.h"
#include "Model/Document.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>
#include <string_view>

namespace lumera {

// The library's own copies of the pictures of documents: one folder per document, named by
// its id, inside `root` (the "Assets" folder), and one file per image block in it.
struct ImageAssets {
    // A picture's bytes and its type (one of `extensions`).
    struct Data {
        QByteArray bytes;
        QString type;
        friend bool operator==(const Data&, const Data&) = default;
    };
    // A picture's size in points.
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    static constexpr qint64 maxBytes = 8'000'000; // the largest picture taken, in bytes
    static constexpr int maxImages = 60;          // the most pictures one take stores
    // The accepted types, compared with lowercased text.
    static constexpr std::array<std::string_view, 9> extensions{
        "png", "jpg", "jpeg", "gif", "webp", "heic", "tiff", "tif", "bmp"};

    QString root;

    static constexpr const char* folderName = "Assets";

    explicit ImageAssets(QString root);
    // "Assets" inside the support folder.
    static ImageAssets standard();

    QString folder(const QUuid& document) const;
    // Where the block's stored picture lives, or none; nothing on disk is consulted.
    std::optional<QString> url(const Block& of, const QUuid& in) const;

    // Stores the pictures of the document's image blocks that have no stored file yet (at
    // most `maxImages`) and records file name and size in their assets. Relative sources
    // resolve against `base`; every file source must lie inside `within` when it is given.
    // Never fails: a picture that cannot be taken leaves its block as it was.
    void take(Document& document, const std::optional<QString>& base,
              const std::optional<QString>& within) const;

    // A picture's bytes from a data URL or a file source, or none when it is refused.
    static std::optional<Data> data(const QString& of, const std::optional<QString>& base,
                                    const std::optional<QString>& within);
    // The picture's size in points (pixels halved at 143 dots per inch and above), or none.
    static std::optional<Size> size(const QByteArray& of);

    // These never fail: a removal that fails is left for the next sweep.
    void remove(const QUuid& document) const;
    void removeAll() const;
    // Removes the folders named by a document id not in `keeping`; other entries stay.
    void sweep(const QSet<QUuid>& keeping) const;
    // Whether any folder is named by a document id: with none, a sweep has nothing to weigh.
    bool holdsDocumentFolders() const;

    friend bool operator==(const ImageAssets&, const ImageAssets&) = default;
};

} // namespace lumera
