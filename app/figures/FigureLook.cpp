/*
 * Turns a look into the CSS variables of a figure page, reading the palette for the look's own
 * light or dark setting rather than for the app's current one.
 */
#include "figures/FigureLook.h"

#include "Quiz/Writers/FigurePages.h"
#include "style/Palette.h"

namespace lumera {

QString cssColour(QRgb colour, double alpha, bool hex) {
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    // Channels are padded to two digits, so 5, 160, 255 gives #05A0FF; the alpha is not used in
    // this form.
    if (hex)
        return QStringLiteral("#%1%2%3")
            .arg(r, 2, 16, QLatin1Char('0'))
            .arg(g, 2, 16, QLatin1Char('0'))
            .arg(b, 2, 16, QLatin1Char('0'))
            .toUpper();
    // QString::number() ignores the locale, so the alpha keeps the decimal point CSS needs: 0.26
    // stays "0.26".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(r).arg(g).arg(b).arg(QString::number(alpha, 'g', 15));
}

std::map<QString, QString> FigureLook::variables() const {
    const Appearance appearance = dark ? Appearance::dark : Appearance::light;
    auto hexOf = [&](Palette::Member member) {
        return cssColour(Palette::color(member, appearance).rgb(), 1, true);
    };
    std::map<QString, QString> made{
        {"ink", hexOf(page ? Palette::pageText : Palette::claude)},
        {"muted", hexOf(page ? Palette::secondary : Palette::noteSecondary)},
        {"rule", hexOf(Palette::rule)},
        {"serif", R"("Source Serif 4", Georgia, serif)"},
        {"sans", "-apple-system, system-ui, sans-serif"},
        {"mono", R"(ui-monospace, "SF Mono", monospace)"},
    };
    if (page) made["page"] = hexOf(Palette::page);
    const double soft = dark ? 0.3 : 0.26;
    // The smaller count bounds the loop, so neither the names nor the tones are read past their
    // end.
    const int pairs = std::min<int>(int(FigurePage::colours.size()), Palette::figureCount);
    for (int i = 0; i < pairs; ++i) {
        const Palette::Tone tone = Palette::figureTone(i);
        const QRgb colour = dark ? tone.dark : tone.light;
        const QString name = QString::fromLatin1(FigurePage::colours[size_t(i)]);
        // Each name yields two variables, the opaque colour and a "-soft" one at alpha 0.3 in dark
        // or 0.26 in light.
        made[name] = cssColour(colour, 1, true);
        made[name + QStringLiteral("-soft")] = cssColour(colour, soft, false);
    }
    return made;
}

} // namespace lumera
