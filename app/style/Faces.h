#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace lumera {

// Faces are written as a PostScript name (or, on Linux, a family with its style words),
// optionally followed by "@" and a numeric weight; names beginning ".system-" stand for
// the system font. Resolution goes through the layout engine's font book, so the page and
// the interface measure with the same fonts.
namespace Faces {

enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class Design { standard, serif, rounded, monospaced };

struct Split {
    QString name;
    double weight = 400;
    friend bool operator==(const Split&, const Split&) = default;
};

// The name and weight of a face: the text after the last "@" is the weight when it reads
// as a finite number; otherwise the whole text is the name at 400.
Split split(const QString& face);
// The name alone at 400, else the name, "@" and the whole weight. A weight that is not
// finite counts as 400.
QString faceName(const QString& name, double weight);
bool isVariable(const QString& name);
// The face as the font system here finds it: a built-in PostScript name becomes its family
// and style words, the weight after "@" kept.
QString linuxFace(const QString& face);

int numericWeight(Weight weight);
int fontListWeight(Weight weight);
QFont::Weight systemWeight(Weight weight);

// A face at a size; a face the font system lacks gives the system font of the size.
// Resolved once per face, flag and size, until forgetFonts().
QFont font(const QString& face, bool oldStyle, double size);
// Drops the fonts font() kept: the installed fonts or the reader's font choices changed.
void forgetFonts();
// An installed family at a weight, none when the font system lacks the family.
std::optional<QFont> familyFont(const QString& family, Weight weight, double size);
// The system font of a size, weight and design: for the standard design the shipped sans
// where it is installed, so that the page looks alike on every desktop.
QFont systemFont(double size, Weight weight, Design design);
// The family of the desktop's own font as the font system finds it, none without one.
std::optional<QString> desktopFamily();
// The font set as typed, for table cells: no contextual alternates, which in the interface
// face turn the x of "lzo1x 1" into a times sign. This Qt cannot switch off one feature,
// so shaping is skipped; scripts that need shaping still get it.
QFont asTyped(QFont font);

// The folder of the shipped fonts made ready for the font system.
QString bundledFontFolder();
// Registers the shipped fonts for this process, once; silent when they are missing.
void registerBundledFonts();

} // namespace Faces

} // namespace lumera
