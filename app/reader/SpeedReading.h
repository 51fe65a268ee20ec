#pragma once

#include "Reading/InlineFrame.h"
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPlan.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderSettings.h"
#include "reader/ReadingPhase.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class PlayLoop;

// What the play loop reads and moves of the open document. The session answers it; the
// loop never sees the rest of the session.
class SpeedReadingHost {
public:
    virtual ~SpeedReadingHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    // Pacing factors of the plan's tokens.
    virtual const std::vector<double>& factors() = 0;
    virtual int position() const = 0;
    virtual void setPosition(int token) = 0;
    virtual ReadingPhase phase() const = 0;
    virtual void setPhase(ReadingPhase phase) = 0;
    // Play runs only on the speed-read screen.
    virtual bool onSpeedScreen() const = 0;
    virtual void finishSection(const ReadingPlan::Section& section) = 0;
    virtual void continueReading() = 0;
    virtual void addActive(double seconds, int words) = 0;
    virtual void save() = 0;
};

// Speed reading: play and pause, the play loop on absolute deadlines of the clock's uptime,
// inline cards, sentence steps and the rate. Main thread only. Every observed field
// announces a change through `changed` with its name.
class SpeedReading : public QObject {
    Q_OBJECT
public:
    enum class Field { wpm, playing, playTask, wordsSinceResume, playStartedAt, inlineFrame };
    Q_ENUM(Field)
    enum class Key { space, enter, left, right, up, down, other };

    SpeedReading(SpeedReadingHost& host, int wpm, std::shared_ptr<ReaderClock> clock,
                 ReaderSettings settings);
    ~SpeedReading() override;

    int wpm() const { return wpm_; }
    bool playing() const { return playing_; }
    int wordsSinceResume() const { return wordsSinceResume_; }
    std::optional<Date> playStartedAt() const { return playStartedAt_; }
    // When, on the clock's uptime, the play loop meant the frame now shown to appear; none
    // while nothing plays. Read by the stage's timing checks, never to decide anything.
    std::optional<double> playDeadline() const;
    const std::optional<InlineFrame>& inlineFrame() const { return inline_; }
    std::optional<std::pair<int, int>> inlineResume() const { return inlineResume_; }

    void play();
    void pause();
    // Stops without saving, counting the time played.
    void stop();
    // Ends the loop for good: the session closes.
    void cancel();
    void previousSentence();
    void nextSentence();
    void stepSpeed(int steps);
    void setWPM(int wpm);
    // The frame of the current section that holds the position.
    const ReadingFrame* frameAtPosition();
    // The frame after that one, in the same section or first in the next: what the loop
    // most likely shows next, for the views to prepare while this one is on the screen.
    // Making it makes the next section's frames, ahead of the frame that needs them.
    const ReadingFrame* frameAfterPosition();
    // The frame of its section that holds `token`, the section's frames made if need be.
    const ReadingFrame* frameAt(int token);
    QString stagePin() const;
    // The keys of the speed-read screen; true when the key was taken.
    bool key(Key key);
    // The plan was replaced: frames made for the old one are dropped.
    void planReplaced() { sectionFrames_.clear(); }

signals:
    void changed(lumera::SpeedReading::Field field);
    // The loop is about to move the position to `token` to show the frame there. The view
    // that draws frames draws it now: once the position moves, every other view of the
    // window follows it first.
    void frameComing(int token);

private:
    template <typename T> void assign(T& member, T value, Field field) {
        if (member == value)
            return;
        member = std::move(value);
        emit changed(field);
    }

    const ReadingPlan::Token* currentToken() const;
    using SectionFrames = std::map<int, std::pair<std::vector<ReadingFrame>, std::vector<int>>>;
    SectionFrames::iterator frames(const ReadingPlan::Section& section);
    void cancelLoop(PlayLoop& loop);
    void runLoop(const std::shared_ptr<PlayLoop>& loop);
    // Runs `then` at the loop's deadline unless the loop was cancelled or play stopped.
    using Then = std::function<void(const std::shared_ptr<PlayLoop>&)>;
    void wait(const std::shared_ptr<PlayLoop>& loop, Then then);
    double frameSeconds(const ReadingFrame& frame);
    void afterFrame(const std::shared_ptr<PlayLoop>& loop, const ReadingFrame& frame, int shown);
    void presentCard(const std::shared_ptr<PlayLoop>& loop);
    void showStep(const std::shared_ptr<PlayLoop>& loop, int card,
                  const std::shared_ptr<const std::vector<InlineFrame>>& steps, int step);
    void clearInline();
    bool beginSentenceStep();
    void endSentenceStep();

    SpeedReadingHost& host_;
    std::shared_ptr<ReaderClock> clock_;
    ReaderSettings settings_;
    SectionFrames sectionFrames_;
    int wpm_ = 300;
    bool playing_ = false;
    std::shared_ptr<PlayLoop> playTask_;
    int wordsSinceResume_ = 0;
    std::optional<Date> playStartedAt_;
    std::optional<InlineFrame> inline_;
    std::optional<std::pair<int, int>> inlineResume_;
};

} // namespace lumera
