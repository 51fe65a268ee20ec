#pragma once

#include <QColor>
#include <QRgb>

namespace lumera {

enum class Appearance { light, dark };

// The application's colours, each a light and a dark sRGB value. Views never use a literal
// colour: they ask for a member and apply their own opacity. The appearance in effect is
// the one `Appearance` settles on (the "theme" setting, else the desktop's scheme).
namespace Palette {

enum Member {
    ink,              // primary interface text
    text,             // ordinary interface text; also the fill of solid controls
    onSolid,          // text on a solid fill
    pageText,         // text of the page
    muted,            // secondary text
    marginMuted,      // secondary text of the margin
    rule,             // lines, outlines and strokes
    hairline,         // the reader's quiet rules, tracks
    edge,             // borders, always at low opacity
    shadow,           // shadows and scrims, always at low opacity
    paper,            // the hub's content and the desk
    windowBackground, // the window's own background
    surface,          // floating strips, settings groups, the command palette
    card,             // cards and menus
    chip,             // chips, keycaps, capsules
    wash,             // hover and selection wash of rows
    well,             // recessed backgrounds
    deskDimmed,       // the desk while the panes fold for reading
    claude,           // Claude's mark and words
    point,            // the reader's current place
    warning,          // warnings and failures
    success,          // checks and done states
    highlight,        // the highlighter band
    memberCount
};

// Other names the window's parts use for the same colours, resolved by value.
constexpr Member solid = text;
constexpr Member pie = text;
constexpr Member faint = rule;
constexpr Member divider = hairline;
constexpr Member peek = deskDimmed;
constexpr Member selectedRow = wash;
constexpr Member backdrop = well;
constexpr Member done = success;
constexpr Member page = paper;
constexpr Member inset = chip;
constexpr Member rowFill = wash;
constexpr Member strong = ink;
constexpr Member secondary = muted;
constexpr Member noteSecondary = marginMuted;
constexpr Member softRule = hairline;
constexpr Member warm = point;
constexpr Member read = success;
constexpr Member inverseText = onSolid;

struct Tone {
    QRgb light;
    QRgb dark;
    friend bool operator==(const Tone&, const Tone&) = default;
};

Tone tone(Member member);
QColor color(Member member, Appearance appearance, double opacity = 1.0);
// In the appearance in effect.
QColor color(Member member, double opacity = 1.0);

// The five colours of figures and project marks: gold, teal, plum, moss, rose.
constexpr int figureCount = 5;
Tone figureTone(int index);
// The figure colour of a project's colour index; any integer wraps into the five.
QColor dot(int index, double opacity = 1.0);
int dotIndex(int index);

} // namespace Palette

} // namespace lumera
