/*
 * Filters the installed voices by base language and ranks what is left. best() makes one pass and
 * keeps the winner of pairwise tests, while choices() sorts the whole list for display. Both share
 * the same filter and the same text comparison, but only best() weighs the region and the system's
 * default voice.
 */
#include "Speech/VoicePick.h"

#include <QList>
#include <algorithm>

namespace lumera {

namespace {

// Text order: code points of the canonically composed texts.
int compareText(const QString& a, const QString& b) {
    // Composing first makes an accented letter equal to the same letter followed by a combining
    // accent.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end()))
        return -1;
    // The left text is known not to be smaller here, so anything but equality means it is greater.
    return left == right ? 0 : 1;
}

// Novelty and personal voices are never offered.
std::vector<InstalledVoice> candidates(const std::vector<InstalledVoice>& voices,
                                       const QString& language) {
    const QString base = InstalledVoice::base(language);
    std::vector<InstalledVoice> result;
    for (const InstalledVoice& voice : voices)
        if (!voice.novelty && !voice.personal && voice.baseLanguage() == base)
            result.push_back(voice);
    return result;
}

// The first test that tells them apart decides; a tie keeps the current best.
bool isBetter(const InstalledVoice& candidate, const InstalledVoice& current, const QString& target,
              const std::optional<QString>& systemDefault) {
    // Relies on the enum values rising from standard to premium.
    if (candidate.quality != current.quality) return candidate.quality > current.quality;
    const bool candidateMatches = candidate.language.toLower() == target;
    // When both or neither match the target tag, this test says nothing and the next one decides.
    // As it comes before the default test, an "en-GB" voice beats a default "en-US" one of equal
    // quality when the target is "en-gb".
    if (candidateMatches != (current.language.toLower() == target)) return candidateMatches;
    if (systemDefault) {
        const bool candidateIsDefault = candidate.id == *systemDefault;
        if (candidateIsDefault != (current.id == *systemDefault)) return candidateIsDefault;
    }
    // The comparison is strict, so of two voices with equal names the one found first stays.
    return compareText(candidate.name, current.name) < 0;
}

} // namespace

std::optional<InstalledVoice> VoicePick::best(const std::vector<InstalledVoice>& voices,
                                              const QString& language,
                                              const std::optional<QString>& region,
                                              const std::optional<QString>& systemDefault) {
    const std::vector<InstalledVoice> found = candidates(voices, language);
    if (found.empty()) return std::nullopt;
    // The region counts only within the same base language: "en-GB" turns the language "en" into
    // the target "en-gb", but for "de" the target stays "de".
    const bool regionFits =
        region && InstalledVoice::base(*region) == InstalledVoice::base(language);
    const QString target = (regionFits ? *region : language).toLower().replace(u'_', u'-');
    // Points into `found`, which is not changed afterwards; the return copies the voice out before
    // the list goes away. The first voice also meets itself in the loop, which changes nothing.
    const InstalledVoice* chosen = &found.front();
    for (const InstalledVoice& candidate : found)
        if (isBetter(candidate, *chosen, target, systemDefault)) chosen = &candidate;
    return *chosen;
}

std::vector<InstalledVoice> VoicePick::choices(const std::vector<InstalledVoice>& voices,
                                               const QString& language) {
    std::vector<InstalledVoice> result = candidates(voices, language);
    // A stable sort leaves voices equal in quality, name and language in the order they were
    // listed.
    std::stable_sort(result.begin(), result.end(),
                     [](const InstalledVoice& a, const InstalledVoice& b) {
                         if (a.quality != b.quality) return a.quality > b.quality;
                         // A nonzero result settles the order; equal names go on to the language,
                         // so "Anna" in "en-GB" comes before "Anna" in "en-US".
                         if (const int byName = compareText(a.name, b.name)) return byName < 0;
                         return compareText(a.language, b.language) < 0;
                     });
    return result;
}

} // namespace lumera
