#pragma once

#include "reader/ReaderClock.h"
#include "reader/ReaderSettings.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class ReaderSession;
struct SectionLayout;

// The guide line of a reading session: which line of the laid-out section is guided, moved by
// the reader (steps) or by its own timed loop at the guide's speed. One per session, made on
// first use; it refers back to its session without keeping it alive. Main thread only.
class GuideState : public QObject {
    Q_OBJECT
public:
    enum class Pace { steps, timed };
    enum class Field { pace, line, playing, step, speedVersion, lineGlyphs, lineRects };
    Q_ENUM(Field)

    // The guide's speed range and the speed without a session or a usable setting.
    static constexpr int slowest = 150;
    static constexpr int fastest = 900;
    static constexpr int fallbackWPM = 238;
    // The extra wait of the timed loop after it finished a section.
    static constexpr double sectionPause = 0.46;
    // How often a timed guide looks again while the next section's lines are on their way.
    static constexpr double linesPoll = 0.1;

    // Takes its pace from the stored reading aid, so a timed guide starts playing at once
    // when it can move.
    GuideState(ReaderSession& session, std::shared_ptr<ReaderClock> clock, ReaderSettings settings);
    ~GuideState() override;

    std::optional<Pace> pace() const { return pace_; }
    // Stores a new pace and stops play; a timed pace starts it again. Off keeps the line.
    void setPace(std::optional<Pace> pace);
    int line() const { return line_; }
    bool playing() const { return playing_; }
    int step() const { return step_; }
    int speedVersion() const { return speedVersion_; }
    const std::vector<int>& lineGlyphs() const { return lineGlyphs_; }
    const std::vector<QRectF>& lineRects() const { return lineRects_; }

    int wpm() const;
    std::optional<QRectF> lineRect() const;
    bool canMove() const;
    double seconds(int line) const;
    // The lines belong to a section the position has left: the next section's layout is
    // still on its way, and moving on them would finish that section unread.
    bool linesStale() const;

    void stepSpeed(int steps);
    void start();
    void stop();
    void nextLine();
    void previousLine();
    void setLines(const SectionLayout& layout);
    void moveLine(int token);

    static QString rawValue(Pace pace);

signals:
    void changed(lumera::GuideState::Field field);

private:
    struct Loop;
    void setLine(int line);
    int firstShownLine() const;
    void setPlaying(bool playing);
    void cancelLoop();
    void runLoop(const std::shared_ptr<Loop>& loop);
    void afterLine(const std::shared_ptr<Loop>& loop);
    void wait(const std::shared_ptr<Loop>& loop, double seconds, void (GuideState::*then)(const std::shared_ptr<Loop>&));
    std::optional<int> sectionIndex() const;

    std::optional<Pace> pace_;
    int line_ = 0;
    bool playing_ = false;
    int step_ = 0;
    int speedVersion_ = 0;
    std::vector<int> lineGlyphs_;
    std::vector<QRectF> lineRects_;
    std::optional<int> linesSection_; // the section the lines were laid out for
    std::shared_ptr<Loop> task_;
    QPointer<ReaderSession> session_;
    std::shared_ptr<ReaderClock> clock_;
    ReaderSettings settings_;
};

} // namespace lumera
