/*
 * Plays a section frame by frame against deadlines on the uptime clock. play creates a PlayLoop
 * and starts it on the event loop; runLoop picks the frame at the position, adds its seconds to
 * the deadline and hands afterFrame to wait, which leads back to runLoop until the section ends.
 * Cards go through presentCard and showStep instead, with one wait per inline step. A pause or a
 * moved position can overtake a wait, so callbacks check cancelled, playing_ and position_ before
 * they act. Sentence steps and keys change that same state between waits.
 */
#include "reader/PlayLoop.h"
#include "reader/ReaderSession.h"

#include "Reading/InlineFrame.h"
#include "Reading/Pacing.h"
#include "Reading/ReadingFrames.h"

#include <algorithm>
#include <cmath>

// Speed reading: the style switch, play and pause, the play loop on absolute deadlines of
// the session's monotonic clock, sentence steps and the rate.

namespace lumera {

namespace {

// Seconds late after which the schedule moves to the present instead of catching up.
constexpr double lateness = 0.15;
// The most the loop wakes ahead of a frame; a wake later than `stalled` is a stall, not
// the cost of waking, and must not make frames come early once the machine recovers.
constexpr double mostLead = 0.003;
constexpr double stalled = 0.005;

// A clock set back during play counts as no time: from 100 to 98 gives 0, not -2. A span that is
// not finite also gives 0.
double elapsedSeconds(Date from, Date to) {
    const double seconds = to.sinceReference - from.sinceReference;
    return std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

} // namespace

const ReadingFrame* ReaderSession::frameAtPosition() {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return nullptr;
    auto found = sectionFrames_.find(section->index);
    if (found == sectionFrames_.end())
        found = frames(*section);
    // The second list is indexed by offset from the section start: in a section from 100, position
    // 103 looks up entry 3 to find its frame number. The pointer returned leads into
    // sectionFrames_ and must not be kept once that entry is replaced.
    const auto& [frames, of] = found->second;
    const int k = position_ - section->tokens.lower;
    if (k < 0 || k >= int(of.size()))
        return nullptr;
    const int frame = of[std::size_t(k)];
    if (frame < 0 || frame >= int(frames.size()))
        return nullptr;
    return &frames[std::size_t(frame)];
}

ReaderSession::SectionFrames::iterator ReaderSession::frames(const ReadingPlan::Section& section) {
    std::vector<ReadingFrame> frames = ReadingFrames::frames(*plan_, section.tokens);
    std::vector<int> of = ReadingFrames::index(frames);
    return sectionFrames_.insert_or_assign(section.index, std::make_pair(std::move(frames), std::move(of)))
        .first;
}

QString ReaderSession::stagePin() const {
    if (inline_)
        return inline_->pin;
    const ReadingPlan::Token* token = currentToken();
    if (token && (phase_ == Phase::reading || phase_ == Phase::card))
        return plan_->pin(*token);
    return {};
}

void ReaderSession::toggleStyle() {
    if (phase_ != Phase::reading && phase_ != Phase::card && phase_ != Phase::finished)
        return;
    // Goes back to the start of the sentence, so the other style does not take over in the middle
    // of one.
    if (const ReadingPlan::Token* token = currentToken(); token && token->sentence) {
        const auto& sentence = plan_->sentences[std::size_t(*token->sentence)];
        setPosition(sentence.tokens.lower);
    }
    setStyle(style_ == Style::speed ? Style::dizera : Style::speed);
}

void ReaderSession::play() {
    if (phase_ != Phase::reading || playing_ || plan_->tokens.empty() || style_ != Style::speed)
        return;
    assign(playing_, true, Field::playing);
    wordsSinceResume_ = 0;
    emit changed(Field::wordsSinceResume);
    assign(playStartedAt_, std::optional<Date>(clock_->now()), Field::playStartedAt);
    // An earlier loop may still have a wait pending. Cancelling it keeps two loops from moving the
    // position at once.
    if (playTask_)
        cancelLoop(*playTask_);
    auto loop = std::make_shared<PlayLoop>();
    playTask_ = loop;
    emit changed(Field::playTask);
    // The loop starts on the next turn of the event loop, as a task would.
    QPointer<ReaderSession> self(this);
    // The loop owns the timer, so a strong pointer in the timer's callback would be a cycle that
    // keeps the loop alive.
    std::weak_ptr<PlayLoop> weak = loop;
    loop->timer.start(*clock_, clock_->uptime(), [self, weak] {
        const auto loop = weak.lock();
        if (!self || !loop || loop->cancelled)
            return;
        // The schedule counts from when the loop really starts, so the delay before this turn is
        // not taken from the first frame.
        loop->deadline = self->clock_->uptime();
        self->runLoop(loop);
    });
}

std::optional<double> ReaderSession::playDeadline() const {
    if (!playing_ || !playTask_ || playTask_->cancelled)
        return std::nullopt;
    return playTask_->deadline;
}

// Unlike stopPlaying, this cancels the pending wait and saves. The words of the frame on screen
// are not counted, since afterFrame does not run for it. An inline card keeps its step in
// inlineResume_, so play can pick it up again.
void ReaderSession::pause() {
    if (!playing_)
        return;
    assign(playing_, false, Field::playing);
    if (playTask_)
        cancelLoop(*playTask_);
    if (playStartedAt_)
        addActive(elapsedSeconds(*playStartedAt_, clock_->now()), 0);
    assign(playStartedAt_, std::optional<Date>(), Field::playStartedAt);
    save();
}

// The loop calls this when it has no wait pending, so there is nothing to cancel. Clearing
// playStartedAt_ keeps the same stretch of time from being added twice.
void ReaderSession::stopPlaying() {
    assign(playing_, false, Field::playing);
    if (playStartedAt_)
        addActive(elapsedSeconds(*playStartedAt_, clock_->now()), 0);
    assign(playStartedAt_, std::optional<Date>(), Field::playStartedAt);
}

void ReaderSession::cancelLoop(PlayLoop& loop) {
    loop.cancelled = true;
    loop.timer.cancel();
}

// Time and words arrive separately: pause and stopPlaying add the seconds, afterFrame adds the
// words once a frame has had its time.
void ReaderSession::addActive(double seconds, int words) {
    if (std::isfinite(seconds) && seconds > 0) {
        activeSeconds_ += seconds;
        emit changed(Field::activeSeconds);
    }
    if (words > 0) {
        wordsRead_ += words;
        emit changed(Field::wordsRead);
    }
}

// MARK: The loop

void ReaderSession::runLoop(const std::shared_ptr<PlayLoop>& loop) {
    while (!loop->cancelled && playing_) {
        const ReadingPlan::Token* token = currentToken();
        if (!token)
            return endLoop();
        if (token->kind == ReadingPlan::Token::Kind::card)
            return presentCard(loop);
        const ReadingFrame* found = frameAtPosition();
        if (!found)
            return endLoop();
        const ReadingFrame frame = *found; // the plan may be replaced while waiting
        setPosition(frame.tokens.lower);
        // A pinned label gets no time as a frame: the position jumps past it and the loop looks
        // again.
        if (plan_->isPinnedLabel(frame)) {
            setPosition(frame.tokens.upper);
            continue;
        }
        const int shown = position_;
        // Adding to the deadline, not to the present, keeps small delays from piling up: frames of
        // 0.2 s starting at 10.0 are due at 10.2 and 10.4, even if the first wake comes at 10.21.
        loop->deadline += frameSeconds(frame);
        return wait(loop, [this, frame, shown](const std::shared_ptr<PlayLoop>& loop) {
            afterFrame(loop, frame, shown);
        });
    }
}

// Ran out of tokens or frames: nothing plays any more, so the reader is not playing.
void ReaderSession::endLoop() {
    stopPlaying();
}

void ReaderSession::wait(const std::shared_ptr<PlayLoop>& loop, Then then) {
    QPointer<ReaderSession> self(this);
    std::weak_ptr<PlayLoop> weak = loop;
    // Asks to be woken early by the usual lateness of the timer, so that the wake itself lands
    // near the deadline.
    const double asked = loop->deadline - loop->lead;
    loop->timer.start(*clock_, asked, [self, weak, asked, then = std::move(then)] {
        const auto loop = weak.lock();
        if (!self || !loop || loop->cancelled || !self->playing_)
            return;
        const double woke = self->clock_->uptime();
        // A running average of lateness: from a lead of 0, a wake 0.002 s late gives 0.0004. A
        // wake 0.02 s late is above stalled and leaves the lead alone.
        if (const double late = woke - asked; late >= 0 && late <= stalled)
            loop->lead = std::min(mostLead, 0.8 * loop->lead + 0.2 * late);
        // A smaller delay is made up by the frames that follow. After a longer one the deadline
        // moves to the present, or the next frames would rush past to catch up.
        if (woke - loop->deadline > lateness)
            loop->deadline = woke;
        then(loop);
    });
}

double ReaderSession::frameSeconds(const ReadingFrame& frame) {
    if (factors_ && factors_->size() != plan_->tokens.size())
        factors_.reset(); // made for another plan
    const auto& paced = factors();
    double seconds = 0;
    for (int token = frame.tokens.lower; token < frame.tokens.upper; ++token) {
        const double factor = token >= 0 && token < int(paced.size()) ? paced[std::size_t(token)] : 1;
        // The count goes up after each token, so the first token after play is paced with 0 and
        // the next with 1, even within one frame.
        seconds += Pacing::delay(factor, wpm_, wordsSinceResume_);
        ++wordsSinceResume_;
        emit changed(Field::wordsSinceResume);
    }
    const int last = frame.tokens.upper - 1;
    if (last >= 0 && last < int(plan_->tokens.size()) && plan_->tokens[std::size_t(last)].endsSentence)
        seconds = std::max(seconds, InlineFrame::sentenceEndFloor);
    // Must come last, because it replaces the sum of the delays and the sentence floor alike.
    if (frame.reason == ReadingFrame::Reason::heading)
        seconds = ReadingFrames::headingSeconds;
    return std::isfinite(seconds) ? seconds : 0;
}

void ReaderSession::afterFrame(const std::shared_ptr<PlayLoop>& loop, const ReadingFrame& frame,
                               int shown) {
    // The reader moved during the wait, so this frame's words are not counted and the new place
    // gets its full time from now.
    if (position_ != shown) {
        loop->deadline = clock_->uptime();
        return runLoop(loop);
    }
    int words = 0;
    for (int token = frame.tokens.lower; token < frame.tokens.upper; ++token)
        if (token < int(plan_->tokens.size()) && plan_->tokens[std::size_t(token)].isWord())
            ++words;
    addActive(0, words);
    const int end = frame.tokens.upper;
    const ReadingPlan::Section* section = plan_->section(position_);
    // In a section from 10 to 20, a last frame from 18 to 20 ends it. The position rests on 19,
    // since 20 lies outside the section, and play stops first so that its time is added before the
    // section is finished.
    if (section && section->tokens.upper == end) {
        const ReadingPlan::Section finished = *section;
        setPosition(end - 1);
        stopPlaying();
        finishSection(finished);
        return;
    }
    setPosition(end);
    runLoop(loop);
}

void ReaderSession::presentCard(const std::shared_ptr<PlayLoop>& loop) {
    const ReadingPlan::Token& token = plan_->tokens[std::size_t(position_)];
    const auto& blocks = plan_->document.blocks;
    std::vector<InlineFrame> steps;
    if (token.block >= 0 && token.block < int(blocks.size()))
        steps = InlineFrame::steps(blocks[std::size_t(token.block)], wpm_);
    // A card without inline steps stops play and holds in the card phase until continueReading
    // moves on.
    if (steps.empty()) {
        stopPlaying();
        setPhase(Phase::card);
        return;
    }
    const int card = position_;
    int first = 0;
    // Playing again on the same card resumes at the step it had reached. The steps are built anew
    // at the present rate, so the saved index is capped: 3 saved with 3 steps now gives 2.
    if (inlineResume_ && inlineResume_->first == card)
        first = std::min(inlineResume_->second, int(steps.size()) - 1);
    showStep(loop, card, std::make_shared<const std::vector<InlineFrame>>(std::move(steps)), first);
}

// Shows one step and waits; the callback then shows the next or leaves the card. The step must be
// a valid index, which presentCard ensures by turning away an empty list. The list is shared so
// that it lives through every wait.
void ReaderSession::showStep(const std::shared_ptr<PlayLoop>& loop, int card,
                             const std::shared_ptr<const std::vector<InlineFrame>>& steps, int step) {
    const InlineFrame& shown = (*steps)[std::size_t(step)];
    assign(inline_, std::optional<InlineFrame>(shown), Field::inlineFrame);
    inlineResume_ = std::make_pair(card, step);
    // A negative or non-finite time counts as 0, so it cannot pull the deadline back or turn it
    // into NaN.
    loop->deadline += std::isfinite(shown.seconds) ? std::max(0.0, shown.seconds) : 0.0;
    wait(loop, [this, card, steps, step](const std::shared_ptr<PlayLoop>& loop) {
        if (position_ != card) {
            clearInline();
            loop->deadline = clock_->uptime();
            return runLoop(loop);
        }
        if (step + 1 < int(steps->size()))
            return showStep(loop, card, steps, step + 1);
        clearInline();
        const ReadingPlan::Section* section = plan_->section(card);
        // The card was the last token of its section, so the position stays on it instead of
        // crossing into the next.
        if (section && section->tokens.upper == card + 1) {
            const ReadingPlan::Section finished = *section;
            setPosition(card);
            stopPlaying();
            finishSection(finished);
            return;
        }
        setPosition(card + 1);
        runLoop(loop);
    });
}

void ReaderSession::clearInline() {
    assign(inline_, std::optional<InlineFrame>(), Field::inlineFrame);
    // Forgetting the step as well makes a later visit to this card begin at its first step.
    inlineResume_.reset();
}

// MARK: Steps and rate

// Sentence steps clear an inline card in every phase and act only while reading.
bool ReaderSession::beginSentenceStep() {
    clearInline();
    if (phase_ != Phase::reading && phase_ != Phase::card)
        return false;
    if (phase_ == Phase::card)
        setPhase(Phase::reading);
    return true;
}

void ReaderSession::endSentenceStep() {
    // Pacing counts from 0 again, as it does after play.
    wordsSinceResume_ = 0;
    emit changed(Field::wordsSinceResume);
}

void ReaderSession::previousSentence() {
    if (!beginSentenceStep())
        return;
    const ReadingPlan::Token* token = currentToken();
    if (token && token->sentence) {
        const auto& sentence = plan_->sentences[std::size_t(*token->sentence)];
        // Two or more tokens in, the step goes to the start of this sentence; nearer than that, to
        // the sentence before. In a sentence from 20, position 22 goes to 20, while 21 goes to the
        // previous sentence.
        if (position_ - sentence.tokens.lower >= 2)
            setPosition(sentence.tokens.lower);
        else if (sentence.index > 0)
            setPosition(plan_->sentences[std::size_t(sentence.index - 1)].tokens.lower);
        else
            setPosition(std::max(position_ - 1, 0));
    } else {
        setPosition(std::max(position_ - 1, 0));
    }
    endSentenceStep();
}

void ReaderSession::nextSentence() {
    if (!beginSentenceStep())
        return;
    const ReadingPlan::Token* token = currentToken();
    // In the last sentence, or on a token without one, the step moves a single token and stops at
    // the last. An empty plan gives position 0.
    if (token && token->sentence && *token->sentence + 1 < int(plan_->sentences.size()))
        setPosition(plan_->sentences[std::size_t(*token->sentence + 1)].tokens.lower);
    else
        setPosition(std::min(position_ + 1, std::max(int(plan_->tokens.size()) - 1, 0)));
    endSentenceStep();
}

void ReaderSession::stepSpeed(int steps) {
    if (phase_ != Phase::reading && phase_ != Phase::card && phase_ != Phase::finished)
        return;
    setWPM(wpm_ + Pacing::wpmStep * steps);
}

void ReaderSession::setWPM(int wpm) {
    assign(wpm_, std::clamp(wpm, Pacing::wpmRange.lowerBound, Pacing::wpmRange.upperBound),
           Field::wpm);
    // Passes on the clamped rate, so the settings receive the value in use and not the one asked
    // for.
    settings_.setWPM(wpm_);
}

// Returns whether the key was taken. That is true for a known key even when the present phase
// makes its action do nothing.
bool ReaderSession::speedReadKey(SpeedKey key) {
    switch (key) {
    case SpeedKey::space:
        if (phase_ == Phase::card)
            continueReading();
        else if (playing_)
            pause();
        else
            play();
        return true;
    case SpeedKey::enter:
        continueReading();
        return true;
    case SpeedKey::left:
        previousSentence();
        return true;
    case SpeedKey::right:
        nextSentence();
        return true;
    case SpeedKey::up:
        stepSpeed(1);
        return true;
    case SpeedKey::down:
        stepSpeed(-1);
        return true;
    case SpeedKey::other:
        return false;
    }
    return false;
}

} // namespace lumera
