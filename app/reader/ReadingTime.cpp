/*
 * Each counted tick adds its elapsed seconds to readPending_, which belongs to the section in
 * readOn_. Once enough has gathered, or the reader enters another section, flushPendingRead passes
 * the seconds to the onRead_ callback through reportRead. The owner's records come back through
 * setSectionReads and decide whether a short section still needs early reports and what readState
 * answers. Callbacks may change the plan or these records while they run, so sections are copied
 * and pending time is cleared before a report.
 */
#include "reader/ReadingTime.h"

#include <algorithm>
#include <cmath>

// Reading time: the seconds the reader spends on each section, gathered at the hub's
// one-second ticks and reported to the library in portions.

namespace lumera {

namespace {

// Negative when the clock was set back between the two dates.
double secondsBetweenTicks(Date from, Date to) {
    return to.sinceReference - from.sinceReference;
}

} // namespace

ReadingTime::ReadingTime(ReadingTimeHost& host, ReadingPace pace, QObject* parent)
    : QObject(parent), host_(host), pace_(std::move(pace)) {}

// Records equal to the present ones are dropped without a signal.
void ReadingTime::setSectionReads(std::vector<SectionRead> reads) {
    assign(sectionReads_, std::move(reads), Field::sectionReads);
}

// Announced on every call, since two std::function values can't be compared for equality.
void ReadingTime::setOnRead(Read action) {
    onRead_ = std::move(action);
    emit changed(Field::onRead);
}

void ReadingTime::setOnMark(Mark action) {
    onMark_ = std::move(action);
    emit changed(Field::onMark);
}

// With ticks a second apart, time is reported about every five seconds. After a gap of 30 seconds
// between ticks, only tickCap, 2 seconds, is added.
void ReadingTime::tick(bool active, Date at) {
    const ReadingPlan::Section* section = host_.plan().section(host_.position());
    if (active && host_.onReadingScreen() && section && !isIdle(at)) {
        // A copy, because enterSection can run the owner's callback before shortSectionDue needs
        // the section.
        const ReadingPlan::Section current = *section;
        enterSection(at);
        if (readTickAt_) {
            const double elapsed = secondsBetweenTicks(*readTickAt_, at);
            // A clock that went back or jumped adds nothing rather than a wrong amount.
            if (std::isfinite(elapsed) && elapsed > 0)
                readPending_ += std::min(elapsed, tickCap);
        }
        if (readPending_ >= flushSeconds || shortSectionDue(current)) {
            flushPendingRead(at);
            // The place is kept with the time, so a killed program loses neither.
            host_.keepPlace();
        }
    }
    // Moved on even when the tick didn't count, so time spent away or idle isn't added at the next
    // counted tick.
    readTickAt_ = at;
}

// In speed style a pause is idle at once. On the page exactly 300 seconds still counts, and a page
// that has neither moved nor settled isn't idle.
bool ReadingTime::isIdle(Date at) const {
    if (host_.speedStyle())
        return !host_.playing();
    const std::optional<Date> last = host_.lastMoved();
    return last && secondsBetweenTicks(*last, at) > idleSeconds;
}

// A short section is written as soon as its pending time could make it read, and only
// until its record is read: writing on every tick would touch the library every second.
bool ReadingTime::shortSectionDue(const ReadingPlan::Section& section) const {
    if (section.wordCount >= shortSectionWords || readPending_ <= 0)
        return false;
    const auto state = ReadRule::state(section.tokens, sectionReads_);
    if (state && state->state == ReadState::read)
        return false;
    double focused = 0;
    for (const auto& read : sectionReads_)
        if (read.tokens == section.tokens)
            focused = read.focusedSeconds;
    // What is still needed after the recorded seconds. It can be negative when the estimate is 0,
    // so at least one pending second is required.
    const double needed = ReadRule::share * estimatedSeconds(section) - focused;
    return readPending_ >= std::max(needed, 1.0);
}

// Pending seconds are dropped when no section is open or its index no longer fits the plan.
void ReadingTime::flushPendingRead(Date at) {
    const ReadingPlan& plan = host_.plan();
    if (readPending_ > 0 && readOn_ && *readOn_ >= 0 && *readOn_ < int(plan.sections.size())) {
        const double seconds = readPending_;
        // Cleared before the report, so a callback that leads back here can't report the same
        // seconds twice.
        readPending_ = 0;
        const ReadingPlan::Section section = plan.sections[std::size_t(*readOn_)];
        reportRead(section, false, at, seconds);
        return;
    }
    readPending_ = 0;
}

// Does nothing while the section stays the same, so tick can call it each time. A new section is
// reported at once with 0 seconds.
void ReadingTime::enterSection(Date at) {
    if (!host_.onReadingScreen())
        return;
    const ReadingPlan::Section* section = host_.plan().section(host_.position());
    if (!section || readOn_ == section->index)
        return;
    const ReadingPlan::Section entered = *section;
    // Must come before readOn_ changes, or the old section's seconds would be credited to the new
    // one.
    flushPendingRead(at);
    readOn_ = entered.index;
    reportRead(entered, false, at, 0);
}

// 300 words at 200 words a minute give 90 seconds.
double ReadingTime::estimatedSeconds(const ReadingPlan::Section& section) const {
    const int rate = host_.speedStyle() ? host_.wpm() : pace_.wordsAMinute();
    if (rate <= 0)
        return 0;
    return double(section.wordCount) / double(rate) * 60.0;
}

std::vector<TokenRange> ReadingTime::sectionRanges() const {
    const ReadingPlan& plan = host_.plan();
    std::vector<TokenRange> ranges;
    ranges.reserve(plan.sections.size());
    for (const auto& section : plan.sections)
        ranges.push_back(section.tokens);
    return ranges;
}

void ReadingTime::reportRead(const ReadingPlan::Section& section, bool passed, Date at,
                             double seconds) {
    const ReadProgress progress{section.tokens, seconds, estimatedSeconds(section), passed, at};
    if (onRead_) {
        // The owner may replace this session's records while it runs.
        const Read report = onRead_;
        report(progress, sectionRanges());
    }
}

// Pending time counts only if it was gathered on this very section; otherwise the report carries 0
// seconds. With readOn_ reset, entering even the same section again opens it anew.
void ReadingTime::reportFinished(const ReadingPlan::Section& finished, Date at) {
    const ReadingPlan::Section section = finished; // the plan may change under it
    const double seconds = readOn_ == section.index ? readPending_ : 0;
    readPending_ = 0;
    readOn_.reset();
    reportRead(section, true, at, seconds);
}

void ReadingTime::markSectionRead() {
    const ReadingPlan::Section* section = host_.plan().section(host_.position());
    if (!section || !onMark_)
        return;
    // The copy keeps the running callback alive if it replaces onMark_.
    const Mark mark = onMark_;
    mark(section->tokens, sectionRanges());
}

// The document's summary speaks for a section only while there are no section records at all. Once
// one exists, a section without its own record has no state.
std::optional<ReadRule::SectionState>
ReadingTime::readState(const ReadingPlan::Section& section) const {
    if (auto state = ReadRule::state(section.tokens, sectionReads_))
        return state;
    if (!sectionReads_.empty())
        return std::nullopt;
    const auto summary = host_.summary();
    if (!summary || !summary->read.readAt)
        return std::nullopt;
    return ReadRule::SectionState{ReadState::read, *summary->read.readAt};
}

// On the page, 100 unseen words at 200 words a minute leave 30 seconds. In speed style each token
// lasts 60 / wpm times its factor: at 300, a factor of 1.5 gives 0.3 seconds.
double ReadingTime::secondsLeftInSection() {
    const ReadingPlan& plan = host_.plan();
    const int position = host_.position();
    const ReadingPlan::Section* section = plan.section(position);
    if (!section)
        return 0;
    const int end = section->tokens.upper;
    // Starts at the reader's place; the upper end of a token range is exclusive.
    int from = std::max(position, section->tokens.lower);
    if (!host_.speedStyle()) {
        // Words count as read once they are on screen: a page laid out behind the overview
        // has shown nothing yet.
        if (const auto shown = host_.wordsOnPage(); shown && shown->upper > from)
            from = shown->upper;
        int words = 0;
        for (int token = from; token < end && token < int(plan.tokens.size()); ++token)
            words += plan.tokens[std::size_t(token)].isWord() ? 1 : 0;
        return double(words) / double(std::max(1, pace_.wordsAMinute())) * 60.0;
    }
    const auto& paced = host_.factors();
    const double perToken = 60.0 / double(std::max(1, host_.wpm()));
    double seconds = 0;
    for (int token = from; token < end && token < int(paced.size()); ++token)
        seconds += perToken * paced[std::size_t(token)];
    return seconds;
}

void ReadingTime::addActive(double seconds, int words) {
    if (std::isfinite(seconds) && seconds > 0) {
        activeSeconds_ += seconds;
        emit changed(Field::activeSeconds);
    }
    if (words > 0) {
        wordsRead_ += words;
        emit changed(Field::wordsRead);
    }
}

// The pace gets the seconds as measured, while the total never shrinks from a negative value. At
// the first signal wordsRead_ still holds the old count.
void ReadingTime::addSettled(int words, double seconds) {
    pace_.read(words, seconds);
    activeSeconds_ += std::max(seconds, 0.0);
    emit changed(Field::activeSeconds);
    wordsRead_ += words;
    emit changed(Field::wordsRead);
}

} // namespace lumera
