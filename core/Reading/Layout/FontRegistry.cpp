#include "Reading/Layout/FontRegistry.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRawFont>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

namespace lumera::FontRegistry {

namespace {

QMutex aliasLock;
QHash<QString, QString>& aliases() {
    static QHash<QString, QString> names;
    return names;
}

void remember(const QString& name, const QString& family) {
    if (name.isEmpty() || name == family) return;
    const QMutexLocker locker(&aliasLock);
    aliases().insert(name, family);
}

std::optional<QString> shippedFamily(const QString& familyFolder) {
    QFile file(QDir(familyFolder).filePath(QStringLiteral("metadata.json")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString family =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("family")).toString();
    if (family.isEmpty()) return std::nullopt;
    return family;
}

quint16 big16(const QByteArray& bytes, qsizetype at) {
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

// A shipped file, read once: both the font system and the name table lookup take the bytes.
struct Shipped {
    QByteArray bytes;
    std::optional<QString> family; // the name its folder gives it
    std::optional<QString> postScript;
};

// The Latin files of every family folder under `folder`, in the order of their names.
std::vector<Shipped> shippedFonts(const QString& folder) {
    std::vector<Shipped> fonts;
    const QDir root(folder);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString familyFolder = root.filePath(name);
        const std::optional<QString> shipped = shippedFamily(familyFolder);
        const QDir files(QDir(familyFolder).filePath(QStringLiteral("files")));
        for (const QString& file :
             files.entryList({QStringLiteral("*-latin-[0-9]*.woff2")}, QDir::Files, QDir::Name)) {
            QFile font(files.filePath(file));
            if (font.open(QIODevice::ReadOnly)) fonts.push_back({font.readAll(), shipped, std::nullopt});
        }
    }
    return fonts;
}

} // namespace

QStringList registerFolder(const QString& folder) {
    std::vector<Shipped> fonts = shippedFonts(folder);
    // Unpacking a file again for its name table is half of registering it, and the files do not
    // depend on each other: their names are read on threads first. Only then are the files
    // registered, here and in order, since the font system keeps the first file of each family
    // and style. The two never overlap: reading a file's names asks the font system for a
    // match, and a match made while a file is being added to it can read freed memory.
    QThreadPool readers;
    readers.setMaxThreadCount(std::min(3, readers.maxThreadCount()));
    std::atomic<std::size_t> next = 0;
    for (int reader = 0; reader < readers.maxThreadCount(); ++reader)
        readers.start([&] {
            for (std::size_t at; (at = next++) < fonts.size();)
                fonts[at].postScript = postScriptName(QRawFont(fonts[at].bytes, 12).fontTable("name"));
        });
    readers.waitForDone();

    QStringList registered;
    for (const Shipped& font : fonts) {
        const int id = QFontDatabase::addApplicationFontFromData(font.bytes);
        const QStringList found = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || found.isEmpty()) continue;
        const QString& family = found.first();
        if (!registered.contains(family)) registered.append(family);
        if (font.family) remember(*font.family, family);
        if (font.postScript) remember(*font.postScript, family);
    }
    return registered;
}

std::optional<QString> family(const QString& name) {
    const QMutexLocker locker(&aliasLock);
    const auto found = aliases().constFind(name);
    if (found == aliases().constEnd()) return std::nullopt;
    return *found;
}

std::optional<QString> postScriptName(const QByteArray& table) {
    // format, count, string offset; then records of six 16-bit fields.
    if (table.size() < 6) return std::nullopt;
    const int count = big16(table, 2);
    const int strings = big16(table, 4);
    constexpr int postScriptID = 6;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (record + 12 > table.size()) break;
        const int platform = big16(table, record);
        const int nameID = big16(table, record + 6);
        const int length = big16(table, record + 8);
        const qsizetype offset = strings + big16(table, record + 10);
        if (nameID != postScriptID || offset + length > table.size()) continue;
        const QByteArray bytes = table.mid(offset, length);
        if (platform == 1) return QString::fromLatin1(bytes); // Macintosh, Roman
        if (platform == 3 || platform == 0) {                 // UTF-16 big-endian
            QString text;
            for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
                text += QChar(big16(bytes, at));
            return text;
        }
    }
    return std::nullopt;
}

} // namespace lumera::FontRegistry
