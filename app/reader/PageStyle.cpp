/*
 * Turns the reader's typography settings into the measures and faces the page is laid out with.
 * The shared settings are first gathered into plain inputs, then turned into a style by a function
 * that depends on those inputs alone, and last the face names are translated for the font system.
 * The reading size sets the body faces and the line height, and the line height sets the paragraph
 * and heading gaps. Labels, marks, tables and code blocks keep fixed text sizes.
 */
#include "reader/PageStyle.h"

#include "style/Faces.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QFontMetricsF>
#include <cmath>

namespace lumera {

namespace {

constexpr double tableFloor = 21;
constexpr double tableTextSize = 14;

// Halves away from zero, and nothing for a value that is not a number.
double roundHalfAway(double value) {
    // Infinite values become 0 as well.
    return std::isfinite(value) ? std::round(value) : 0;
}

// Adds the bold weight to the two variable faces, as in SourceSerif4Roman-Regular@620; any other
// name is returned unchanged.
QString weighted(const QString& face) {
    if (face == QLatin1String("SourceSerif4Roman-Regular") ||
        face == QLatin1String("SourceSerif4Italic-Italic"))
        return face + QLatin1Char('@') + QString::number(pageBoldWeight);
    return face;
}

LayoutFace face(QString name, double size, double tracking, bool oldStyle) {
    return LayoutFace{std::move(name), size, tracking, oldStyle};
}

// The faces as the font system here knows them: the layout engine finds fonts by family
// and style words, not by the PostScript names the reading fonts are chosen by.
LayoutStyle withLinuxFaces(LayoutStyle style) {
    // Every face the style sets must be in this list; one left out would keep a name the layout
    // engine cannot look up.
    for (LayoutFace* face : {&style.body, &style.strong, &style.emphasis, &style.strongEmphasis,
                             &style.code, &style.heading, &style.subheading, &style.label,
                             &style.key, &style.mark, &style.heavyMark, &style.table.key,
                             &style.table.text, &style.codeBlock.face})
        face->name = Faces::linuxFace(face->name);
    return style;
}

} // namespace

double pageLine(double readingSize, bool wideSpacing) {
    // A reading size of 19 gives 31, or 36 with wide spacing (36.1 rounded).
    return roundHalfAway(wideSpacing ? readingSize * 1.9 : readingSize * 31.0 / 19.0);
}

LayoutStyle pageLayoutStyle(const PageStyleInputs& in) {
    const double s = in.readingSize;
    // Rounded to a tenth of a point: size 16 gives 0.64, which becomes 0.6.
    const double tracking = in.wideSpacing ? roundHalfAway(s * 0.04 * 10) / 10 : 0;
    const double line = pageLine(s, in.wideSpacing);
    const QString bold = weighted(in.bold);
    const QString system600 = QStringLiteral(".system-sans@600");

    LayoutStyle style;
    style.body = face(in.regular, s, tracking, true);
    style.strong = face(bold, s, tracking, true);
    style.emphasis = face(in.italic, s, tracking, true);
    // For an italic that is not variable the weight adds nothing, and this face equals the plain
    // emphasis.
    style.strongEmphasis = face(weighted(in.italic), s, tracking, true);
    style.code = face(in.codeFace, s - 1.5, 0, false);
    // Heading tracking arrives in ems and is multiplied by the size to get points: -0.006 at 18 is
    // -0.108.
    style.heading = face(bold, in.headingSize, in.headingTracking * in.headingSize, false);
    style.subheading =
        face(bold, in.subheadingSize, in.subheadingTracking * in.subheadingSize, false);
    style.label = face(system600, 11, 0.88, false);
    style.key = face(system600, 13, 0, false);
    style.mark = face(QStringLiteral(".system-sans@500"), 10, 0, false);
    style.heavyMark = face(QStringLiteral(".system-sans@700"), 10, 0, false);
    style.markRaise = 4;
    style.line = line;
    // With a line of 24 the gaps are 12, 12 and 6.
    style.paragraphGap = 0.5 * line;
    style.headingGap = 0.5 * line;
    style.headingBelow = 0.25 * line;
    // Size 15 gives 6.67, rounded to 7.
    style.itemGap = roundHalfAway(s * 4 / 9);
    style.quoteRule = 2;
    style.quoteInset = 12;
    style.calloutLabel = 18;
    // These values are matched by position, so their order must follow the fields of the struct.
    // The last is the row's line: a measured 18.2 rounds up to 19 and is lifted to the floor of
    // 21, while 23.1 becomes 24.
    style.table = LayoutStyle::Table{24,
                                     25,
                                     118,
                                     14,
                                     5,
                                     face(QStringLiteral(".system-sans@600"), 12.5, 0, false),
                                     face(in.regular, tableTextSize, 0, true),
                                     std::max(tableFloor, std::ceil(in.tableLine))};
    style.codeBlock = LayoutStyle::Code{face(in.codeFace, 12, 0, false), 17, 10};
    style.figureHeight = 320;
    style.figureCap = 1.25;
    return style;
}

LayoutStyle readingLayoutStyle() {
    const Typography& typography = Typography::shared();
    const FaceNames faces = typography.readingFonts();
    PageStyleInputs in;
    in.readingSize = typography.readingSize();
    in.wideSpacing = typography.wideSpacing();
    in.regular = faces.regular;
    in.bold = faces.bold;
    in.italic = faces.italic;
    in.codeFace = QStringLiteral(".system-mono");
    if (const auto family = typography.codeFamily())
        if (const FontFamily* installed = FontFamily::byName(*family))
            in.codeFace = installed->regular;
    const TextStyle heading = TextStyle::pageHeading();
    const TextStyle strong = TextStyle::pageStrong();
    in.headingSize = heading.size;
    in.headingTracking = heading.tracking;
    in.subheadingSize = strong.size;
    in.subheadingTracking = strong.tracking;
    // Measured at the same size the table text is set in, so both must use the one constant.
    const QFontMetricsF metrics(Faces::font(in.regular, false, tableTextSize));
    in.tableLine = metrics.ascent() + metrics.descent() + metrics.leading();
    // Translation comes last because weighting compares the original face names.
    return withLinuxFaces(pageLayoutStyle(in));
}

} // namespace lumera
