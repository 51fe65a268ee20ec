#include "style/Faces.h"

#include "Reading/Layout/FontBook.h"
#include "Reading/Layout/FontRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <cmath>
#include <mutex>
#include <utility>

namespace lumera::Faces {

namespace {

const QString sourceSerifRoman = QStringLiteral("SourceSerif4Roman-Regular");
const QString sourceSerifItalic = QStringLiteral("SourceSerif4Italic-Italic");

struct WeightRow {
    int numeric;
    int fontList;
    QFont::Weight system;
};

WeightRow row(Weight weight) {
    switch (weight) {
    case Weight::ultraLight: return {200, 1, QFont::ExtraLight};
    case Weight::thin: return {200, 2, QFont::Thin};
    case Weight::light: return {300, 3, QFont::Light};
    case Weight::regular: return {400, 5, QFont::Normal};
    case Weight::medium: return {500, 6, QFont::Medium};
    case Weight::semibold: return {600, 8, QFont::DemiBold};
    case Weight::bold: return {700, 9, QFont::Bold};
    case Weight::heavy: return {800, 11, QFont::ExtraBold};
    case Weight::black: return {800, 13, QFont::Black};
    }
    return {400, 5, QFont::Normal};
}

// The built-in faces are named by the PostScript names of their original files; the files
// shipped here carry other names, so each is found by its family and style words instead.
struct Alias {
    const char* postScript;
    const char* family;
};

constexpr Alias aliases[] = {
    {"SourceSerif4Roman-Regular", "Source Serif 4"},
    {"SourceSerif4Roman-SemiBold", "Source Serif 4 SemiBold"},
    {"SourceSerif4Italic-Italic", "Source Serif 4 Italic"},
    {"Literata-Regular", "Literata"},
    {"Literata-SemiBold", "Literata SemiBold"},
    {"Literata-Italic", "Literata Italic"},
    {"AtkinsonHyperlegibleNext-Regular", "Atkinson Hyperlegible Next"},
    {"AtkinsonHyperlegibleNext-Regular_Bold", "Atkinson Hyperlegible Next Bold"},
    {"AtkinsonHyperlegibleNext-Italic", "Atkinson Hyperlegible Next Italic"},
    {"OvrelMono-Regular", "JetBrains Mono"},
    {"OvrelMono-Bold", "JetBrains Mono Bold"},
    {"OvrelMono-Italic", "JetBrains Mono Italic"},
    {"SourceSans3-Roman_Regular", "Source Sans 3"},
    {"SourceSans3-Roman_SemiBold", "Source Sans 3 SemiBold"},
    {"SourceSans3-Italic_Italic", "Source Sans 3 Italic"},
    {"Inter-Regular", "Inter"},
    {"Inter-Regular_SemiBold", "Inter SemiBold"},
    {"Inter-Italic", "Inter Italic"},
};

QFont resolved(const QString& face, bool oldStyle, double size) {
    LayoutFace layoutFace;
    layoutFace.name = linuxFace(face);
    layoutFace.size = size;
    layoutFace.oldStyle = oldStyle;
    return FontBook::resolve(layoutFace);
}

// Resolving a face asks the font system for its families and styles, which costs more than
// a scroll frame can spare, so each face, flag and size is resolved once until the fonts or
// the reader's font choices change.
struct ResolvedKey {
    QString face;
    bool oldStyle = false;
    double size = 0;
    friend bool operator==(const ResolvedKey&, const ResolvedKey&) = default;
};

size_t qHash(const ResolvedKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.face, key.oldStyle, key.size);
}

// Sizes that change smoothly (a scaled word) would grow the cache without end: it starts
// over past this many fonts.
constexpr qsizetype mostResolved = 1024;

struct ResolvedFonts {
    std::mutex lock;
    QHash<ResolvedKey, QFont> fonts;
};

ResolvedFonts& resolvedFonts() {
    static ResolvedFonts shared;
    return shared;
}

} // namespace

QString linuxFace(const QString& face) {
    const Split parts = split(face);
    for (const Alias& alias : aliases)
        if (parts.name == QLatin1String(alias.postScript)) {
            const QString family = QString::fromLatin1(alias.family);
            return face == parts.name ? family : family + face.mid(parts.name.size());
        }
    return face;
}

Split split(const QString& face) {
    const qsizetype at = face.lastIndexOf(u'@');
    if (at >= 0) {
        bool ok = false;
        const double weight = face.mid(at + 1).toDouble(&ok);
        if (ok && std::isfinite(weight)) return {face.left(at), weight};
    }
    return {face, 400};
}

QString faceName(const QString& name, double weight) {
    if (!std::isfinite(weight) || weight == 400) return name;
    // Within the range of every weight table, so the conversion is always defined.
    const double whole = std::trunc(std::clamp(weight, -1e6, 1e6));
    if (whole == 400) return name;
    return name + u'@' + QString::number(qint64(whole));
}

bool isVariable(const QString& name) {
    return name == sourceSerifRoman || name == sourceSerifItalic;
}

int numericWeight(Weight weight) {
    return row(weight).numeric;
}

int fontListWeight(Weight weight) {
    return row(weight).fontList;
}

QFont::Weight systemWeight(Weight weight) {
    return row(weight).system;
}

QFont font(const QString& face, bool oldStyle, double size) {
    ResolvedKey key{face, oldStyle, size};
    ResolvedFonts& cache = resolvedFonts();
    {
        const std::lock_guard held(cache.lock);
        if (const auto found = cache.fonts.constFind(key); found != cache.fonts.cend()) return *found;
    }
    QFont made = resolved(face, oldStyle, size);
    const std::lock_guard held(cache.lock);
    if (cache.fonts.size() >= mostResolved) cache.fonts.clear();
    cache.fonts.insert(std::move(key), made);
    return made;
}

void forgetFonts() {
    ResolvedFonts& cache = resolvedFonts();
    const std::lock_guard held(cache.lock);
    cache.fonts.clear();
}

std::optional<QFont> familyFont(const QString& family, Weight weight, double size) {
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) return std::nullopt;
    QFont made = font(faceName(family, numericWeight(weight)), false, size);
    made.setWeight(systemWeight(weight));
    return made;
}

QFont asTyped(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont systemFont(double size, Weight weight, Design design) {
    QString name = QStringLiteral(".system-sans");
    if (design == Design::serif) name = QStringLiteral(".system-serif");
    if (design == Design::monospaced) name = QStringLiteral(".system-mono");
    // Kept like any face: a speed-read frame asks for its word's font every tenth of a second.
    return font(faceName(name, numericWeight(weight)), false, size);
}

std::optional<QString> desktopFamily() {
    // Matched again only when the desktop's font changes: interface styles ask at every use.
    struct Matched {
        std::mutex lock;
        QFont asked;
        QString family;
    };
    static auto* matched = new Matched; // never destroyed: a thread may ask as the program ends
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const std::lock_guard held(matched->lock);
    if (matched->family.isEmpty() || general != matched->asked) {
        matched->asked = general;
        matched->family = QFontInfo(general).family();
    }
    if (matched->family.isEmpty()) return std::nullopt;
    return matched->family;
}

QString bundledFontFolder() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    if (QDir(beside).exists()) return beside;
#ifdef LUMERA_PREPARED_FONTS_DIR
    return QStringLiteral(LUMERA_PREPARED_FONTS_DIR);
#else
    return beside;
#endif
}

void registerBundledFonts() {
    static const bool registered = [] {
        FontRegistry::registerFolder(bundledFontFolder());
        forgetFonts();
        // Fonts added or taken away later change what a face resolves to.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { forgetFonts(); });
        return true;
    }();
    (void)registered;
}

} // namespace lumera::Faces
