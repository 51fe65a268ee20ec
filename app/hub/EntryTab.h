/*
 * Answers the hub's session interface from one stored entry, with fixed replies for whatever a
 * plain page lacks. The entry is the only reading state: position, phase and screen are read
 * straight from it. Moving, pausing and closing all end in save, which stamps the opening time and
 * hands the whole entry to the onSave hook if one is set. Closing then calls onClose, after that
 * last save.
 */
#pragma once

#include "Model/Clock.h"
#include "hub/HubSession.h"

namespace lumera {

// A reading tab that holds a stored entry and its place, saving the place when it closes.
// It stands in for the reading session until that exists: it shows the plain page and
// takes no reading moves, so every key it is offered goes back to the window.
class EntryTab : public HubSession {
public:
    // Keeps a stored place only within 0 to tokenCount - 1: in a document of 10 tokens, 9 stays
    // and 10 becomes 0.
    explicit EntryTab(LibraryEntry entry, Clock clock = systemClock());

    const LibraryEntry& item() const override { return entry_; }
    QString title() const override { return entry_.document.title; }
    int tokenCount() const override { return tokens_; }
    int position() const override { return entry_.position; }
    // Phase and screen both hang on finishedAt, so they change together once startOver clears it.
    Phase phase() const override { return entry_.finishedAt ? Phase::finished : Phase::reading; }
    Style style() const override { return Style::dizera; }
    Screen screen() const override {
        return entry_.finishedAt ? Screen::finished : Screen::page;
    }
    int sectionCount() const override { return 1; }
    std::optional<int> sectionAtPosition() const override { return std::nullopt; }
    bool hasOutline() const override { return false; }
    bool hasCitations() const override { return false; }
    double secondsLeftInDocument() const override { return 0; }
    bool overviewEnabled() const override { return overviewEnabled_; }
    void setOverviewEnabled(bool enabled) override { overviewEnabled_ = enabled; }
    bool keysOpen() const override { return false; }
    void setKeysOpen(bool) override {}
    std::optional<int> overviewChoice() const override { return std::nullopt; }
    void setOverviewChoice(std::optional<int>) override {}
    bool showsSource() const override { return false; }
    std::optional<SourceRef> shownSource() const override { return std::nullopt; }
    bool readingAloud() const override { return false; }

    void openOverview() override {}
    // There is no playback to halt, but the place is still saved.
    void pause() override { save(); }
    void play() override {}
    void save() override;
    // Marks the tab closed before saving, so a second call, even one made from within a hook, does
    // nothing.
    void close() override;
    void flushPendingRead(const Date&) override {}
    void tick(bool, const Date&) override {}
    void setShown(bool) override {}
    bool copySelection() override { return false; }

    void toggleStyle() override {}
    void toggleReadAloud() override {}
    void toggleSources() override {}
    void stepClaim(int) override {}
    void markSectionRead() override {}
    bool highlightHere() override { return false; }
    void continueReading() override {}
    // Clears finishedAt before going to 0, so the save made by that move already holds the
    // unfinished entry.
    void startOver() override;
    void stepTakeaway(int) override {}
    // Clamps rather than refuses: with 10 tokens, 25 lands on 9 and -3 on 0. An empty document
    // gives 0.
    void go(int position) override;
    void goToSection(int) override {}
    void nextSection() override {}
    void previousSection() override {}
    void pageUp() override {}
    void pageDown() override {}
    void scrollLines(int) override {}
    void closeSourcePane() override {}
    // False tells the caller that the key was not used here.
    bool speedReadKey(const KeyPress&) override { return false; }

    bool pageFigureOpen() const override { return false; }
    void closePageFigure() override {}
    bool marginFocusLarger() const override { return false; }
    bool marginEscape() override { return false; }
    void toggleMargin() override {}
    void highlight() override {}
    void ask() override {}
    void explain() override {}
    void draw() override {}
    void toggleLarger(bool) override {}
    void toggleChat() override {}
    void change() override {}

    std::optional<GuidePace> guidePace() const override { return std::nullopt; }
    void setGuidePace(std::optional<GuidePace>) override {}
    bool guidePlaying() const override { return false; }
    void startGuide() override {}
    void stopGuide() override {}
    void stepGuideSpeed(int) override {}
    void nextGuideLine() override {}
    void previousGuideLine() override {}

private:
    // Must stay declared above tokens_, whose initializer counts the tokens of this entry's
    // document; members are initialized in order of declaration.
    LibraryEntry entry_;
    Clock clock_;
    // Counted once at construction; nothing here changes the document afterwards.
    int tokens_ = 0;
    bool overviewEnabled_ = false;
    bool closed_ = false;
};

} // namespace lumera
