/*
 * Checks which colour each palette name gives in light and dark, and how the app decides which of
 * the two applies. Colours are looked up with the appearance passed in, except in the last test,
 * which reads the one currently set on the shared AppearanceState. Deciding the appearance is
 * tested as a plain function of theme, portal value and window colour, so the desktop the tests
 * run on has no say in it.
 */
#include "style/Appearance.h"
#include "style/Palette.h"

#include <gtest/gtest.h>

#include <climits>

namespace lumera {
namespace {

using namespace Palette;

TEST(Palette, NamesOfOtherPartsResolveToTheSameColours) {
    // Name used by the window's parts, the value it is given there, light and dark.
    const struct {
        Member member;
        // These are written as alpha, red, green, blue, so the leading FF also checks that the
        // colour is opaque.
        QRgb light;
        QRgb dark;
    } cases[] = {
        {faint, 0xFFD0C9BC, 0xFF403B34},       {divider, 0xFFE7E2D9, 0xFF2B2823},
        {peek, 0xFFF2EFE9, 0xFF100F0D},        {selectedRow, 0xFFF2EFE9, 0xFF23211D},
        {backdrop, 0xFFEDE9E1, 0xFF100F0D},    {pie, 0xFF1C1A16, 0xFFE9E4DA},
        {done, 0xFF2C7A4B, 0xFF6CC08F},        {page, 0xFFFDFCF9, 0xFF1A1815},
        {inset, 0xFFEFEBE4, 0xFF25221E},       {inverseText, 0xFFFDFCF9, 0xFF15130F},
        {noteSecondary, 0xFF625E54, 0xFFA39C8F}, {warm, 0xFFE0452A, 0xFFFF7456},
        {solid, 0xFF1C1A16, 0xFFE9E4DA},       {softRule, 0xFFE7E2D9, 0xFF2B2823},
    };
    // Both appearances are needed to tell some names apart: peek and selectedRow are the same in
    // light and differ in dark.
    for (const auto& c : cases) {
        EXPECT_EQ(color(c.member, Appearance::light).rgba(), c.light) << int(c.member);
        EXPECT_EQ(color(c.member, Appearance::dark).rgba(), c.dark) << int(c.member);
    }
}

// An opacity beyond the range is held to its nearest end, 7 to fully opaque and -1 to fully clear,
// instead of giving an invalid colour.
TEST(Palette, OpacityIsAppliedAndKeptWithinRange) {
    EXPECT_NEAR(color(edge, Appearance::light, 0.12).alphaF(), 0.12, 0.01);
    EXPECT_EQ(color(edge, Appearance::light, 7).alpha(), 255);
    EXPECT_EQ(color(edge, Appearance::light, -1).alpha(), 0);
}

// The remainder in C++ keeps the sign of the index, so -1 % 5 is -1 and must be brought up to 4,
// the last colour. INT_MIN leaves -3 and so lands on 2, as 7 does; it has no positive counterpart
// in an int, so taking the absolute value first would overflow.
TEST(Palette, DotWrapsAnyIndexIntoTheFiveFigureColours) {
    const struct {
        int index;
        QRgb light;
    } cases[] = {
        {0, 0xFFB8892F}, {5, 0xFFB8892F}, {7, 0xFF8A6AA3}, {-1, 0xFFB25A76},
        {-6, 0xFFB25A76}, {INT_MIN, 0xFF8A6AA3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(figureTone(c.index).light, c.light) << c.index;
}

// A theme of "dark" or "light" wins over everything else. Otherwise a portal value of 1 means dark
// and 2 light, while 0 or none leaves it to how dark the window colour is. An unknown theme such
// as "sepia" is treated like "system", and an invalid window colour gives light.
TEST(Appearance, ThemeDecidesFirstThenThePortalThenThePlatformWindow) {
    const QColor lightWindow(0xEF, 0xEF, 0xEF), darkWindow(0x30, 0x30, 0x30);
    const struct {
        const char* theme;
        std::optional<uint> portal;
        QColor window;
        Appearance expected;
    } cases[] = {
        {"dark", 2, lightWindow, Appearance::dark},
        {"light", 1, darkWindow, Appearance::light},
        {"system", 1, lightWindow, Appearance::dark},
        {"system", 2, darkWindow, Appearance::light},
        {"system", 0, darkWindow, Appearance::dark},
        {"system", std::nullopt, lightWindow, Appearance::light},
        {"sepia", std::nullopt, darkWindow, Appearance::dark},
        {"system", std::nullopt, QColor(), Appearance::light},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppearanceState::resolve(c.theme, c.portal, c.window), c.expected) << c.theme;
}

TEST(Appearance, ChangingThemeTellsObserversOnlyOnARealChange) {
    AppearanceState& state = AppearanceState::shared();
    // Sets a known start, as an earlier test may have left another theme on the shared state; it
    // comes before the connection so that it is not counted.
    state.setTheme(QStringLiteral("light"));
    int told = 0;
    const auto connection =
        QObject::connect(&state, &AppearanceState::changed, [&told] { ++told; });
    state.setTheme(QStringLiteral("light"));
    EXPECT_EQ(told, 0);
    state.setTheme(QStringLiteral("dark"));
    EXPECT_EQ(told, 1);
    // With no appearance passed, the lookup follows the theme just set.
    EXPECT_EQ(Palette::color(paper).rgba(), 0xFF1A1815u);
    state.setTheme(QStringLiteral("light"));
    // The lambda refers to a local counter while the state lives on, so the connection must go
    // before the test returns.
    QObject::disconnect(connection);
}

} // namespace
} // namespace lumera
