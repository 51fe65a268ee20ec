/*
 * Resolves a palette member or a figure index to a QColor: a table gives the Tone, and one helper
 * picks its light or dark value and applies the opacity. Calls that name no appearance read the
 * shared AppearanceState at that moment, so a colour kept by the caller does not follow a later
 * change.
 */
#include "style/Palette.h"

#include "style/Appearance.h"

#include <algorithm>
#include <array>

namespace lumera::Palette {

namespace {

// Indexed by the value of Member, so the rows must stand in the enum's order. A row left out would
// still compile: the last entry would be zero and read as black.
constexpr std::array<Tone, memberCount> tones = {{
    {0xFF15130F, 0xFFF4F0E8}, // ink
    {0xFF1C1A16, 0xFFE9E4DA}, // text
    {0xFFFDFCF9, 0xFF15130F}, // onSolid
    {0xFF27241F, 0xFFD9D2C6}, // pageText
    {0xFF6B665C, 0xFFA39C8F}, // muted
    {0xFF625E54, 0xFFA39C8F}, // marginMuted
    {0xFFD0C9BC, 0xFF403B34}, // rule
    {0xFFE7E2D9, 0xFF2B2823}, // hairline
    {0xFF30240F, 0xFFFFF8EB}, // edge
    {0xFF30240F, 0xFF000000}, // shadow
    {0xFFFDFCF9, 0xFF1A1815}, // paper
    {0xFFFDFCF9, 0xFF1A1815}, // windowBackground
    {0xFFFDFCF9, 0xFF1A1815}, // surface
    {0xFFFDFCF9, 0xFF25221E}, // card
    {0xFFEFEBE4, 0xFF25221E}, // chip
    {0xFFF2EFE9, 0xFF23211D}, // wash
    {0xFFEDE9E1, 0xFF100F0D}, // well
    {0xFFF2EFE9, 0xFF100F0D}, // deskDimmed
    {0xFF3443A6, 0xFFA9B3FF}, // claude
    {0xFFE0452A, 0xFFFF7456}, // point
    {0xFFB93A24, 0xFFFF7A5C}, // warning
    {0xFF2C7A4B, 0xFF6CC08F}, // success
    {0xFFF6E6A6, 0xFF4A3F1C}, // highlight
}};

constexpr std::array<Tone, figureCount> figures = {{
    {0xFFB8892F, 0xFFD6B469}, // gold
    {0xFF4C8F86, 0xFF7FBDB4}, // teal
    {0xFF8A6AA3, 0xFFB89CCB}, // plum
    {0xFF71883F, 0xFFA3B872}, // moss
    {0xFFB25A76, 0xFFD78FA6}, // rose
}};

QColor made(const Tone& tone, Appearance appearance, double opacity) {
    QColor color = QColor::fromRgb(appearance == Appearance::dark ? tone.dark : tone.light);
    // The opacity alone decides the alpha; 1.4 is held to 1.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace

Tone tone(Member member) {
    return tones.at(size_t(member));
}

QColor color(Member member, Appearance appearance, double opacity) {
    return made(tone(member), appearance, opacity);
}

QColor color(Member member, double opacity) {
    return color(member, AppearanceState::shared().current(), opacity);
}

// A C++ remainder keeps the sign, hence the second step: -1 gives -1, then 4; 7 gives 2, then 7,
// then 2.
int dotIndex(int index) {
    return ((index % figureCount) + figureCount) % figureCount;
}

Tone figureTone(int index) {
    return figures.at(size_t(dotIndex(index)));
}

QColor dot(int index, double opacity) {
    return made(figureTone(index), AppearanceState::shared().current(), opacity);
}

} // namespace lumera::Palette
