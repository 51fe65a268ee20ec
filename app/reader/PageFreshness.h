#pragma once

#include <QString>
#include <map>
#include <vector>

namespace lumera {

// What the freshness check of a written page found for the sources of each claim: whether
// the cited lines or files changed or went away since the page was written. The check
// fills it; the session only reads it.
struct PageFreshness {
    enum class State { fresh, changedLines, sourceGone, fileChanged, fileGone, unchecked };

    std::map<QString, std::vector<State>> states; // by claim id

    std::vector<State> statesOf(const QString& claim) const {
        const auto found = states.find(claim);
        return found == states.end() ? std::vector<State>{} : found->second;
    }
    static bool isGone(State state) { return state == State::sourceGone || state == State::fileGone; }
    bool isFlagged(const QString& claim) const {
        for (State state : statesOf(claim))
            if (state == State::changedLines || state == State::fileChanged || isGone(state))
                return true;
        return false;
    }
    friend bool operator==(const PageFreshness&, const PageFreshness&) = default;
};

} // namespace lumera
