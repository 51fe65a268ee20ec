#pragma once

#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QRectF>

class QPainter;

namespace lumera {
class StyledLabel;
}

namespace lumera {

// The settings' own names for the shared colours and the few text styles only they use.
namespace SettingsLook {

constexpr Palette::Member raised = Palette::card;
constexpr Palette::Member sunken = Palette::well;
constexpr Palette::Member shade = Palette::wash;
constexpr Palette::Member line = Palette::rule;
constexpr Palette::Member alert = Palette::warning;
constexpr Palette::Member onInk = Palette::onSolid;
constexpr Palette::Member ok = Palette::success;

constexpr double fieldHeight = 30;
constexpr double fieldPadding = 12;
// What an unavailable row keeps of its opacity.
constexpr double offOpacity = 0.45;

TextStyle groupTitle();
TextStyle placeTitle();
TextStyle agentName();
TextStyle medium(TextStyle style);

// The capsule field behind a menu's label, a picker or a shortcut.
void paintFieldCapsule(QPainter& painter, const QRectF& rect);
// A label and the up-down chevron in a capsule field, as menus show their value.
void paintMenuField(QPainter& painter, const QRectF& rect, const QString& label);
double menuFieldWidth(const QString& label);

// A label that wraps onto at most `lines` lines and takes the height its width needs.
void wrap(StyledLabel* label, int lines);

} // namespace SettingsLook

} // namespace lumera
