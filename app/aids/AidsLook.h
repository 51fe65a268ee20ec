#pragma once

#include "style/Palette.h"
#include "style/TextStyle.h"

namespace lumera {

// The aids' own names for the shared colours, and the few measures their views share.
namespace AidsLook {

constexpr Palette::Member ink = Palette::ink;
constexpr Palette::Member strongInk = Palette::text;
constexpr Palette::Member secondaryInk = Palette::muted;
constexpr Palette::Member inverse = Palette::onSolid;
constexpr Palette::Member paper = Palette::paper;
constexpr Palette::Member panel = Palette::chip;
constexpr Palette::Member rule = Palette::hairline;
constexpr Palette::Member red = Palette::point;
// Always drawn at 10 %: the disc behind a tool that is on or under the pointer.
constexpr Palette::Member warmTint = Palette::edge;
constexpr double warmTintOpacity = 0.10;

// A style's font alone, at medium weight: no line height, case or tracking of its own.
TextStyle mediumFont(TextStyle style);

} // namespace AidsLook

} // namespace lumera
