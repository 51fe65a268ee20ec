#pragma once

#include "Model/SourceRef.h"
#include "hub/ReaderTab.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"

#include <QString>
#include <functional>
#include <optional>

namespace lumera {

struct KeyPress;

// What the hub needs of one open reading tab, over what the application model needs of it.
// The reading tab implements it; the hub never names a tab by its position, only by its
// document's id.
class HubSession : public ReaderTab {
public:
    virtual ~HubSession() = default;

    // Run at the end of close().
    std::function<void()> onClose;

    // Reading state.
    virtual QString title() const = 0;
    virtual int tokenCount() const = 0;
    virtual ReaderSession::Phase phase() const = 0;
    virtual ReaderSession::Style style() const = 0;
    virtual ReaderSession::Screen screen() const = 0;
    virtual int sectionCount() const = 0;
    // The section holding the position, when the position is 1 or more and one does.
    virtual std::optional<int> sectionAtPosition() const = 0;
    virtual bool hasOutline() const = 0;
    virtual bool hasCitations() const = 0;
    virtual double secondsLeftInDocument() const = 0;
    virtual bool overviewEnabled() const = 0;
    virtual void setOverviewEnabled(bool enabled) = 0;
    virtual bool keysOpen() const = 0;
    virtual void setKeysOpen(bool open) = 0;
    virtual std::optional<int> overviewChoice() const = 0;
    virtual void setOverviewChoice(std::optional<int> choice) = 0;
    virtual bool showsSource() const = 0;
    virtual std::optional<SourceRef> shownSource() const = 0;
    virtual bool readingAloud() const = 0;

    // Life of the tab.
    virtual void openOverview() = 0;
    virtual void pause() = 0;
    virtual void play() = 0;
    // Stops the tab's work and closes its session, which saves through the save action.
    virtual void close() = 0;
    virtual void flushPendingRead(const Date& at) = 0;
    virtual void tick(bool active, const Date& at) = 0;
    // The tab became the one shown (true) or stopped being it: the margin's reads-along
    // run only for the shown tab.
    virtual void setShown(bool shown) = 0;
    virtual bool copySelection() = 0;

    // Reading moves.
    virtual void toggleStyle() = 0;
    virtual void toggleReadAloud() = 0;
    virtual void toggleSources() = 0;
    virtual void stepClaim(int step) = 0;
    virtual void markSectionRead() = 0;
    virtual bool highlightHere() = 0;
    virtual void continueReading() = 0;
    virtual void startOver() = 0;
    virtual void stepTakeaway(int step) = 0;
    virtual void goToSection(int section) = 0;
    virtual void nextSection() = 0;
    virtual void previousSection() = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;
    virtual void scrollLines(int step) = 0;
    virtual void closeSourcePane() = 0;
    virtual bool speedReadKey(const KeyPress& key) = 0;

    // The margin beside the page.
    virtual bool pageFigureOpen() const = 0;
    virtual void closePageFigure() = 0;
    virtual bool marginFocusLarger() const = 0;
    virtual bool marginEscape() = 0;
    virtual void toggleMargin() = 0;
    virtual void highlight() = 0;
    virtual void ask() = 0;
    virtual void explain() = 0;
    virtual void draw() = 0;
    virtual void toggleLarger(bool full) = 0;
    virtual void toggleChat() = 0;
    virtual void change() = 0;

    // The guide line.
    virtual std::optional<GuideState::Pace> guidePace() const = 0;
    virtual void setGuidePace(std::optional<GuideState::Pace> pace) = 0;
    virtual bool guidePlaying() const = 0;
    virtual void startGuide() = 0;
    virtual void stopGuide() = 0;
    virtual void stepGuideSpeed(int step) = 0;
    virtual void nextGuideLine() = 0;
    virtual void previousGuideLine() = 0;
};

} // namespace lumera
