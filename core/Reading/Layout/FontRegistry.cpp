#include "Reading/Layout/FontRegistry.h"

#include "Reading/Layout/FontFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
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

// A shipped file, as its name and folder give it.
struct Shipped {
    QString path;
    std::optional<QString> family; // the name its folder gives it
    QString folder;
    QString subset; // "latin", "cyrillic", ...
    QString style;  // "SemiBold Italic", from the file's name
};

const QString latin = QStringLiteral("latin");

// Latin first, then the rest of Latin (Polish, Czech, ...), then the other scripts: where two
// subsets hold a letter, the earlier one sets it.
int subsetRank(const QString& subset) {
    if (subset == latin) return 0;
    if (subset == QLatin1String("latin-ext")) return 1;
    return 2;
}

// The style a file's weight and slant name: the words the font system reads them from too.
QString styleName(int weight, bool italic) {
    static const char* const names[] = {"Thin", "ExtraLight", "Light", "Regular", "Medium",
                                        "SemiBold", "Bold", "ExtraBold", "Black"};
    const QString name = QString::fromLatin1(names[std::clamp(weight / 100, 1, 9) - 1]);
    if (!italic) return name;
    return weight / 100 == 4 ? QStringLiteral("Italic") : name + QStringLiteral(" Italic");
}

// The subset and style a shipped file's name gives, as in "literata-cyrillic-ext-400-italic.woff".
std::optional<std::pair<QString, QString>> subsetOf(const QString& folderName, const QString& file,
                                                    const QRegularExpression& named) {
    if (!file.startsWith(folderName + u'-')) return std::nullopt;
    const QRegularExpressionMatch match = named.match(file.mid(folderName.size() + 1));
    if (!match.hasMatch()) return std::nullopt;
    return std::pair{match.captured(1), styleName(match.captured(2).toInt(), match.captured(3) == "italic")};
}

// The family the files of a subset other than Latin are registered under: hidden, so that no
// list of families offers it, and its own, so that the font system keeps it beside the Latin
// files. All weights of the subset share it, so that a font finds its own weight in it.
QString subsetFamily(const Shipped& font) {
    return u'.' + font.family.value_or(font.folder) + u' ' + font.subset;
}

// Every subset file of every family folder under `folder`, in the order of subsetRank, then of
// their names. Only the WOFF files: WOFF only deflates the tables, while WOFF 2, shipped beside
// it, transforms the glyph tables, which the font system would undo each time it opens the face.
std::vector<Shipped> shippedFonts(const QString& folder) {
    std::vector<Shipped> fonts;
    const QRegularExpression named(QStringLiteral("^(.+)-([0-9]+)-(normal|italic)\\.woff$"));
    const QDir root(folder);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString familyFolder = root.filePath(name);
        const std::optional<QString> shipped = shippedFamily(familyFolder);
        const QDir files(QDir(familyFolder).filePath(QStringLiteral("files")));
        const std::size_t first = fonts.size();
        for (const QString& file : files.entryList({QStringLiteral("*.woff")}, QDir::Files, QDir::Name))
            if (const auto subset = subsetOf(name, file, named))
                fonts.push_back({files.filePath(file), shipped, name, subset->first, subset->second});
        std::stable_sort(fonts.begin() + std::ptrdiff_t(first), fonts.end(), [](const Shipped& a, const Shipped& b) {
            return subsetRank(a.subset) < subsetRank(b.subset);
        });
    }
    return fonts;
}

// A prepared file and the names the registry keeps for it: the folder's family and the
// PostScript name for a Latin file, which both stand for the family it is registered under.
struct Prepared {
    QString file; // inside the prepared folder
    QString folder;
    QString subset;
    std::optional<QString> family, postScript;
};

const QString indexName = QStringLiteral("index.json");

// A file unwrapped and renamed: a Latin file to its folder's family, since the WOFF files name
// each weight a family of its own ("Literata Black", "Regular"), another subset's file to its
// hidden family. Nothing when it cannot be read.
std::optional<QByteArray> preparedFont(const Shipped& font, std::optional<QString>& postScript) {
    QFile file(font.path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<QByteArray> plain = FontFile::unwrapped(file.readAll());
    if (!plain) return std::nullopt;
    const bool isLatin = font.subset == latin;
    if (isLatin) postScript = postScriptName(FontFile::table(*plain, "name").value_or(QByteArray()));
    return FontFile::renamed(*plain, isLatin ? font.family.value_or(font.folder) : subsetFamily(font), font.style);
}

QJsonValue optionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue();
}

std::optional<QString> optionalText(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::vector<Prepared> preparedFonts(const QString& prepared) {
    QFile file(QDir(prepared).filePath(indexName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<Prepared> fonts;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject font = value.toObject();
        fonts.push_back({font.value("file").toString(), font.value("folder").toString(),
                         font.value("subset").toString(), optionalText(font.value("family")),
                         optionalText(font.value("postScript"))});
    }
    return fonts;
}

// Written without a sync to disk: a build step's files, made again when lost.
bool written(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

QHash<QString, QStringList>& subsetFamilies() {
    static QHash<QString, QStringList> families;
    return families;
}

} // namespace

QStringList prepareFolder(const QString& shipped, const QString& prepared) {
    const QDir out(prepared);
    QFile::remove(out.filePath(indexName));
    QStringList unread;
    QJsonArray index;
    for (const Shipped& font : shippedFonts(shipped)) {
        std::optional<QString> postScript;
        const std::optional<QByteArray> bytes = preparedFont(font, postScript);
        // Plain OpenType with CFF outlines begins "OTTO"; with TrueType outlines, a version.
        const QString name = QFileInfo(font.path).completeBaseName() +
                             (bytes && bytes->startsWith("OTTO") ? QStringLiteral(".otf") : QStringLiteral(".ttf"));
        const QString file = font.folder + u'/' + name;
        if (!bytes || !out.mkpath(font.folder) || !written(out.filePath(file), *bytes)) {
            unread.append(font.path);
            continue;
        }
        index.append(QJsonObject{{"file", file}, {"folder", font.folder}, {"subset", font.subset},
                                 {"family", optionalText(font.family)}, {"postScript", optionalText(postScript)}});
    }
    if (!unread.isEmpty()) return unread;
    // Last: a folder whose index is there holds every file it names.
    if (!written(out.filePath(indexName), QJsonDocument(index).toJson(QJsonDocument::Indented)))
        return {out.filePath(indexName)};
    return {};
}

QStringList registerFolder(const QString& prepared) {
    const QDir folder(prepared);
    QStringList registered;
    // The registered families of each folder and the hidden families of its other subsets.
    QHash<QString, QStringList> folderFamilies, folderSubsets;
    for (const Prepared& font : preparedFonts(prepared)) {
        // A path on disk: the font system reads the file itself, mapped, and keeps no copy.
        const int id = QFontDatabase::addApplicationFont(folder.filePath(font.file));
        const QStringList found = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || found.isEmpty()) continue;
        const QString& family = found.first();
        QStringList& kept = font.subset == latin ? folderFamilies[font.folder] : folderSubsets[font.folder];
        if (!kept.contains(family)) kept.append(family);
        if (font.subset != latin) continue;
        if (!registered.contains(family)) registered.append(family);
        if (font.family) remember(*font.family, family);
        if (font.postScript) remember(*font.postScript, family);
    }
    const QMutexLocker locker(&aliasLock);
    for (auto folder = folderFamilies.cbegin(); folder != folderFamilies.cend(); ++folder) {
        const QStringList& subsets = folderSubsets.value(folder.key());
        for (const QString& family : *folder) {
            subsetFamilies().insert(family, subsets);
            for (const QString& subset : subsets)
                aliases().insert(subset, family);
        }
    }
    return registered;
}

std::optional<QString> family(const QString& name) {
    const QMutexLocker locker(&aliasLock);
    const auto found = aliases().constFind(name);
    if (found == aliases().constEnd()) return std::nullopt;
    return *found;
}

QStringList families(const QString& family) {
    const QMutexLocker locker(&aliasLock);
    return QStringList{family} + subsetFamilies().value(family);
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
