#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Library/Store/ReadRule.h"
#include "Model/TextRange.h"
#include "Reading/ReadingPace.h"
#include "Reading/ReadingPlan.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// What reading time reads and moves of the open document. The session answers it.
class ReadingTimeHost {
public:
    virtual ~ReadingTimeHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    virtual int position() const = 0;
    // Time counts only on the page and the speed-read screen.
    virtual bool onReadingScreen() const = 0;
    // With speed reading as the style, its rate and play decide rather than the page's.
    virtual bool speedStyle() const = 0;
    virtual bool playing() const = 0;
    virtual int wpm() const = 0;
    // When the page last moved, else when it last settled; none before either.
    virtual std::optional<Date> lastMoved() const = 0;
    // The tokens the page screen shows; none on any other screen or before the layout.
    virtual std::optional<TokenRange> wordsOnPage() const = 0;
    // Pacing factors of the plan's tokens.
    virtual const std::vector<double>& factors() = 0;
    // Stores the place when it moved since it was last stored.
    virtual void keepPlace() = 0;
    // The library's summary of the document; none without an owner.
    virtual std::optional<LibrarySummary> summary() const = 0;
};

// Reading time: the seconds the reader spends on each section, gathered at the hub's
// one-second ticks and reported to the library in portions, the section records the owner
// hands back, the reader's measured pace and the totals of active reading. Main thread
// only. Every observed field announces a change through `changed` with its name.
class ReadingTime : public QObject {
    Q_OBJECT
public:
    enum class Field { sectionReads, activeSeconds, wordsRead, onRead, onMark };
    Q_ENUM(Field)
    using Read = std::function<void(const ReadProgress&, const std::vector<TokenRange>&)>;
    using Mark = std::function<void(const TokenRange&, const std::vector<TokenRange>&)>;

    // Seconds without a page movement after which the reader counts as away.
    static constexpr double idleSeconds = 300;
    // The most seconds one tick may add.
    static constexpr double tickCap = 2;
    // Pending seconds that are written at once.
    static constexpr double flushSeconds = 5;
    // Sections shorter than this are written as soon as their time can make them read.
    static constexpr int shortSectionWords = 40;

    // `pace` is where the reader's pace starts: the one carried over from earlier reading.
    explicit ReadingTime(ReadingTimeHost& host, ReadingPace pace = {}, QObject* parent = nullptr);

    const ReadingPace& pace() const { return pace_; }
    const std::vector<SectionRead>& sectionReads() const { return sectionReads_; }
    void setSectionReads(std::vector<SectionRead> reads);
    std::optional<int> readOn() const { return readOn_; }
    double readPending() const { return readPending_; }
    std::optional<Date> readTickAt() const { return readTickAt_; }
    double activeSeconds() const { return activeSeconds_; }
    int wordsRead() const { return wordsRead_; }
    void setOnRead(Read action);
    void setOnMark(Mark action);

    void tick(bool active, Date at);
    void flushPendingRead(Date at);
    void enterSection(Date at);
    void reportRead(const ReadingPlan::Section& section, bool passed, Date at, double seconds);
    // The section was finished: it is reported as passed with the time gathered on it, and
    // the next counted tick or jump opens the next one.
    void reportFinished(const ReadingPlan::Section& section, Date at);
    void markSectionRead();
    std::optional<ReadRule::SectionState> readState(const ReadingPlan::Section& section) const;
    double secondsLeftInSection();

    // Active time and words, each added only when positive.
    void addActive(double seconds, int words);
    // A settle of the page after the reader moved on by `words` in `seconds`: the pace
    // learns from it and both totals announce themselves, grown or not.
    void addSettled(int words, double seconds);

signals:
    void changed(lumera::ReadingTime::Field field);

private:
    template <typename T> void assign(T& member, T value, Field field) {
        if (member == value)
            return;
        member = std::move(value);
        emit changed(field);
    }

    bool shortSectionDue(const ReadingPlan::Section& section) const;
    bool isIdle(Date at) const;
    double estimatedSeconds(const ReadingPlan::Section& section) const;
    // Token ranges of every section of the plan, in order.
    std::vector<TokenRange> sectionRanges() const;

    ReadingTimeHost& host_;
    ReadingPace pace_;
    std::vector<SectionRead> sectionReads_;
    std::optional<int> readOn_;
    double readPending_ = 0;
    std::optional<Date> readTickAt_;
    double activeSeconds_ = 0;
    int wordsRead_ = 0;
    Read onRead_;
    Mark onMark_;
};

} // namespace lumera
