/*
 * Turns the reader's own state into the plain values a question to Claude carries: how far each
 * section has been read, where the reader stands among them, and how fresh the cited sources are.
 * readerPlace builds on sectionPlace, while askFreshness works apart from both.
 */
#include "margin/MarginSectionPlace.h"

#include "reader/ReaderSession.h"

namespace lumera {

MarginAsk::SectionPlace sectionPlace(const ReadingPlan::Section& section, const ReaderSession& session) {
    MarginAsk::SectionPlace place;
    place.title = section.title;
    const auto state = session.readingTime().readState(section);
    // No recorded state counts the same as a recorded unread. Whatever is neither unread nor read
    // ends up as begun.
    if (!state || state->state == ReadState::unread)
        place.standing = MarginAsk::SectionPlace::Standing::notOpened;
    else if (state->state == ReadState::read)
        place.standing = MarginAsk::SectionPlace::Standing::read;
    else
        place.standing = MarginAsk::SectionPlace::Standing::begun;
    // Compared by index rather than by pointer, so a copy of the section matches too.
    const ReadingPlan::Section* current = session.sectionAtPosition();
    place.current = current && current->index == section.index;
    return place;
}

std::optional<QString> readerPlace(const ReaderSession& session) {
    std::vector<MarginAsk::SectionPlace> places;
    for (const auto& section : session.plan().sections)
        places.push_back(sectionPlace(section, session));
    return MarginAsk::readerPlace(places);
}

MarginAsk::PageFreshness askFreshness(const std::optional<PageFreshness>& freshness) {
    using Case = PageFreshness::State::Case;
    MarginAsk::PageFreshness states;
    if (!freshness)
        return states;
    for (const auto& [claim, claimStates] : freshness->states()) {
        // Makes the claim's entry before looking at its states, so a claim without states still
        // appears, with an empty list.
        std::vector<MarginAsk::SourceState>& named = states[claim];
        for (const auto& state : claimStates) {
            switch (state.which) {
            case Case::current: named.push_back(MarginAsk::SourceState::current); break;
            case Case::changed: named.push_back(MarginAsk::SourceState::changed); break;
            case Case::sourceGone: named.push_back(MarginAsk::SourceState::sourceGone); break;
            case Case::fileChanged: named.push_back(MarginAsk::SourceState::fileChanged); break;
            case Case::fileGone: named.push_back(MarginAsk::SourceState::fileGone); break;
            // A state without a name of its own on the asking side still adds an entry, so no
            // source drops out of the claim's list.
            default: named.push_back(MarginAsk::SourceState::other); break;
            }
        }
    }
    return states;
}

} // namespace lumera
