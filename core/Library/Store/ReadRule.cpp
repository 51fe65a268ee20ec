/*
 * Judges how far sections have been read, purely from the arguments given. A word count and pace
 * become an estimate, against which focused time is measured. Stored records overlapping a section
 * are then folded into one state and date, and a document counts as read when each of its sections
 * does.
 */
#include "Library/Store/ReadRule.h"

#include <algorithm>

namespace lumera::ReadRule {

double estimatedSeconds(int words, int wpm) {
    if (wpm <= 0) return 0;
    return double(words) / double(wpm) * 60.0;
}

bool reached(double focused, double estimated) {
    // An estimate of 100 seconds needs 50 in focus; with an estimate of 0, anything above zero is
    // enough.
    return focused > 0 && focused >= estimated * share;
}

std::optional<SectionState> state(const TokenRange& section,
                                  const std::vector<SectionRead>& reads) {
    std::vector<const SectionRead*> overlapping;
    for (const SectionRead& read : reads)
        if (read.tokens.overlaps(section)) overlapping.push_back(&read);
    if (overlapping.empty()) return std::nullopt;

    // Overlaps are added as they are: records that overlap each other both count.
    long long covered = 0;
    std::optional<Date> latestRead, latestPassed;
    Date latestOpened = overlapping.front()->openedAt;
    for (const SectionRead* read : overlapping) {
        latestOpened = std::max(latestOpened, read->openedAt);
        if (read->passedAt)
            latestPassed = std::max(latestPassed.value_or(*read->passedAt), *read->passedAt);
        if (!read->readAt) continue;
        latestRead = std::max(latestRead.value_or(*read->readAt), *read->readAt);
        TokenRange shared{std::max(read->tokens.lower, section.lower),
                          std::min(read->tokens.upper, section.upper)};
        covered += shared.count();
    }
    // For a section of 10 tokens, read records sharing 3 and 2 give 2 * 5 >= 10: read. Doubling
    // avoids rounding half an odd length.
    if (latestRead && 2 * covered >= section.upper - section.lower)
        return SectionState{ReadState::read, *latestRead};
    if (latestPassed) return SectionState{ReadState::skimmed, *latestPassed};
    if (latestRead) return SectionState{ReadState::skimmed, *latestRead};
    return SectionState{ReadState::opened, latestOpened};
}

bool allRead(const std::vector<TokenRange>& sections, const std::vector<SectionRead>& reads) {
    // Without this, an empty list would pass the loop as read.
    if (sections.empty()) return false;
    for (const TokenRange& section : sections) {
        auto found = state(section, reads);
        if (!found || found->state != ReadState::read) return false;
    }
    return true;
}

} // namespace lumera::ReadRule
