#include "Reading/Layout/FontRegistry.h"

#include "Reading/Layout/FontFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <fontconfig/fontconfig.h>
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

// Where the font system keeps its description of each family folder of a prepared folder.
const QString describedName = QStringLiteral("fontconfig");

QByteArray keptIn(const QString& prepared) {
    const QString folder = QDir::cleanPath(QDir(prepared).absoluteFilePath(describedName));
    return "<fontconfig><cachedir>" + folder.toHtmlEscaped().toUtf8() + "</cachedir></fontconfig>";
}

const FcChar8* fc(const QByteArray& text) {
    return reinterpret_cast<const FcChar8*>(text.constData());
}

// Has the font system read each family folder once, as the program is built, and keep what
// it found in the prepared folder, where a start has it look: the start then reads one
// description a folder instead of opening each of its fonts. A folder changed since, or moved,
// it reads again. True when each description holds the folder's `count` fonts.
bool described(const QString& prepared, const QHash<QString, int>& counts) {
    FcConfig* config = FcConfigCreate();
    bool whole = config && FcConfigParseAndLoadFromMemory(config, fc(keptIn(prepared)), FcTrue);
    for (auto folder = counts.cbegin(); whole && folder != counts.cend(); ++folder) {
        const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(prepared).absoluteFilePath(folder.key())));
        if (FcCache* scanned = FcDirCacheRead(fc(path), FcTrue, config)) FcDirCacheUnload(scanned);
        // As a start finds it.
        FcCache* kept = FcDirCacheLoad(fc(path), config, nullptr);
        whole = kept && FcCacheNumFont(kept) == folder.value();
        if (kept) FcDirCacheUnload(kept);
    }
    if (config) FcConfigDestroy(config);
    return whole;
}

QHash<QString, QStringList>& subsetFamilies() {
    static QHash<QString, QStringList> families;
    return families;
}

// The prepared folders the font system was handed, and the family of each of their files as
// it describes them.
struct Handed {
    struct Folder {
        QByteArray path;
        QByteArray marker; // a file of it: the font system holds the folder's fonts while it holds this
    };
    QByteArray keptIn; // where the descriptions are
    std::vector<Folder> folders;
    bool told = false; // the font system knows where the descriptions are
};

struct FontSystem {
    QMutex lock;
    std::vector<Handed> handed;
    QHash<QString, QString> families;
    QMetaObject::Connection watch; // on the application's changes of fonts
};

FontSystem& fontSystem() {
    static auto* shared = new FontSystem; // never destroyed: Qt may signal as the program ends
    return *shared;
}

QString text(const FcChar8* value) {
    return QFile::decodeName(reinterpret_cast<const char*>(value));
}

bool holds(const FcFontSet* set, const QByteArray& file) {
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &name) == FcResultMatch &&
            file == reinterpret_cast<const char*>(name))
            return true;
    }
    return false;
}

// Gives the font system the folders it was handed and no longer holds, as their fonts'
// descriptions. Qt has it drop all of its application fonts whenever Qt drops one of its own,
// and gives it back only its own. Runs where Qt signals a change of fonts, under Qt's lock on
// its fonts, as Qt's own calls to the font system do.
void handOver() {
    FontSystem& system = fontSystem();
    const QMutexLocker locker(&system.lock);
    bool gave = false;
    for (Handed& handed : system.handed) {
        if (!handed.told) {
            handed.told = true;
            FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), fc(handed.keptIn), FcFalse);
            // A folder without a description of it as it is now (moved, changed) the font system
            // would read font by font, and write its description in the user's folders: Qt
            // reads those files itself, as fonts of its own.
            std::erase_if(handed.folders, [](const Handed::Folder& folder) { return !FcDirCacheValid(fc(folder.path)); });
        }
        for (const Handed::Folder& folder : handed.folders) {
            if (holds(FcConfigGetFonts(nullptr, FcSetApplication), folder.marker)) continue;
            FcConfigAppFontAddDir(nullptr, fc(folder.path));
            gave = true;
        }
    }
    if (!gave) return;
    const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            system.families.insert(text(file), QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
}

// As the application begins to end, before Qt drops its own fonts and has the font system drop
// what it was handed: nothing is handed back to a font system that is going away, and an
// application made after it is handed the folders anew.
void letGo() {
    FontSystem& system = fontSystem();
    const QMutexLocker locker(&system.lock);
    QObject::disconnect(system.watch);
    system.watch = {};
    system.handed.clear();
    system.families.clear();
}

// Hands a prepared folder's fonts to the font system as the descriptions it made of them when
// the program was built, which it reads without opening a font, and has Qt list them. Gives the
// family of each file it described; a file it did not, Qt has to read itself.
QHash<QString, QString> handedOver(const QString& prepared, const std::vector<Prepared>& fonts) {
    const QDir folder(prepared);
    FontSystem& system = fontSystem();
    {
        const QMutexLocker locker(&system.lock);
        Handed handed{keptIn(prepared), {}};
        const bool known = std::any_of(system.handed.cbegin(), system.handed.cend(),
                                       [&](const Handed& other) { return other.keptIn == handed.keptIn; });
        if (!known) {
            for (const Prepared& font : fonts) {
                const QByteArray path = QFile::encodeName(QDir::cleanPath(folder.absoluteFilePath(font.folder)));
                if (std::none_of(handed.folders.cbegin(), handed.folders.cend(),
                                 [&](const Handed::Folder& other) { return other.path == path; }))
                    handed.folders.push_back(
                        {path, QFile::encodeName(QDir::cleanPath(folder.absoluteFilePath(font.file)))});
            }
            if (!system.watch) {
                system.watch = QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                                                handOver, Qt::DirectConnection);
                qAddPostRoutine(letGo);
            }
            system.handed.push_back(std::move(handed));
        }
    }
    // Qt lists the font system's fonts at its first use of fonts and again only once it has
    // dropped an application font of its own: one of the files added and dropped has it list
    // them whether or not it had listed fonts before.
    QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFont(folder.absoluteFilePath(fonts.front().file)));
    const QMutexLocker locker(&system.lock);
    return system.families;
}

} // namespace

QStringList prepareFolder(const QString& shipped, const QString& prepared) {
    const QDir out(prepared);
    QFile::remove(out.filePath(indexName));
    const std::vector<Shipped> fonts = shippedFonts(shipped);
    // Made anew: the font system would take a file left from an earlier build for a font.
    QDir(out.filePath(describedName)).removeRecursively();
    for (const Shipped& font : fonts)
        QDir(out.filePath(font.folder)).removeRecursively();
    QStringList unread;
    QJsonArray index;
    QHash<QString, int> counts;
    for (const Shipped& font : fonts) {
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
        ++counts[font.folder];
    }
    if (!unread.isEmpty()) return unread;
    if (!described(prepared, counts)) return {out.filePath(describedName)};
    // Last: a folder whose index is there holds every file it names.
    if (!written(out.filePath(indexName), QJsonDocument(index).toJson(QJsonDocument::Indented)))
        return {out.filePath(indexName)};
    return {};
}

QStringList registerFolder(const QString& prepared) {
    const std::vector<Prepared> fonts = preparedFonts(prepared);
    if (fonts.empty()) return {};
    const QDir folder(prepared);
    const QHash<QString, QString> described = handedOver(prepared, fonts);
    // Qt's own list of families, which it makes of the font system's fonts.
    QSet<QString> listed;
    for (const QString& family : QFontDatabase::families())
        listed.insert(family.toCaseFolded());
    QStringList registered;
    // The registered families of each folder and the hidden families of its other subsets.
    QHash<QString, QStringList> folderFamilies, folderSubsets;
    for (const Prepared& font : fonts) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(font.file));
        QString family = described.value(path);
        if (family.isEmpty() || !listed.contains(family.toCaseFolded())) {
            // Read by the font system here, as a font it has no description of: mapped, no copy kept.
            const QStringList found = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
            if (found.isEmpty()) continue;
            family = found.first();
        }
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
