/*
 * Plays a reading plan frame by frame on a clock timer and answers the keys that pause, step and
 * change the rate. A chain of timer callbacks takes the place of a blocking loop: runLoop() shows
 * the frame at the host's position, wait() sleeps until its deadline, and afterFrame() moves the
 * position on and enters runLoop() again. Cards branch off through presentCard() and showStep(),
 * then rejoin the chain. The host's position is the shared state, compared after a wait, so a
 * sentence step may move it during play. Frames are cached by section, so planReplaced() has to
 * follow a change of plan.
 */
#include "reader/PlayLoop.h"
#include "reader/SpeedReading.h"

#include "Reading/InlineFrame.h"
#include "Reading/Pacing.h"
#include "Reading/ReadingFrames.h"

#include <QPointer>
#include <algorithm>
#include <cmath>


namespace lumera {

namespace {

// Seconds late after which the schedule moves to the present instead of catching up.
constexpr double lateness = 0.15;
// The most the loop wakes ahead of a frame; a wake later than `stalled` is a stall, not
// the cost of waking, and must not make frames come early once the machine recovers.
constexpr double mostLead = 0.003;
constexpr double stalled = 0.005;

// Wall-clock time can jump backwards, so a negative span counts as 0, as does one that is not
// finite.
double elapsedSeconds(Date from, Date to) {
    const double seconds = to.sinceReference - from.sinceReference;
    return std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

} // namespace

SpeedReading::SpeedReading(SpeedReadingHost& host, int wpm, std::shared_ptr<ReaderClock> clock,
                           ReaderSettings settings)
    : host_(host), clock_(std::move(clock)), settings_(std::move(settings)),
      wpm_(std::clamp(wpm, Pacing::wpmRange.lowerBound, Pacing::wpmRange.upperBound)) {}

SpeedReading::~SpeedReading() { cancel(); }

// Only silences the timer: playing_ and playStartedAt_ keep their values and no time is counted,
// which pause() and stop() do.
void SpeedReading::cancel() {
    if (playTask_)
        cancelLoop(*playTask_);
}

// Null when the position lies outside the plan, as it does for an empty one. The pointer reaches
// into the host's plan and must not be kept across a change of plan.
const ReadingPlan::Token* SpeedReading::currentToken() const {
    const int at = host_.position();
    const auto& tokens = host_.plan().tokens;
    if (at < 0 || at >= int(tokens.size()))
        return nullptr;
    return &tokens[std::size_t(at)];
}

const ReadingFrame* SpeedReading::frameAtPosition() { return frameAt(host_.position()); }

// Token ranges exclude their upper bound, so `upper` is already the first token of the following
// frame, even across a section boundary. Making that section's frames leaves `shown` valid,
// because map nodes do not move on insertion.
const ReadingFrame* SpeedReading::frameAfterPosition() {
    const ReadingFrame* shown = frameAtPosition();
    return shown ? frameAt(shown->tokens.upper) : nullptr;
}

const ReadingFrame* SpeedReading::frameAt(int token) {
    const ReadingPlan::Section* section = host_.plan().section(token);
    if (!section)
        return nullptr;
    auto found = sectionFrames_.find(section->index);
    if (found == sectionFrames_.end())
        found = frames(*section);
    // `of` gives the frame index for a token's offset in its section: with a section starting at
    // token 40, token 43 reads of[3].
    const auto& [frames, of] = found->second;
    const int k = token - section->tokens.lower;
    if (k < 0 || k >= int(of.size()))
        return nullptr;
    const int frame = of[std::size_t(k)];
    if (frame < 0 || frame >= int(frames.size()))
        return nullptr;
    return &frames[std::size_t(frame)];
}

SpeedReading::SectionFrames::iterator SpeedReading::frames(const ReadingPlan::Section& section) {
    std::vector<ReadingFrame> frames = ReadingFrames::frames(host_.plan(), section.tokens);
    std::vector<int> of = ReadingFrames::index(frames);
    return sectionFrames_.insert_or_assign(section.index, std::make_pair(std::move(frames), std::move(of)))
        .first;
}

// A card step on the stage brings its own pin, which wins over the pin of the token at the
// position.
QString SpeedReading::stagePin() const {
    if (inline_)
        return inline_->pin;
    const ReadingPlan::Token* token = currentToken();
    if (token && (host_.phase() == ReadingPhase::reading || host_.phase() == ReadingPhase::card))
        return host_.plan().pin(*token);
    return {};
}

void SpeedReading::play() {
    if (host_.phase() != ReadingPhase::reading || playing_ || host_.plan().tokens.empty() || !host_.onSpeedScreen())
        return;
    assign(playing_, true, Field::playing);
    wordsSinceResume_ = 0;
    emit changed(Field::wordsSinceResume);
    assign(playStartedAt_, std::optional<Date>(clock_->now()), Field::playStartedAt);
    // A loop left from an earlier run is cancelled before it is replaced, so two chains never move
    // the position together.
    if (playTask_)
        cancelLoop(*playTask_);
    auto loop = std::make_shared<PlayLoop>();
    playTask_ = loop;
    emit changed(Field::playTask);
    // The loop starts on the next turn of the event loop, as a task would.
    QPointer<SpeedReading> self(this);
    // The loop owns the timer that holds this callback, so a shared pointer here would keep the
    // loop alive through itself.
    std::weak_ptr<PlayLoop> weak = loop;
    loop->timer.start(*clock_, clock_->uptime(), [self, weak] {
        const auto loop = weak.lock();
        if (!self || !loop || loop->cancelled)
            return;
        // The schedule starts when the first frame is about to show, not when play was pressed.
        loop->deadline = self->clock_->uptime();
        self->runLoop(loop);
    });
}

std::optional<double> SpeedReading::playDeadline() const {
    if (!playing_ || !playTask_ || playTask_->cancelled)
        return std::nullopt;
    return playTask_->deadline;
}

// The early return keeps a second pause from saving again. Clearing the start time after counting
// it keeps the same seconds from being added twice.
void SpeedReading::pause() {
    if (!playing_)
        return;
    assign(playing_, false, Field::playing);
    if (playTask_)
        cancelLoop(*playTask_);
    if (playStartedAt_)
        host_.addActive(elapsedSeconds(*playStartedAt_, clock_->now()), 0);
    assign(playStartedAt_, std::optional<Date>(), Field::playStartedAt);
    host_.save();
}

// Leaves the timer alone: a wait still pending finds playing_ false and returns, and the next
// play() cancels that loop before starting its own.
void SpeedReading::stop() {
    assign(playing_, false, Field::playing);
    if (playStartedAt_)
        host_.addActive(elapsedSeconds(*playStartedAt_, clock_->now()), 0);
    assign(playStartedAt_, std::optional<Date>(), Field::playStartedAt);
}

void SpeedReading::cancelLoop(PlayLoop& loop) {
    loop.cancelled = true;
    loop.timer.cancel();
}

// MARK: The loop

void SpeedReading::runLoop(const std::shared_ptr<PlayLoop>& loop) {
    while (!loop->cancelled && playing_) {
        const ReadingPlan::Token* token = currentToken();
        if (!token)
            return stop(); // ran out of tokens or frames: nothing plays any more
        if (token->kind == ReadingPlan::Token::Kind::card)
            return presentCard(loop);
        const ReadingFrame* found = frameAtPosition();
        if (!found)
            return stop(); // ran out of tokens or frames: nothing plays any more
        const ReadingFrame frame = *found; // the plan may be replaced while waiting
        if (frame.tokens.lower != host_.position())
            emit frameComing(frame.tokens.lower);
        // The position may be inside a frame, so it moves back to the frame's first token, and
        // afterFrame() can compare against that.
        host_.setPosition(frame.tokens.lower);
        // A pinned label takes no time of its own and adds no words: the position passes over it
        // and the loop looks again.
        if (host_.plan().isPinnedLabel(frame)) {
            host_.setPosition(frame.tokens.upper);
            continue;
        }
        const int shown = host_.position();
        // Adding to the old deadline rather than to the present keeps small delays from piling up.
        // A frame due to end at 10.20 that wakes at 10.21 still lets a following 0.20 s frame end
        // at 10.40.
        loop->deadline += frameSeconds(frame);
        return wait(loop, [this, frame, shown](const std::shared_ptr<PlayLoop>& loop) {
            afterFrame(loop, frame, shown);
        });
    }
}

void SpeedReading::wait(const std::shared_ptr<PlayLoop>& loop, Then then) {
    QPointer<SpeedReading> self(this);
    std::weak_ptr<PlayLoop> weak = loop;
    const double asked = loop->deadline - loop->lead;
    loop->timer.start(*clock_, asked, [self, weak, asked, then = std::move(then)] {
        const auto loop = weak.lock();
        if (!self || !loop || loop->cancelled || !self->playing_)
            return;
        const double woke = self->clock_->uptime();
        // The lead is a running average of how late wakes come, a fifth of it from the newest:
        // from a lead of 0, a wake 2 ms late gives 0.4 ms. Lateness is measured from the time
        // asked for, so the lead does not feed back into itself.
        if (const double late = woke - asked; late >= 0 && late <= stalled)
            loop->lead = std::min(mostLead, 0.8 * loop->lead + 0.2 * late);
        // After a long delay, catching up would flash frames by. With a deadline of 10.20 and a
        // wake at 10.40, the next frame is timed from 10.40.
        if (woke - loop->deadline > lateness)
            loop->deadline = woke;
        then(loop);
    });
}

// Call once per frame shown, since it advances wordsSinceResume_, which feeds the delay of the
// tokens after it. A token without a factor is paced with 1.
double SpeedReading::frameSeconds(const ReadingFrame& frame) {
    const auto& paced = host_.factors();
    double seconds = 0;
    for (int token = frame.tokens.lower; token < frame.tokens.upper; ++token) {
        const double factor = token >= 0 && token < int(paced.size()) ? paced[std::size_t(token)] : 1;
        seconds += Pacing::delay(factor, wpm_, wordsSinceResume_);
        ++wordsSinceResume_;
        emit changed(Field::wordsSinceResume);
    }
    const int last = frame.tokens.upper - 1;
    if (last >= 0 && last < int(host_.plan().tokens.size()) && host_.plan().tokens[std::size_t(last)].endsSentence)
        seconds = std::max(seconds, InlineFrame::sentenceEndFloor);
    // A heading's fixed time replaces both the summed delays and the sentence-end floor, though
    // its tokens have been counted above.
    if (frame.reason == ReadingFrame::Reason::heading)
        seconds = ReadingFrames::headingSeconds;
    // A deadline that is not a number would fail each later comparison, so such a duration becomes
    // 0.
    return std::isfinite(seconds) ? seconds : 0;
}

void SpeedReading::afterFrame(const std::shared_ptr<PlayLoop>& loop, const ReadingFrame& frame,
                               int shown) {
    // The position was moved during the wait: the interrupted frame adds no words, and the new
    // place gets its full time from now.
    if (host_.position() != shown) {
        loop->deadline = clock_->uptime();
        return runLoop(loop);
    }
    int words = 0;
    for (int token = frame.tokens.lower; token < frame.tokens.upper; ++token)
        if (token < int(host_.plan().tokens.size()) && host_.plan().tokens[std::size_t(token)].isWord())
            ++words;
    host_.addActive(0, words);
    const int end = frame.tokens.upper;
    const ReadingPlan::Section* section = host_.plan().section(host_.position());
    if (section && section->tokens.upper == end) {
        // Copied because the host is free to change its plan while it finishes the section, which
        // would leave the pointer dangling.
        const ReadingPlan::Section finished = *section;
        // `end` already belongs to what follows, so the position rests on the last token of the
        // finished section.
        host_.setPosition(end - 1);
        stop();
        host_.finishSection(finished);
        return;
    }
    emit frameComing(end);
    host_.setPosition(end);
    runLoop(loop);
}

// Plays a card as timed steps where its block yields some. Otherwise play stops and the card phase
// holds until the reader continues.
void SpeedReading::presentCard(const std::shared_ptr<PlayLoop>& loop) {
    const ReadingPlan::Token& token = host_.plan().tokens[std::size_t(host_.position())];
    const auto& blocks = host_.plan().document.blocks;
    std::vector<InlineFrame> steps;
    if (token.block >= 0 && token.block < int(blocks.size()))
        steps = InlineFrame::steps(blocks[std::size_t(token.block)], wpm_);
    if (steps.empty()) {
        stop();
        host_.setPhase(ReadingPhase::card);
        return;
    }
    const int card = host_.position();
    int first = 0;
    // A card paused midway resumes at the step it had reached. The steps are made anew at the
    // current rate and may be fewer: a remembered step 4 with 3 steps now becomes index 2, the
    // last.
    if (inlineResume_ && inlineResume_->first == card)
        first = std::min(inlineResume_->second, int(steps.size()) - 1);
    showStep(loop, card, std::make_shared<const std::vector<InlineFrame>>(std::move(steps)), first);
}

void SpeedReading::showStep(const std::shared_ptr<PlayLoop>& loop, int card,
                             const std::shared_ptr<const std::vector<InlineFrame>>& steps, int step) {
    const InlineFrame& shown = (*steps)[std::size_t(step)];
    assign(inline_, std::optional<InlineFrame>(shown), Field::inlineFrame);
    inlineResume_ = std::make_pair(card, step);
    loop->deadline += std::isfinite(shown.seconds) ? std::max(0.0, shown.seconds) : 0.0;
    wait(loop, [this, card, steps, step](const std::shared_ptr<PlayLoop>& loop) {
        // Moving off the card during a step drops the rest of its steps and restarts the timing at
        // the new position.
        if (host_.position() != card) {
            clearInline();
            loop->deadline = clock_->uptime();
            return runLoop(loop);
        }
        if (step + 1 < int(steps->size()))
            return showStep(loop, card, steps, step + 1);
        clearInline();
        const ReadingPlan::Section* section = host_.plan().section(card);
        // A card that is the section's last token ends the section as in afterFrame(), with the
        // position left on the card.
        if (section && section->tokens.upper == card + 1) {
            const ReadingPlan::Section finished = *section;
            host_.setPosition(card);
            stop();
            host_.finishSection(finished);
            return;
        }
        host_.setPosition(card + 1);
        runLoop(loop);
    });
}

// Forgetting the resume point as well makes the card begin at its first step when it is next
// played.
void SpeedReading::clearInline() {
    assign(inline_, std::optional<InlineFrame>(), Field::inlineFrame);
    inlineResume_.reset();
}

// MARK: Steps and rate

// Sentence steps clear an inline card in every phase and act only while reading.
bool SpeedReading::beginSentenceStep() {
    clearInline();
    if (host_.phase() != ReadingPhase::reading && host_.phase() != ReadingPhase::card)
        return false;
    if (host_.phase() == ReadingPhase::card)
        host_.setPhase(ReadingPhase::reading);
    return true;
}

// Announced even if the count was already 0. Pacing after a step then starts from the same count
// as after play().
void SpeedReading::endSentenceStep() {
    wordsSinceResume_ = 0;
    emit changed(Field::wordsSinceResume);
}

void SpeedReading::previousSentence() {
    if (!beginSentenceStep())
        return;
    const OptionalIndex holding = currentToken() ? host_.plan().sentenceOf(host_.position()) : std::nullopt;
    if (holding) {
        const auto& sentence = host_.plan().sentences[std::size_t(*holding)];
        // Two or more tokens into a sentence, the step returns to its start; nearer than that, it
        // goes to the sentence before. With a start at 20, position 23 goes to 20, while 21 goes
        // to the previous sentence.
        if (host_.position() - sentence.tokens.lower >= 2)
            host_.setPosition(sentence.tokens.lower);
        else if (sentence.index > 0)
            host_.setPosition(host_.plan().sentences[std::size_t(sentence.index - 1)].tokens.lower);
        else
            host_.setPosition(std::max(host_.position() - 1, 0));
    } else {
        host_.setPosition(std::max(host_.position() - 1, 0));
    }
    endSentenceStep();
}

void SpeedReading::nextSentence() {
    if (!beginSentenceStep())
        return;
    const OptionalIndex holding = currentToken() ? host_.plan().sentenceOf(host_.position()) : std::nullopt;
    // In the last sentence, or outside any, the step is a single token, held at the plan's last
    // token, or at 0 for an empty plan.
    if (holding && *holding + 1 < int(host_.plan().sentences.size()))
        host_.setPosition(host_.plan().sentences[std::size_t(*holding + 1)].tokens.lower);
    else
        host_.setPosition(std::min(host_.position() + 1, std::max(int(host_.plan().tokens.size()) - 1, 0)));
    endSentenceStep();
}

void SpeedReading::stepSpeed(int steps) {
    if (host_.phase() != ReadingPhase::reading && host_.phase() != ReadingPhase::card && host_.phase() != ReadingPhase::finished)
        return;
    setWPM(wpm_ + Pacing::wpmStep * steps);
}

// The wait in progress keeps its deadline, so a new rate shows from the next frame, and a card
// already playing keeps the step times it was made with.
void SpeedReading::setWPM(int wpm) {
    assign(wpm_, std::clamp(wpm, Pacing::wpmRange.lowerBound, Pacing::wpmRange.upperBound),
           Field::wpm);
    settings_.setWPM(wpm_);
}

// A known key counts as taken even when the phase makes its action do nothing.
bool SpeedReading::key(Key key) {
    switch (key) {
    case Key::space:
        if (host_.phase() == ReadingPhase::card)
            host_.continueReading();
        else if (playing_)
            pause();
        else
            play();
        return true;
    case Key::enter:
        host_.continueReading();
        return true;
    case Key::left:
        previousSentence();
        return true;
    case Key::right:
        nextSentence();
        return true;
    case Key::up:
        stepSpeed(1);
        return true;
    case Key::down:
        stepSpeed(-1);
        return true;
    case Key::other:
        return false;
    }
    return false;
}

} // namespace lumera
