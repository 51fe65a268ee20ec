/*
 * Checks the voice value type on literals alone, with no speech engine involved. It covers how a
 * language code is cut down to its base, how qualities translate to numbers and labels and back,
 * and which fields count when two voices are compared.
 */
#include "Speech/InstalledVoice.h"

#include <gtest/gtest.h>

using namespace lumera;
using Quality = InstalledVoice::Quality;

// Both "-" and "_" separate pieces, and empty pieces are skipped: "_fr-CA" gives "fr", while "-_-"
// has no piece at all and gives an empty string.
TEST(InstalledVoiceTests, baseLanguageIsTheFirstPieceLowerCased) {
    const struct {
        QString code;
        QString base;
    } cases[] = {
        {"en-US", "en"}, {"EN_gb", "en"}, {"en", "en"},     {"zh-Hant-TW", "zh"}, {"pt_BR", "pt"},
        {"", ""},        {"-_-", ""},     {"_fr-CA", "fr"}, {"--de", "de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstalledVoice::base(c.code), c.base) << c.code.toStdString();

    const InstalledVoice voice("v", "Voice", "DE_at", Quality::standard, false, false);
    EXPECT_EQ(voice.baseLanguage(), "de");
}

TEST(InstalledVoiceTests, qualityIsOrderedLabelledAndMadeFromRawValues) {
    EXPECT_LT(Quality::standard, Quality::enhanced);
    EXPECT_LT(Quality::enhanced, Quality::premium);
    const struct {
        Quality quality;
        int raw;
        const char* label;
    } cases[] = {
        {Quality::standard, 0, "Standard"},
        {Quality::enhanced, 1, "Enhanced"},
        {Quality::premium, 2, "Premium"},
    };
    // The index is also the position in allQualities, so this fixes that list's order as lowest
    // quality first.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(InstalledVoice::allQualities[i], cases[i].quality);
        EXPECT_EQ(InstalledVoice::rawValue(cases[i].quality), cases[i].raw);
        EXPECT_EQ(InstalledVoice::qualityOf(cases[i].raw), cases[i].quality);
        EXPECT_EQ(InstalledVoice::label(cases[i].quality), cases[i].label);
    }
    // Just below and just above the range 0 to 2: such a number gives no quality, not the nearest
    // one.
    EXPECT_EQ(InstalledVoice::qualityOf(-1), std::nullopt);
    EXPECT_EQ(InstalledVoice::qualityOf(3), std::nullopt);
}

TEST(InstalledVoiceTests, voicesAreEqualOnlyWhenEveryFieldIs) {
    const InstalledVoice voice("id", "Name", "en-US", Quality::enhanced, false, false);
    EXPECT_EQ(voice, InstalledVoice("id", "Name", "en-US", Quality::enhanced, false, false));
    // Each entry differs from the voice above in one field only, so a field left out of the
    // comparison fails at its own entry.
    const InstalledVoice others[] = {
        {"id2", "Name", "en-US", Quality::enhanced, false, false},
        {"id", "Name2", "en-US", Quality::enhanced, false, false},
        {"id", "Name", "en-GB", Quality::enhanced, false, false},
        {"id", "Name", "en-US", Quality::premium, false, false},
        {"id", "Name", "en-US", Quality::enhanced, true, false},
        {"id", "Name", "en-US", Quality::enhanced, false, true},
    };
    for (const InstalledVoice& other : others)
        EXPECT_NE(voice, other) << other.id.toStdString() << other.name.toStdString();
}
