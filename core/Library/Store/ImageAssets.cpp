#include "Library/Store/ImageAssets.h"

#include "Platform/AppSupport.h"
#include "Platform/FileManager.h"
#include "Platform/FolderPath.h"
#include "Platform/NoLinkFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace lumera {

namespace {

// Pictures at or above this horizontal resolution are drawn at two pixels a point.
constexpr double doublePixelDpi = 143;
// Decoding a picture to read its resolution may take this much memory at most: enough for
// about 64 megapixels, and a guard against a small file that unpacks to gigabytes.
constexpr int decodeLimitMegabytes = 256;
constexpr double inchesPerMeter = 0.0254;

bool isAccepted(const QString& type) {
    return std::any_of(ImageAssets::extensions.begin(), ImageAssets::extensions.end(),
                       [&](std::string_view e) { return type == QLatin1String(e); });
}

// Block ids name the stored files, so only "b" and digits may reach a file name: anything
// else could climb out of the document's folder.
bool isBlockID(const QString& id) {
    if (id.size() < 2 || id.front() != u'b') return false;
    return std::all_of(id.begin() + 1, id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isUUIDText(const QString& name) {
    if (name.size() != 36) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        QChar c = name[i];
        bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex) return false;
    }
    return true;
}

// Base64 that skips characters outside its alphabet; none when what is left is not whole
// groups of four with padding only at the end, or would decode to more than `limit` bytes.
std::optional<QByteArray> base64Decoded(QStringView text, qint64 limit) {
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '+' || u == '/' || u == '=')
            kept.append(char(u));
    }
    if (kept.size() % 4 != 0) return std::nullopt;
    qsizetype padding = kept.endsWith("==") ? 2 : kept.endsWith('=') ? 1 : 0;
    if (kept.left(kept.size() - padding).contains('=')) return std::nullopt;
    if (kept.size() / 4 * 3 - padding > limit) return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}

std::optional<ImageAssets::Data> fromDataURL(const QString& source) {
    qsizetype comma = source.indexOf(u',');
    if (comma < 0) return std::nullopt;
    QStringView header = QStringView(source).left(comma);
    if (!header.endsWith(u";base64")) return std::nullopt;
    auto pieces = header.mid(5).split(u';', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !pieces.front().startsWith(u"image/")) return std::nullopt;
    auto bytes = base64Decoded(QStringView(source).mid(comma + 1), ImageAssets::maxBytes);
    if (!bytes) return std::nullopt;
    QString type = pieces.front().mid(6).toString().toLower();
    if (!isAccepted(type)) return std::nullopt;
    return ImageAssets::Data{*bytes, type};
}

// Percent-decoding that fails on a malformed escape or bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString& text) {
    QByteArray utf8 = text.toUtf8(), bytes;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        if (i + 2 >= utf8.size() || !std::isxdigit(uchar(utf8[i + 1])) ||
            !std::isxdigit(uchar(utf8[i + 2])))
            return std::nullopt;
        int value = utf8.mid(i + 1, 2).toInt(nullptr, 16);
        bytes.append(char(value));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return result;
}

// The lowercased extension of the path's last part ("" for none or a name that begins with
// its only dot).
QString extensionOf(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

// A regular file of 1 to maxBytes bytes, read whole; none for anything else. The path is
// canonical, so no part of it may be a link: refusing every link keeps a link swapped in
// after the containment test from leading the read anywhere else.
std::optional<QByteArray> readPicture(const QString& path) {
    const FileDescriptor file = NoLinkFile::open(path);
    if (!file.isOpen()) return std::nullopt;
    std::optional<QByteArray> bytes = NoLinkFile::readAll(file.get(), ImageAssets::maxBytes);
    if (bytes && bytes->isEmpty()) return std::nullopt;
    return bytes;
}

// The absolute path a file source names, or none when it is refused.
std::optional<QString> filePath(const QString& source, const std::optional<QString>& base) {
    if (source.contains(u"://") && !source.startsWith(u"file://")) return std::nullopt;
    QString path;
    if (source.startsWith(u"file://")) {
        QUrl url(source, QUrl::StrictMode);
        path = url.isValid() ? url.path(QUrl::FullyDecoded) : QString();
    } else {
        path = percentDecoded(source).value_or(source);
    }
    if (path == u"~" || path.startsWith(u"~/")) path = QDir::homePath() + path.mid(1);
    if (path.startsWith(u'/')) return path;
    if (!base) return std::nullopt;
    return *base + u'/' + path;
}

std::optional<ImageAssets::Data> fromFile(const QString& source, const std::optional<QString>& base,
                                          const std::optional<QString>& within) {
    auto named = filePath(source, base);
    if (!named) return std::nullopt;
    QString path = FolderPath::canonical(*named);
    if (within) {
        QString folder = FolderPath::canonical(*within);
        if (!folder.endsWith(u'/')) folder += u'/';
        if (!path.startsWith(folder)) return std::nullopt;
    }
    QString type = extensionOf(path);
    if (!isAccepted(type)) return std::nullopt;
    auto bytes = readPicture(path);
    if (!bytes) return std::nullopt;
    return ImageAssets::Data{*bytes, type};
}

// Writes a whole new file and renames it over the name: the name never holds half a
// picture, and a link planted at the name is replaced rather than followed to its target.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    QTemporaryFile file(path.left(path.size() - name.size()) + u'.' + name +
                        QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fsync(file.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace

ImageAssets::ImageAssets(QString root) : root(std::move(root)) {}

ImageAssets ImageAssets::standard() {
    return ImageAssets(AppSupport::directory() + u'/' + QLatin1String(folderName));
}

QString ImageAssets::folder(const QUuid& document) const {
    return root + u'/' + JsonCoding::uuidText(document);
}

std::optional<QString> ImageAssets::url(const Block& of, const QUuid& in) const {
    if (!of.asset || !of.asset->file) return std::nullopt;
    const QString& name = *of.asset->file;
    // An empty name would be the folder itself.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return std::nullopt;
    return folder(in) + u'/' + name;
}

std::optional<ImageAssets::Data> ImageAssets::data(const QString& of,
                                                   const std::optional<QString>& base,
                                                   const std::optional<QString>& within) {
    if (of.startsWith(u"data:")) return fromDataURL(of);
    return fromFile(of, base, within);
}

std::optional<ImageAssets::Size> ImageAssets::size(const QByteArray& of) {
    QBuffer buffer;
    buffer.setData(of);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeLimitMegabytes);
    QImage image;
    if (!reader.canRead() || !reader.read(&image) || image.isNull()) return std::nullopt;
    QSize pixels = image.size();
    if (pixels.width() < 1 || pixels.height() < 1) return std::nullopt;
    double dpi = image.dotsPerMeterX() * inchesPerMeter;
    double scale = dpi >= doublePixelDpi ? 2 : 1;
    return Size{pixels.width() / scale, pixels.height() / scale};
}

void ImageAssets::take(Document& document, const std::optional<QString>& base,
                       const std::optional<QString>& within) const {
    int stored = 0;
    // Only a block that gets a file is changed: the blocks stay shared with other copies else.
    for (std::size_t index = 0; index < document.blocks.size(); ++index) {
        const Block& block = document.blocks[index];
        if (stored >= maxImages) return;
        if (!block.kind.is(Block::Kind::Case::image) || !block.asset || block.asset->file) continue;
        if (!isBlockID(block.id)) continue;
        auto picture = data(block.asset->source, base, within);
        if (!picture) continue;
        auto measured = size(picture->bytes);
        if (!measured) continue;
        QString name = block.id + u'.' + picture->type;
        try {
            FileManager::createFolder(root, FileManager::privateFolderMode);
            FileManager::createFolder(folder(document.id), FileManager::privateFolderMode);
        } catch (const FileSystemError&) {
            continue;
        }
        if (!writeAtomically(folder(document.id) + u'/' + name, picture->bytes)) continue;
        ImageAsset& asset = *document.blocks.edit()[index].asset;
        asset.file = name;
        asset.width = measured->width;
        asset.height = measured->height;
        ++stored;
    }
}

void ImageAssets::remove(const QUuid& document) const {
    try {
        FileManager::removeItem(folder(document));
    } catch (const FileSystemError&) {
    }
}

void ImageAssets::removeAll() const {
    try {
        FileManager::removeItem(root);
    } catch (const FileSystemError&) {
    }
}

bool ImageAssets::holdsDocumentFolders() const {
    const QStringList names =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(), [](const QString& name) { return isUUIDText(name); });
}

void ImageAssets::sweep(const QSet<QUuid>& keeping) const {
    const QStringList names =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isUUIDText(name) || keeping.contains(QUuid::fromString(name))) continue;
        try {
            FileManager::removeItem(root + u'/' + name);
        } catch (const FileSystemError&) {
        }
    }
}

} // namespace lumera
