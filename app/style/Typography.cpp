/*
 * Keeps the reader's choices of face, family, size and spacing, and works out the fonts and column
 * widths that follow from them. The constructor loads the choices from the settings, replacing
 * what it cannot use by defaults; each setter then updates the field, stores it and signals a real
 * change, on which the resolved fonts are forgotten. A family chosen by name goes before the
 * built-in face, but only if it is found among the installed families. Those are listed once, on
 * first use, and looked up by name through an index into that list.
 */
#include "style/Typography.h"

#include "style/Faces.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QSettings>
#include <cmath>

namespace lumera {

namespace {

struct FaceRow {
    ReadingFace face;
    // The name written to the settings. Renaming one makes choices already stored under it
    // unreadable, and they fall back to the default face.
    const char* raw;
    const char* family; // empty for the system font
    const char* regular;
    const char* bold;
    const char* italic;
};

constexpr FaceRow faceRows[] = {
    {ReadingFace::sourceSerif, "sourceSerif", "Source Serif 4", "SourceSerif4Roman-Regular",
     "SourceSerif4Roman-SemiBold", "SourceSerif4Italic-Italic"},
    {ReadingFace::literata, "literata", "Literata", "Literata-Regular", "Literata-SemiBold",
     "Literata-Italic"},
    {ReadingFace::atkinson, "atkinson", "Atkinson Hyperlegible Next",
     "AtkinsonHyperlegibleNext-Regular", "AtkinsonHyperlegibleNext-Regular_Bold",
     "AtkinsonHyperlegibleNext-Italic"},
    {ReadingFace::ovrelMono, "ovrelMono", "Ovrel Mono", "OvrelMono-Regular", "OvrelMono-Bold",
     "OvrelMono-Italic"},
    {ReadingFace::sourceSans, "sourceSans", "Source Sans 3", "SourceSans3-Roman_Regular",
     "SourceSans3-Roman_SemiBold", "SourceSans3-Italic_Italic"},
    {ReadingFace::sf, "sf", "", ".system-sans", ".system-sans-bold", ".system-sans-italic"},
    {ReadingFace::inter, "inter", "Inter", "Inter-Regular", "Inter-Regular_SemiBold",
     "Inter-Italic"},
};

const FaceRow& rowOf(ReadingFace face) {
    for (const FaceRow& row : faceRows)
        if (row.face == face) return row;
    // A face without a row gets the first one, so the order of the table matters here.
    return faceRows[0];
}

const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz");
constexpr double averageCharacters = 70;

// Half away from zero, as every rounding of sizes here.
double rounded(double value, double step = 1) {
    return std::round(value / step) * step;
}

// A stored name must be known and also belong to the list for its key: "inter" under the reading
// face is refused, though it is a valid interface face. The caller then takes its default.
std::optional<ReadingFace> storedFace(const QSettings& settings, const char* key,
                                      const std::vector<ReadingFace>& allowed) {
    const auto face = ReadingFaces::fromRaw(settings.value(key).toString());
    if (face && std::find(allowed.begin(), allowed.end(), *face) != allowed.end()) return face;
    return std::nullopt;
}

std::optional<QString> storedString(const QSettings& settings, const char* key) {
    // A missing key would read as an empty string and pass for a chosen family, so it is told
    // apart first.
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key).toString();
}

bool sameSize(double a, double b) {
    return a == b; // a NaN never equals, so setting one always notifies
}

} // namespace

namespace ReadingFaces {

QString rawValue(ReadingFace face) {
    return QString::fromLatin1(rowOf(face).raw);
}

std::optional<ReadingFace> fromRaw(const QString& raw) {
    for (const FaceRow& row : faceRows)
        if (raw == QLatin1String(row.raw)) return row.face;
    return std::nullopt;
}

std::optional<QString> family(ReadingFace face) {
    // The system face has no fixed family in the table: the desktop decides, and may give none.
    if (face == ReadingFace::sf) return Faces::desktopFamily();
    const FaceRow& row = rowOf(face);
    if (!*row.family) return std::nullopt;
    return QString::fromLatin1(row.family);
}

FaceNames names(ReadingFace face) {
    const FaceRow& row = rowOf(face);
    return {QString::fromLatin1(row.regular), QString::fromLatin1(row.bold),
            QString::fromLatin1(row.italic)};
}

// Besides being the faces on offer, this list and the one below decide which stored faces the
// constructor accepts.
const std::vector<ReadingFace>& readingFaces() {
    static const std::vector<ReadingFace> faces = {ReadingFace::sourceSerif, ReadingFace::literata,
                                                   ReadingFace::atkinson, ReadingFace::ovrelMono};
    return faces;
}

const std::vector<ReadingFace>& interfaceFaces() {
    static const std::vector<ReadingFace> faces = {ReadingFace::sourceSans, ReadingFace::sf,
                                                   ReadingFace::inter};
    return faces;
}

} // namespace ReadingFaces

// Picks three cuts from a family's members. The upright member nearest weight 5 is the regular
// one, and the heaviest upright member above 7 the bold one: weights 3, 5, 8 and 11 give 5 and 11.
// The italic is chosen in a second pass because it is matched to the regular cut's weight. On a
// tie the earlier member stays.
std::optional<FontFamily> FontFamily::make(const QString& name, const std::vector<Member>& members) {
    const Member* regular = nullptr;
    const Member* bold = nullptr;
    for (const Member& member : members) {
        if (member.italic) continue;
        if (!regular || std::abs(member.weight - 5) < std::abs(regular->weight - 5))
            regular = &member;
        if (member.weight > 7 && (!bold || member.weight > bold->weight)) bold = &member;
    }
    // A family with only italic members, or with none, is no family to offer.
    if (!regular) return std::nullopt;
    const Member* italic = nullptr;
    for (const Member& member : members)
        if (member.italic && (!italic || std::abs(member.weight - regular->weight) <
                                             std::abs(italic->weight - regular->weight)))
            italic = &member;
    FontFamily family;
    family.name = name;
    family.regular = regular->name;
    family.hasBold = bold != nullptr;
    // A missing bold or italic falls back to the regular cut, so the names are never left unset;
    // `hasBold` tells whether the bold is a real one.
    family.bold = bold ? bold->name : regular->name;
    family.italic = italic ? italic->name : regular->name;
    return family;
}

int FontFamily::listWeight(int systemWeight) {
    // The font lists' scale at each hundred of the font system's, 100 to 900.
    static constexpr int scale[] = {1, 2, 3, 5, 6, 8, 9, 11, 13};
    // Weights between two hundreds are interpolated: 450 gives 3.5, halfway from 5 to 6, and 5.5
    // rounds to 6. By this scale 400 becomes 5, the weight `make` looks for, and 600 becomes 8,
    // enough to count as bold.
    const double at = std::clamp(systemWeight, 100, 900) / 100.0 - 1;
    const int below = int(std::floor(at));
    // At 900 there is no entry above, so the last one is used twice.
    const int above = std::min(below + 1, 8);
    return int(std::lround(scale[below] + (scale[above] - scale[below]) * (at - below)));
}

std::optional<FontFamily> FontFamily::installedFamily(const QString& name) {
    std::vector<Member> members;
    // A member's name is the family and the style with a space between; it is the name later
    // handed on as a face name.
    for (const QString& style : QFontDatabase::styles(name))
        members.push_back({name + u' ' + style, listWeight(QFontDatabase::weight(name, style)),
                           QFontDatabase::italic(name, style)});
    return make(name, members);
}

const std::vector<FontFamily>& FontFamily::installed() {
    // The list never changes once made, which lets byName keep pointers to its elements.
    static const std::vector<FontFamily> families = [] {
        std::vector<FontFamily> found;
        for (const QString& name : QFontDatabase::families())
            if (!name.startsWith(u'.'))
                if (auto family = installedFamily(name)) found.push_back(*family);
        return found;
    }();
    return families;
}

const std::vector<FontFamily>& FontFamily::monospaced() {
    static const std::vector<FontFamily> families = [] {
        std::vector<FontFamily> found;
        for (const FontFamily& family : installed())
            if (QFontDatabase::isFixedPitch(family.name)) found.push_back(family);
        return found;
    }();
    return families;
}

const FontFamily* FontFamily::byName(const QString& name) {
    static const QHash<QString, const FontFamily*> index = [] {
        QHash<QString, const FontFamily*> made;
        for (const FontFamily& family : installed())
            if (!made.contains(family.name)) made.insert(family.name, &family);
        return made;
    }();
    // Null when no such family is installed; callers then fall back to a built-in face or the
    // system font.
    return index.value(name, nullptr);
}

// Fields are set directly and not through the setters, so loading neither writes the settings back
// nor signals.
Typography::Typography(QSettings& settings) : settings(settings) {
    reading = storedFace(settings, "readingFace", ReadingFaces::readingFaces())
                  .value_or(ReadingFace::sourceSerif);
    // The 0 read for a missing size becomes the default only as long as the least size lies above
    // 0.
    readingPoints = loadedSize(settings.value("readingSize", 0).toDouble(), leastReadingSize,
                               mostReadingSize, defaultReadingSize);
    interface = storedFace(settings, "interfaceFace", ReadingFaces::interfaceFaces())
                    .value_or(ReadingFace::sourceSans);
    interfacePoints = loadedSize(settings.value("interfaceSize", 0).toDouble(),
                                 leastInterfaceSize, mostInterfaceSize, defaultInterfaceSize);
    readingFamilyName = storedString(settings, "readingFamily");
    interfaceFamilyName = storedString(settings, "interfaceFamily");
    codeFamilyName = storedString(settings, "codeFamily");
    wide = settings.value("wideSpacing", false).toBool();
    // A face name or size no longer chosen would only take room in the resolved fonts.
    connect(this, &Typography::changed, this, [] { Faces::forgetFonts(); });
}

Typography& Typography::shared() {
    // Neither object is ever deleted, so the reference stays good until the process ends.
    // QSettings takes its place from the application's names, so these must be set before the
    // first call.
    static QSettings* settings = new QSettings;
    static Typography* typography = new Typography(*settings);
    return *typography;
}

double Typography::loadedSize(double stored, double least, double most, double fallback) {
    // Written as a negated test so that a NaN fails it too. A stored size out of range gives the
    // default, not the nearest limit.
    if (!(stored >= least && stored <= most)) return fallback;
    // Loading rounds to a whole size, so a stored 18.4 comes back as 18.
    return rounded(stored);
}

double Typography::safeSize(double size, double least, double most, double fallback) {
    // A NaN or an infinity gives the default, while a finite size out of range is moved to the
    // nearest limit.
    if (!std::isfinite(size)) return fallback;
    return std::clamp(size, least, most);
}

void Typography::write(const char* key, const QVariant& value) {
    settings.setValue(key, value);
}

void Typography::writeFamily(const char* key, const std::optional<QString>& family) {
    if (family)
        settings.setValue(key, *family);
    else
        settings.remove(key);
}

// As in the other setters, the field and the settings are written before the signal, so whoever
// answers it reads the new value. An unchanged value is written again but not signalled.
void Typography::setReadingFace(ReadingFace face) {
    const bool changes = face != reading;
    reading = face;
    write("readingFace", ReadingFaces::rawValue(face));
    if (changes) emit changed();
}

void Typography::setReadingSize(double size) {
    const double safe =
        safeSize(size, leastReadingSize, mostReadingSize, defaultReadingSize);
    // Compared after clamping: asking for more than the largest size twice signals at most once.
    const bool changes = !sameSize(safe, readingPoints);
    readingPoints = safe;
    write("readingSize", safe);
    if (changes) emit changed();
}

void Typography::setInterfaceFace(ReadingFace face) {
    const bool changes = face != interface;
    interface = face;
    write("interfaceFace", ReadingFaces::rawValue(face));
    if (changes) emit changed();
}

void Typography::setInterfaceSize(double size) {
    const double safe =
        safeSize(size, leastInterfaceSize, mostInterfaceSize, defaultInterfaceSize);
    const bool changes = !sameSize(safe, interfacePoints);
    interfacePoints = safe;
    write("interfaceSize", safe);
    if (changes) emit changed();
}

void Typography::setReadingFamily(const std::optional<QString>& family) {
    const bool changes = family != readingFamilyName;
    readingFamilyName = family;
    writeFamily("readingFamily", family);
    if (changes) emit changed();
}

void Typography::setInterfaceFamily(const std::optional<QString>& family) {
    const bool changes = family != interfaceFamilyName;
    interfaceFamilyName = family;
    writeFamily("interfaceFamily", family);
    if (changes) emit changed();
}

void Typography::setWideSpacing(bool on) {
    const bool changes = on != wide;
    wide = on;
    write("wideSpacing", on);
    if (changes) emit changed();
}

void Typography::setCodeFamily(const std::optional<QString>& family) {
    const bool changes = family != codeFamilyName;
    codeFamilyName = family;
    writeFamily("codeFamily", family);
    if (changes) emit changed();
}

FaceNames Typography::readingFonts() const {
    if (readingFamilyName)
        if (const FontFamily* family = FontFamily::byName(*readingFamilyName))
            return {family->regular, family->bold, family->italic};
    // Reached also when the chosen family is not installed; the choice itself stays stored and
    // applies again once a later run finds it.
    return ReadingFaces::names(reading);
}

QFont Typography::codeFont(double size) const {
    if (codeFamilyName)
        if (const FontFamily* family = FontFamily::byName(*codeFamilyName))
            return Faces::font(family->regular, false, size);
    return Faces::systemFont(size, Faces::Weight::regular, Faces::Design::monospaced);
}

double Typography::measureFor(double readingSize) {
    // The column is 600 wide at size 19 and grows in proportion: size 22 gives 694.7, rounded to
    // 695.
    return rounded(readingSize * 600 / 19);
}

Typography::Widths Typography::widths() const {
    QFont font = Faces::font(readingFonts().regular, false, readingPoints);
    // Wide spacing adds 4% of the size, in steps of a tenth: 0.76 at size 19 becomes 0.8.
    const double kerning = wide ? rounded(readingPoints * 0.04, 0.1) : 0;
    font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    // The spacing is set on the font before measuring, so the average width of a character
    // includes it.
    const double average = QFontMetricsF(font).horizontalAdvance(sample) / sample.size();
    const double measure = measureFor(readingPoints);
    // The first width holds about 70 average characters but is never narrower than the plain
    // measure: at size 19 an average of 9 gives 630, while an average of 8 gives 560 and is raised
    // to 600.
    return {std::max(measure, rounded(average * averageCharacters)), measure};
}

} // namespace lumera
