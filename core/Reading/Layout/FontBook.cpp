#include "Reading/Layout/FontBook.h"

#include "Reading/Layout/FontRegistry.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

// Qt's own default resolution, the one QTextLayout sets fonts at when it has no device.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace lumera {

namespace {

// The families that stand in for the system font's designs on Linux: those the application
// ships or installs, else whatever the font system offers.
const QString sansFamily = QStringLiteral("Inter");
const QString serifFamily = QStringLiteral("Source Serif 4");
const QString monoFamily = QStringLiteral("JetBrains Mono");

const QString systemPrefix = QStringLiteral(".system-");

// Point sizes of the page are pixels of the text engine: Qt turns a point size into pixels
// at its default resolution, so the size is given back in Qt's points.
void setSize(QFont& font, double size) {
    const double safe = std::isfinite(size) && size > 0 ? size : 1;
    font.setPointSizeF(safe * 72.0 / std::max(1, qt_defaultDpiY()));
}

QFont prepared(QFont font, double size) {
    setSize(font, size);
    // Unhinted outlines give the same advances at every screen scale, so a line laid out
    // here is the line drawn on any screen.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A shipped family brings the families of its other script subsets along.
QFont family(const QString& name) {
    QFont font;
    font.setFamilies(FontRegistry::families(name));
    return font;
}

QFont plainSystemFont() {
    if (QFontDatabase::hasFamily(sansFamily)) return family(sansFamily);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// A family with more than one weight stands in for a font with a weight axis.
bool hasWeights(const QString& name) {
    std::set<int> weights;
    for (const QString& style : QFontDatabase::styles(name))
        weights.insert(QFontDatabase::weight(name, style));
    return weights.size() > 1;
}

struct StyleWords {
    bool italic = false;
    std::optional<int> weight;
};

// Linux fonts are found by family; a face name may add style words to it ("Inter Italic",
// "Inter Semi Bold Italic").
std::optional<StyleWords> styleWords(const QStringList& words) {
    static const std::pair<const char*, int> weights[] = {
        {"thin", 100},    {"extralight", 200}, {"light", 300},
        {"regular", 400}, {"medium", 500},     {"semibold", 600},
        {"bold", 700},    {"extrabold", 800},  {"black", 900},
    };
    const QString joined = words.join(QString()).toLower();
    StyleWords found;
    QString rest = joined;
    for (const char* slant : {"italic", "oblique"})
        if (rest.endsWith(QLatin1String(slant))) {
            found.italic = true;
            rest.chop(qsizetype(qstrlen(slant)));
        }
    if (rest.isEmpty()) return found;
    for (const auto& [word, weight] : weights)
        if (rest == QLatin1String(word)) {
            found.weight = weight;
            return found;
        }
    return std::nullopt;
}

// A family the font system has under this name, or under the shipped name it stands for.
std::optional<QString> knownFamily(const QString& name) {
    const auto registered = FontRegistry::family(name);
    if (registered && QFontDatabase::hasFamily(*registered)) return registered;
    if (QFontDatabase::hasFamily(name)) return name;
    return std::nullopt;
}

// The family of a name and the style its last words ask for; absent when no family fits.
// A weighted family named with style words comes first: some shipped files also register
// their weight as a family of its own ("Source Serif 4 SemiBold"), whose style reads regular.
std::optional<std::pair<QString, StyleWords>> familyOf(const QString& name) {
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype styleCount = 1; styleCount <= 3 && styleCount < words.size(); ++styleCount) {
        const auto style = styleWords(words.mid(words.size() - styleCount));
        const QString rest = words.mid(0, words.size() - styleCount).join(u' ');
        if (!style) continue;
        if (const auto known = knownFamily(rest)) return std::pair{*known, *style};
    }
    if (const auto known = knownFamily(name)) return std::pair{*known, StyleWords{}};
    return std::nullopt;
}

QFont systemFont(const QString& base, std::optional<double> weight) {
    QFont font = plainSystemFont();
    if (base.contains(QLatin1String("serif")) && QFontDatabase::hasFamily(serifFamily))
        font = family(serifFamily);
    if (base.contains(QLatin1String("mono")))
        font = QFontDatabase::hasFamily(monoFamily)
                   ? family(monoFamily)
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setWeight(weight                                 ? FontBook::systemWeight(*weight)
                   : base.contains(QLatin1String("bold")) ? QFont::Bold
                                                          : QFont::Normal);
    if (base.endsWith(QLatin1String("italic"))) font.setItalic(true);
    return font;
}

QFont namedFont(const QString& base, std::optional<double> weight) {
    const auto found = familyOf(base);
    QFont font = found ? family(found->first) : plainSystemFont();
    const StyleWords style = found ? found->second : StyleWords{};
    font.setItalic(style.italic);
    if (hasWeights(font.families().value(0, font.family()))) {
        const double wanted = weight ? *weight : style.weight ? *style.weight : 400;
        const double clamped = std::clamp(wanted, FontBook::leastWeight, FontBook::mostWeight);
        font.setWeight(QFont::Weight(int(std::lround(clamped))));
    }
    return font;
}

} // namespace

const QFont& FontBook::font(const LayoutFace& face) {
    const auto found = fonts.find(face);
    if (found != fonts.end()) return found->second;
    return fonts.emplace(face, resolve(face)).first->second;
}

QFont FontBook::resolve(const LayoutFace& face) {
    const QString base = face.base();
    const std::optional<double> weight = face.weight();
    const QFont font =
        base.startsWith(systemPrefix) ? systemFont(base, weight) : namedFont(base, weight);
    return prepared(font, face.size);
}

QFont::Weight FontBook::systemWeight(double weight) {
    static constexpr QFont::Weight rows[] = {
        QFont::ExtraLight, QFont::Light, QFont::Normal,    QFont::Medium,
        QFont::DemiBold,   QFont::Bold,  QFont::ExtraBold, QFont::Black,
    };
    size_t row = 0;
    while (row < std::size(weightBounds) && !(weight < weightBounds[row]))
        ++row;
    return rows[row];
}

} // namespace lumera
