/*
 * Checks how a key combination, a key code with modifier bits, is read from text, written back,
 * shown to the reader and made from a key press. The numbers join the tests: the key shown as K is
 * code 40 throughout, and the modifier bits add up to one number.
 */
#include "platform/KeyCombo.h"

#include <gtest/gtest.h>

using lumera::KeyCombo;

// Each number must fit 32 unsigned bits, so 4294967295 is read and 4294967296 is not. A doubled
// colon reads as one, and -0 passes as zero.
TEST(KeyCombo, ReadsOnlyTwoWholeNumbersAroundAColon) {
    struct Case {
        const char* text;
        std::optional<KeyCombo> combo;
    };
    const Case cases[] = {
        {"15:6144", KeyCombo{15, 6144}},
        {"15::6144", KeyCombo{15, 6144}},
        {"+15:6144", KeyCombo{15, 6144}},
        {"-0:6144", KeyCombo{0, 6144}},
        {"4294967295:0", KeyCombo{4294967295u, 0}},
        {"15", std::nullopt},
        {"15:6144:0", std::nullopt},
        {":", std::nullopt},
        {"", std::nullopt},
        {"R:6144", std::nullopt},
        {"15: 6144", std::nullopt},
        {"15:-1", std::nullopt},
        {"-1:0", std::nullopt},
        {"+:0", std::nullopt},
        {"4294967296:0", std::nullopt},
        {"99999999999999999999:0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCombo::fromText(QString::fromLatin1(c.text)), c.combo) << c.text;
}

TEST(KeyCombo, TextFormReadsBack) {
    const KeyCombo combo{40, KeyCombo::control | KeyCombo::shift};
    EXPECT_EQ(combo.text(), "40:4608");
    EXPECT_EQ(KeyCombo::fromText(combo.text()), combo);
}

TEST(KeyCombo, DisplaysModifiersInFixedOrderThenTheKey) {
    // 6144 is 0x1800, Ctrl 0x1000 with Alt 0x800; 4608 is 0x1200, Ctrl with Shift 0x200. Super is
    // 0x100.
    EXPECT_EQ((KeyCombo{15, 6144}).display(), "Ctrl+Alt+R");
    EXPECT_EQ((KeyCombo{37, 6144}).display(), "Ctrl+Alt+L");
    EXPECT_EQ((KeyCombo{40, 4608}).display(), "Ctrl+Shift+K");
    EXPECT_EQ((KeyCombo{40, 0x1B00}).display(), "Ctrl+Alt+Shift+Super+K");
}

// A code with no name shows as a question mark, however large it is.
TEST(KeyCombo, NamesFixedKeysAndUnknownOnes) {
    struct Case {
        std::uint32_t code;
        const char* name;
    };
    const Case cases[] = {{49, "Space"}, {36, "Return"}, {48, "Tab"}, {53, "Esc"}, {51, "Backspace"},
                          {122, "F1"}, {111, "F12"}, {8, "C"}, {50, "`"}, {200, "?"}, {70000, "?"}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyCombo::keyName(c.code), QString::fromUtf8(c.name)) << c.code;
}

// Shift alone makes no combination, and the keypad flag leaves no bit in the result.
TEST(KeyCombo, KeyPressNeedsCtrlAltOrSuper) {
    const std::uint32_t k = 37 + 8; // the K position in X's numbering
    EXPECT_EQ(KeyCombo::fromKeyPress(k, Qt::ShiftModifier), std::nullopt);
    EXPECT_EQ(KeyCombo::fromKeyPress(k, Qt::NoModifier), std::nullopt);
    EXPECT_EQ(KeyCombo::fromKeyPress(k, Qt::ShiftModifier | Qt::MetaModifier), (KeyCombo{40, 0x300}));
    EXPECT_EQ(KeyCombo::fromKeyPress(k, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier),
              (KeyCombo{40, 0x1B00}));
    EXPECT_EQ(KeyCombo::fromKeyPress(k, Qt::ControlModifier | Qt::KeypadModifier), (KeyCombo{40, 0x1000}));
    EXPECT_EQ(KeyCombo::fromKeyPress(3, Qt::ControlModifier), std::nullopt); // no such key
}

// A letter that no key types gives no code rather than a near one.
TEST(KeyCombo, FindsTheKeyThatTypesALetter) {
    EXPECT_EQ(KeyCombo::keyCodeFor(u"c"), 8);
    EXPECT_EQ(KeyCombo::keyCodeFor(u"r"), 15);
    EXPECT_EQ(KeyCombo::keyCodeFor(u"é"), std::nullopt);
}
