#pragma once

#include "style/Labels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

namespace lumera {

// The margin's own looks: its serif, set at a size and line given for the default interface
// size, and the palette members its views name by their role in the margin.
namespace MarginStyles {

inline TextStyle serif(double size, double line) {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), size, line, 400);
}
inline TextStyle serif15() { return serif(15, 22); }
inline TextStyle serif16() { return serif(16, 23); }

constexpr Palette::Member accent = Palette::claude; // Claude's words, focused underlines
constexpr Palette::Member body = Palette::text;     // proposals, the fill of capsules
constexpr Palette::Member onBody = Palette::onSolid;
constexpr Palette::Member muted = Palette::marginMuted; // quiet buttons at rest
constexpr Palette::Member faint = Palette::muted;       // small-capitals labels
constexpr Palette::Member coral = Palette::point;       // highlight actions
constexpr Palette::Member softInk = Palette::pageText;

// The height of a capsule button and of the reply box.
constexpr int capsuleHeight = 26;
constexpr int capsulePadding = 12;

// The most lines a label of the margin wraps to when nothing cuts it.
constexpr int unlimited = 1000;

// Lets a label wrap to `lines`, its height following its width: a fixed height would hold it
// to one line inside the card's layouts.
inline void wrap(StyledLabel* label, int lines = unlimited) {
    label->setMaximumLines(lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

} // namespace MarginStyles

} // namespace lumera
