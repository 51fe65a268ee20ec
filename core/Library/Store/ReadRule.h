#pragma once

#include "Model/ReadState.h"
#include "Reading/IndexRange.h"

#include <optional>
#include <vector>

namespace lumera {

// The stored reading record of one section, keyed by its token range when written.
struct SectionRead {
    TokenRange tokens;
    Date openedAt;
    double focusedSeconds = 0;
    double estimatedSeconds = 0;
    std::optional<Date> passedAt;
    std::optional<Date> readAt;
    bool marked = false;
    friend bool operator==(const SectionRead&, const SectionRead&) = default;
};

// One report of the reader about one section.
struct ReadProgress {
    TokenRange section;
    double seconds = 0;   // focused seconds since the previous report for this section
    double estimated = 0; // the section's expected reading time at the reader's pace
    bool passed = false;
    Date at;
};

namespace ReadRule {

// The share of a section's estimate the reader must spend in focus for it to count as read.
inline constexpr double share = 0.5;

struct SectionState {
    ReadState state;
    Date date;
    friend bool operator==(const SectionState&, const SectionState&) = default;
};

double estimatedSeconds(int words, int wpm);
bool reached(double focused, double estimated);
// A section of the current plan, from the records that overlap it (records survive a change
// of section division because they are matched by overlap, not by equal ranges).
std::optional<SectionState> state(const TokenRange& section, const std::vector<SectionRead>& reads);
bool allRead(const std::vector<TokenRange>& sections, const std::vector<SectionRead>& reads);

} // namespace ReadRule

} // namespace lumera
