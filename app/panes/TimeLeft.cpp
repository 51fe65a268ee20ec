/*
 * Estimates the reading time left from the words of later sections and the current section's
 * remainder, and gives a library row's progress as a fraction.
 */
#include "panes/TimeLeft.h"

#include "reader/ReaderSession.h"

#include <algorithm>

namespace lumera {

double secondsLeftInDocument(ReaderSession& session) {
    const auto& plan = session.plan();
    const ReadingPlan::Section* here = plan.section(session.position());
    if (!here)
        return 0;
    double words = 0;
    // Starts after the current section, whose remainder is added below.
    for (std::size_t index = std::size_t(here->index) + 1; index < plan.sections.size(); ++index)
        words += plan.sections[index].wordCount;
    ReadingTime& time = session.readingTime();
    const int pace = session.style() == ReaderSession::Style::speed ? session.speedReading().wpm()
                                                                     : time.pace().wordsAMinute();
    // 500 words at 250 a minute give 120 seconds. A pace below 1 counts as 1.
    return words / double(std::max(1, pace)) * 60.0 + time.secondsLeftInSection();
}

double progress(const LibrarySummary& row) {
    if (row.finishedAt)
        return 1;
    if (row.tokenCount < 1)
        return 0;
    return double(row.position) / double(row.tokenCount);
}

} // namespace lumera
