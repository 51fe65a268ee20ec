/*
 * Runs the voice listing against the espeak-ng voices actually installed, so the expectations are
 * rules about voices rather than a fixed list of names. The listing is first checked by itself,
 * voice by voice and for repeatability, and is then handed to VoicePick::best to see which
 * language the pick has.
 */
#include "Speech/EspeakVoices.h"
#include "Speech/VoicePick.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lumera;

TEST(EspeakVoicesTests, listsTheInstalledVoicesAsPlainVoices) {
    const std::vector<InstalledVoice> voices = EspeakVoices::installed();
    ASSERT_FALSE(voices.empty());
    QSet<QString> ids;
    for (const InstalledVoice& voice : voices) {
        EXPECT_FALSE(voice.id.isEmpty());
        EXPECT_FALSE(voice.name.isEmpty()) << voice.id.toStdString();
        EXPECT_FALSE(voice.baseLanguage().isEmpty()) << voice.id.toStdString();
        EXPECT_EQ(voice.quality, InstalledVoice::Quality::standard);
        EXPECT_FALSE(voice.novelty || voice.personal);
        ids.insert(voice.id);
    }
    // The set drops duplicates, so two voices sharing an identifier would leave it smaller than
    // the list.
    EXPECT_EQ(ids.size(), qsizetype(voices.size())) << "identifiers are the saved keys";
    // A second listing gives the same voices.
    EXPECT_EQ(EspeakVoices::installed(), voices);
}

TEST(EspeakVoicesTests, commonLanguagesResolveToAVoiceOfThatLanguage) {
    const std::vector<InstalledVoice> voices = EspeakVoices::installed();
    const struct {
        QString language;
        std::optional<QString> region;
    } cases[] = {
        {"en", std::nullopt},
        {"en-US", QString("en_US")},
        {"de", std::nullopt},
        {"fr-FR", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto best = VoicePick::best(voices, c.language, c.region);
        ASSERT_TRUE(best) << c.language.toStdString();
        // Only the base is compared: for "fr-FR" a voice of another French region would pass too.
        EXPECT_EQ(best->baseLanguage(), InstalledVoice::base(c.language));
    }
    const auto american = VoicePick::best(voices, "en-US");
    ASSERT_TRUE(american);
    EXPECT_EQ(american->language.toLower(), "en-us");
}
