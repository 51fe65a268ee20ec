/*
 * Opens either the section overview or the recap in its place, and works out what they show:
 * sections read, the last sentence read, minutes left and the ideas to reveal. openOverview brings
 * the session up to date first, then sets exactly one of the two display flags. The other
 * functions, apart from the choice setter, only read plan_ and position_, so their answers follow
 * the last settled position.
 */
#include "reader/ReaderSession.h"

#include <cmath>

// The overview of the sections and the Previously recap that comes first after a day away.

namespace lumera {

namespace {

// Seconds away after which the recap comes first.
constexpr double recapAfter = 86'400;
// Sections the recap sums up at most.
constexpr int recapSections = 3;

} // namespace


void ReaderSession::openOverview() {
    if (!overviewBarShows() || style_ != Style::dizera ||
        (phase_ != Phase::reading && phase_ != Phase::card))
        return;
    // After a scroll, position_ lags behind the page until it settles, and previouslyDue below
    // depends on it.
    settleNowIfPending(clock_->now());
    releaseHeldPlan();
    assign(overviewChoice_, std::optional<int>(), Field::overviewChoice);
    if (phase_ == Phase::card)
        setPhase(Phase::reading);
    if (previouslyDue()) {
        // With this set, previouslyDue answers no, so the next opening brings the overview.
        previouslyShown_ = true;
        assign(showsPreviously_, true, Field::showsPreviously);
        assign(showsOverview_, false, Field::showsOverview);
    } else {
        assign(showsPreviously_, false, Field::showsPreviously);
        assign(showsOverview_, true, Field::showsOverview);
    }
    didJump();
}

void ReaderSession::setOverviewChoice(std::optional<int> choice) {
    assign(overviewChoice_, choice, Field::overviewChoice);
}


// Without a last reading time there is no recap. An absence of exactly recapAfter is long enough,
// but there must also be an earlier section with ideas to sum up.
bool ReaderSession::previouslyDue() const {
    if (previouslyShown_ || !lastReadAt_)
        return false;
    if (clock_->now().sinceReference - lastReadAt_->sinceReference < recapAfter)
        return false;
    return !previouslyRead().empty();
}

// Sections without key ideas are dropped before the limit applies, so they take up no place. A
// reader in section 6, with ideas in 0, 2, 3 and 5, gets 2, 3 and 5.
std::vector<ReadingPlan::Section> ReaderSession::previouslyRead() const {
    const ReadingPlan::Section* here = position_ > 0 ? plan_->section(position_) : nullptr;
    if (!here)
        return {};
    std::vector<ReadingPlan::Section> read;
    for (int index = 0; index < here->index; ++index)
        if (!plan_->sections[std::size_t(index)].keyIdeas.empty())
            read.push_back(plan_->sections[std::size_t(index)]);
    if (read.size() > std::size_t(recapSections))
        read.erase(read.begin(), read.end() - recapSections);
    return read;
}

const ReadingPlan::Sentence* ReaderSession::lastSentenceRead() const {
    const int before = position_ - 1;
    if (position_ <= 0 || before >= int(plan_->tokens.size()))
        return nullptr;
    const OptionalIndex sentence = plan_->sentenceOf(before);
    if (!sentence)
        return nullptr;
    return &plan_->sentences[std::size_t(*sentence)];
}

int ReaderSession::minutesLeftInSection() const {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return 0;
    // At the section's start its stored word count serves; further in, the words from position_ on
    // are counted, leaving out tokens that are not words.
    int words = section->wordCount;
    if (section->tokens.lower < position_) {
        words = 0;
        for (int token = position_; token < section->tokens.upper && token < int(plan_->tokens.size());
             ++token)
            words += plan_->tokens[std::size_t(token)].isWord() ? 1 : 0;
    }
    const int pace = readingTime_->pace().wordsAMinute();
    // Rounds to the nearest minute: at 200 words a minute, 500 words give 3 and 80 give 0. The
    // floor of 1 on the pace prevents a division by zero.
    return int(std::floor(double(words) / double(std::max(1, pace)) + 0.5));
}

// A skimmed or read section reveals all its ideas. One the reader is inside reveals those already
// passed and offers the first of the others as next. Any other, including one where position_ is
// still on the first token, offers just its first idea.
ReaderSession::OverviewIdeas ReaderSession::overviewIdeas(const ReadingPlan::Section& section) const {
    const auto state = readingTime_->readState(section);
    if (state && (state->state == ReadState::skimmed || state->state == ReadState::read))
        return {section.keyIdeas, std::nullopt};
    if (position_ > section.tokens.lower && position_ < section.tokens.upper) {
        OverviewIdeas ideas;
        for (std::size_t i = 0; i < section.keyIdeas.size(); ++i) {
            const auto sentence = i < section.ideaSentences.size() ? section.ideaSentences[i]
                                                                   : std::optional<int>();
            // An idea is passed once its sentence begins before position_. One without a valid
            // sentence cannot be passed, so it can only appear as next.
            const bool passed = sentence && *sentence >= 0 &&
                                *sentence < int(plan_->sentences.size()) &&
                                plan_->sentences[std::size_t(*sentence)].tokens.lower < position_;
            if (passed)
                ideas.revealed.push_back(section.keyIdeas[i]);
            else if (!ideas.next)
                ideas.next = section.keyIdeas[i];
        }
        return ideas;
    }
    if (section.keyIdeas.empty())
        return {};
    return {{}, section.keyIdeas.front()};
}

} // namespace lumera
