/*
 * Checks how VoicePick chooses one voice and how it orders the list of choices. A case builds a
 * small vector of voices, passes it in with a language and, where it matters, a region and a
 * system default id, then compares ids. The ranking these cases pin down is quality, then a match
 * with the target language tag, then the system default, then the name, then the earlier place in
 * the vector.
 */
#include "Speech/VoicePick.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace lumera;
using Quality = InstalledVoice::Quality;

namespace {

// Without a name the id doubles as the name, so it also takes part in the tie-break by name. The
// two flags are positional: novelty comes before personal.
InstalledVoice voice(const QString& id, const QString& language, Quality quality,
                     const QString& name = {}, bool novelty = false, bool personal = false) {
    return {id, name.isEmpty() ? id : name, language, quality, novelty, personal};
}

// Reduces the picked voice to its id but keeps "nothing picked" as nullopt, so one comparison
// covers both outcomes.
std::optional<QString> bestId(const std::vector<InstalledVoice>& voices, const QString& language,
                              const std::optional<QString>& region = std::nullopt,
                              const std::optional<QString>& systemDefault = std::nullopt) {
    const auto best = VoicePick::best(voices, language, region, systemDefault);
    if (!best) return std::nullopt;
    return best->id;
}

QStringList ids(const std::vector<InstalledVoice>& voices) {
    QStringList result;
    for (const InstalledVoice& voice : voices)
        result << voice.id;
    return result;
}

} // namespace

TEST(VoicePickTests, higherQualityWinsWhateverTheRegionAndDefault) {
    const std::vector<InstalledVoice> voices{voice("std", "en-GB", Quality::standard),
                                             voice("enh", "en-US", Quality::enhanced)};
    EXPECT_EQ(bestId(voices, "en"), "enh");
    // Region and default both favour "std", and it still loses to the better quality.
    EXPECT_EQ(bestId(voices, "en-GB", QString("en-GB"), QString("std")), "enh");
    EXPECT_EQ(bestId(voices, "en_GB", QString("en_GB"), QString("std")), "enh");
}

TEST(VoicePickTests, regionOfTheSameLanguageIsTheTarget) {
    // Quality and name are equal here, so just the target tag or the position can decide.
    const std::vector<InstalledVoice> voices{voice("us", "en-US", Quality::premium, "Zed"),
                                             voice("gb", "en-GB", Quality::premium, "Zed")};
    // A region replaces the asked language as target when both share the language part: "en-US"
    // with region "en-GB" aims at "en-GB". With "fr-FR" the target stays "en-US".
    const struct {
        QString language;
        std::optional<QString> region;
        QString best;
    } cases[] = {
        {"en-US", QString("en-GB"), "gb"},
        {"en-US", QString("fr-FR"), "us"},
        {"en-US", std::nullopt, "us"},
        {"en-US", QString("en_GB"), "gb"},
        {"EN_gb", std::nullopt, "gb"},
        {"en", std::nullopt, "us"}, // no match either way: the earlier stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(bestId(voices, c.language, c.region), c.best)
            << c.language.toStdString() << " " << c.region.value_or("none").toStdString();

    // The voice's own "_" is not rewritten, so it never matches a target.
    const std::vector<InstalledVoice> underscored{voice("a", "en-GB", Quality::standard, "B"),
                                                  voice("b", "en_GB", Quality::standard, "A")};
    // The asked "en_GB" becomes "en-GB", which "a" matches. If "b" matched as well, its name "A"
    // would beat "B".
    EXPECT_EQ(bestId(underscored, "en_GB"), "a");
}

TEST(VoicePickTests, systemDefaultThenNameBreakTies) {
    const std::vector<InstalledVoice> voices{voice("x", "en-US", Quality::enhanced, "Sam"),
                                             voice("y", "en-US", Quality::enhanced, "Alex"),
                                             voice("z", "en-US", Quality::enhanced, "alex")};
    EXPECT_EQ(bestId(voices, "en-US", std::nullopt, QString("x")), "x");
    EXPECT_EQ(bestId(voices, "en-US", std::nullopt, QString("z")), "z");
    // Capitals sort before small letters.
    EXPECT_EQ(bestId(voices, "en-US"), "y");
    // A default id that no voice has leaves the choice to the names.
    EXPECT_EQ(bestId(voices, "en-US", std::nullopt, QString("nobody")), "y");
    // A target match counts before the system default.
    EXPECT_EQ(bestId(voices, "en-US", QString("en-GB"), QString("x")), "x");
    // voices[0] is "x", the system default, yet it is en-US; "g" matches the target and wins.
    const std::vector<InstalledVoice> withGb{voices[0], voice("g", "en-GB", Quality::enhanced)};
    EXPECT_EQ(bestId(withGb, "en-US", QString("en-GB"), QString("x")), "g");

    // Fully equal voices: the earlier one.
    const std::vector<InstalledVoice> twins{voice("first", "de", Quality::standard, "Anna"),
                                            voice("second", "de", Quality::standard, "Anna")};
    EXPECT_EQ(bestId(twins, "de"), "first");
    // Names compare composed: a decomposed é equals the composed one.
    const std::vector<InstalledVoice> accents{
        voice("composed", "fr", Quality::standard, QStringLiteral("\u00E9mile")),
        voice("decomposed", "fr", Quality::standard, QStringLiteral("e\u0301mile"))};
    // Compared code unit by code unit, plain "e" would sort before U+00E9 and "decomposed" would
    // win. Since the names count as equal, the earlier voice stays.
    EXPECT_EQ(bestId(accents, "fr"), "composed");
}

TEST(VoicePickTests, noveltyAndPersonalVoicesAreNeverOffered) {
    const std::vector<InstalledVoice> voices{
        voice("novel", "en-US", Quality::premium, "A", true, false),
        voice("mine", "en-US", Quality::premium, "A", false, true),
        voice("plain", "en-US", Quality::standard, "Z")};
    // Being premium and the system default does not bring a novelty voice back.
    EXPECT_EQ(bestId(voices, "en-US", std::nullopt, QString("novel")), "plain");
    EXPECT_EQ(ids(VoicePick::choices(voices, "en")), QStringList{"plain"});
    // With nothing but excluded voices the answer is empty; there is no fallback to one of them.
    EXPECT_EQ(bestId({voices[0], voices[1]}, "en"), std::nullopt);
}

TEST(VoicePickTests, nothingFitsGivesNothing) {
    const std::vector<InstalledVoice> voices{voice("en", "en-US", Quality::standard)};
    // "e" is a prefix of "en" but not the same language, so the language part must match whole.
    // "-_" holds separators and no language.
    for (const QString language : {"fr", "", "-_", "e"}) {
        EXPECT_EQ(bestId(voices, language), std::nullopt) << language.toStdString();
        EXPECT_TRUE(VoicePick::choices(voices, language).empty()) << language.toStdString();
    }
    EXPECT_EQ(bestId({}, "en"), std::nullopt);
}

TEST(VoicePickTests, choicesByQualityThenNameThenLanguage) {
    const std::vector<InstalledVoice> voices{
        voice("anna-std", "de-DE", Quality::standard, "Anna"),
        voice("en", "en-US", Quality::premium, "Anna"),
        voice("petra-at", "de-AT", Quality::enhanced, "Petra"),
        voice("helena", "de-DE", Quality::premium, "Helena"),
        voice("markus", "de-DE", Quality::enhanced, "Markus"),
        voice("petra-de", "de-DE", Quality::enhanced, "Petra"),
        voice("yannick", "de_CH", Quality::premium, "Yannick"),
        voice("novel", "de-DE", Quality::premium, "Bells", true, false),
        voice("petra-ch", "de-CH", Quality::enhanced, "Petra"),
        voice("twin-1", "de-DE", Quality::standard, "Zora"),
        voice("twin-2", "de-DE", Quality::standard, "Zora"),
    };
    // Premium gives Helena and Yannick. Enhanced gives Markus, then three Petras ordered by
    // language: de-AT, de-CH, de-DE. Standard gives Anna, then the two Zoras, equal in everything
    // but id, in input order.
    const QStringList expected{"helena",   "yannick",  "markus", "petra-at", "petra-ch",
                               "petra-de", "anna-std", "twin-1", "twin-2"};
    EXPECT_EQ(ids(VoicePick::choices(voices, "de")), expected);
    // A region in the request does not narrow the list: the Austrian and Swiss voices stay, and
    // letter case and "_" make no difference.
    EXPECT_EQ(ids(VoicePick::choices(voices, "DE_de")), expected);
}
