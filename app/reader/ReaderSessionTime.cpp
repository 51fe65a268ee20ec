#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <algorithm>
#include <cmath>

// Reading time: the seconds the reader spends on each section, gathered at the hub's
// one-second ticks and reported to the library in portions.

namespace lumera {

namespace {

double secondsBetween(Date from, Date to) {
    return to.sinceReference - from.sinceReference;
}

} // namespace

void ReaderSession::tick(bool active, Date at) {
    const Screen shown = screen();
    const ReadingPlan::Section* section = plan_->section(position_);
    if (active && (shown == Screen::page || shown == Screen::speed) && section && !isIdle(at)) {
        const ReadingPlan::Section current = *section;
        enterSection(at);
        if (readTickAt_) {
            const double elapsed = secondsBetween(*readTickAt_, at);
            // A clock that went back or jumped adds nothing rather than a wrong amount.
            if (std::isfinite(elapsed) && elapsed > 0)
                readPending_ += std::min(elapsed, tickCap);
        }
        if (readPending_ >= flushSeconds || shortSectionDue(current)) {
            flushPendingRead(at);
            // The place is kept with the time, so a killed program loses neither.
            if (item_.position != position_)
                save();
        }
    }
    readTickAt_ = at;
}

bool ReaderSession::isIdle(Date at) const {
    if (style_ == Style::speed)
        return !speed_->playing();
    const std::optional<Date> last = scroll_.movedAt() ? scroll_.movedAt() : settledAt_;
    return last && secondsBetween(*last, at) > idleSeconds;
}

// A short section is written as soon as its pending time could make it read, and only
// until its record is read: writing on every tick would touch the library every second.
bool ReaderSession::shortSectionDue(const ReadingPlan::Section& section) const {
    if (section.wordCount >= shortSectionWords || readPending_ <= 0)
        return false;
    const auto state = ReadRule::state(section.tokens, sectionReads_);
    if (state && state->state == ReadState::read)
        return false;
    double focused = 0;
    for (const auto& read : sectionReads_)
        if (read.tokens == section.tokens)
            focused = read.focusedSeconds;
    const double needed = ReadRule::share * estimatedSeconds(section) - focused;
    return readPending_ >= std::max(needed, 1.0);
}

void ReaderSession::flushPendingRead(Date at) {
    if (readPending_ > 0 && readOn_ && *readOn_ >= 0 && *readOn_ < int(plan_->sections.size())) {
        const double seconds = readPending_;
        readPending_ = 0;
        const ReadingPlan::Section section = plan_->sections[std::size_t(*readOn_)];
        reportRead(section, false, at, seconds);
        return;
    }
    readPending_ = 0;
}

void ReaderSession::enterSection(Date at) {
    const Screen shown = screen();
    if (shown != Screen::page && shown != Screen::speed)
        return;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section || readOn_ == section->index)
        return;
    const ReadingPlan::Section entered = *section;
    flushPendingRead(at);
    readOn_ = entered.index;
    reportRead(entered, false, at, 0);
}

double ReaderSession::estimatedSeconds(const ReadingPlan::Section& section) const {
    const int rate = style_ == Style::speed ? speed_->wpm() : pace_.wordsAMinute();
    if (rate <= 0)
        return 0;
    return double(section.wordCount) / double(rate) * 60.0;
}

void ReaderSession::reportRead(const ReadingPlan::Section& section, bool passed, Date at,
                               double seconds) {
    const ReadProgress progress{section.tokens, seconds, estimatedSeconds(section), passed, at};
    if (onRead_) {
        // The owner may replace this session's records while it runs.
        const Read report = onRead_;
        report(progress, sectionRanges());
    }
}

void ReaderSession::markSectionRead() {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section || !onMark_)
        return;
    const Mark mark = onMark_;
    mark(section->tokens, sectionRanges());
}

std::optional<ReadRule::SectionState>
ReaderSession::readState(const ReadingPlan::Section& section) const {
    if (auto state = ReadRule::state(section.tokens, sectionReads_))
        return state;
    if (!sectionReads_.empty() || !host_)
        return std::nullopt;
    const auto summary = host_->summary(item_.document.id);
    if (!summary || !summary->read.readAt)
        return std::nullopt;
    return ReadRule::SectionState{ReadState::read, *summary->read.readAt};
}

double ReaderSession::secondsLeftInSection() {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return 0;
    const int end = section->tokens.upper;
    int from = std::max(position_, section->tokens.lower);
    if (style_ == Style::dizera) {
        // Words count as read once they are on screen: a page laid out behind the overview
        // has shown nothing yet.
        if (shownTokens_ && shownTokens_->upper > from && screen() == Screen::page)
            from = shownTokens_->upper;
        int words = 0;
        for (int token = from; token < end && token < int(plan_->tokens.size()); ++token)
            words += plan_->tokens[std::size_t(token)].isWord() ? 1 : 0;
        return double(words) / double(std::max(1, pace_.wordsAMinute())) * 60.0;
    }
    const auto& paced = factors();
    const double perToken = 60.0 / double(std::max(1, speed_->wpm()));
    double seconds = 0;
    for (int token = from; token < end && token < int(paced.size()); ++token)
        seconds += perToken * paced[std::size_t(token)];
    return seconds;
}

} // namespace lumera
