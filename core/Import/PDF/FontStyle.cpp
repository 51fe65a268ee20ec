/*
 * Reads a face's family and its monospaced, bold and italic traits from the font name alone. The
 * constructor drops a subset prefix, takes the family with its letter case kept, and tests a
 * lower-case copy against lists of name pieces; a name that matches none of them leaves the three
 * flags false.
 */
#include "Import/PDF/FontStyle.h"

#include <QRegularExpression>

namespace lumera {

namespace {

bool containsAny(const QString& text, const QStringList& pieces) {
    for (const QString& piece : pieces)
        if (text.contains(piece)) return true;
    return false;
}

// The style part of a name: every piece after the first, split and joined at "-".
QString stylePart(const QString& lower) {
    // The first piece is the family, so "garamond-bold-it" gives "bold-it" and a name without "-"
    // has no style part.
    QStringList pieces = lower.split(u'-', Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) pieces.removeFirst();
    return pieces.join(u'-');
}

} // namespace

const QStringList FontStyle::monoNames{
    "mono",   "courier", "consol", "menlo",  "code",   "inconsolata", "typewriter",
    "fixed",  "lucidaconsole", "andale", "cmtt", "sfmono", "monaco", "letter gothic"};

FontStyle::FontStyle(const QString& fontName) {
    // A subset prefix is six characters and a "+".
    name = fontName.indexOf(u'+') == 6 ? fontName.mid(7) : fontName;
    const QString lower = name.toLower();

    static const QRegularExpression separators(QStringLiteral("[-,]"));
    const QStringList pieces = name.split(separators, Qt::SkipEmptyParts);
    family = pieces.isEmpty() ? name : pieces.first();

    static const QStringList boldNames{"bold", "black", "heavy", "semibold",
                                       "demi", "cmbx",  "cmb10"};
    static const QStringList italicNames{"italic", "oblique", "cmti", "cmsl", "cmmi"};
    // Compared with the whole style part, since short ones such as "it" also occur inside family
    // names like "capitol".
    static const QStringList italicStyles{"it",     "bdit",           "boldit", "semiboldit",
                                          "lightit", "mediumit",      "boldcondit",
                                          "semiboldcondit", "condit", "ita",    "i",
                                          "bi"};
    mono = containsAny(lower, monoNames);
    bold = containsAny(lower, boldNames) || lower.endsWith(QStringLiteral("bd"));
    italic = containsAny(lower, italicNames) || italicStyles.contains(stylePart(lower));
}

} // namespace lumera
