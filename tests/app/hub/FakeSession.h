/*
 * Lets hub code run against a reading tab with no real reader behind it. Queries answer from
 * public fields, while commands such as play() and go() add a line to `calls` and leave those
 * fields alone: go(120) adds "go 120" and `at` stays put, so a test that needs the state to follow
 * sets the field itself. Saving hands the save callback a copy of the entry with `at` as its
 * position, and closing saves before it reports the close. Look-ups by block or highlight use a
 * reading plan built from the entry when first needed.
 */
#pragma once

// A reading tab for hub tests: its state is set by the test, and every move it is asked
// for is written to `calls` so that a test reads what the hub did.

#include "Reading/ReadingPlan.h"
#include "hub/HubSession.h"
#include "hub/KeyPress.h"
#include "reader/SectionSizes.h"

#include <QStringList>
#include <algorithm>
#include <memory>

namespace lumera::test {

class FakeSession : public HubSession {
public:
    explicit FakeSession(const QString& title = QStringLiteral("A document"), int tokens = 100) {
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        tokenTotal = tokens;
    }

    // Takes no token count: the tab gets the constructor's 100, and a test that needs another
    // number sets tokenTotal afterwards.
    static std::shared_ptr<FakeSession> make(const QString& title = QStringLiteral("A document")) {
        return std::make_shared<FakeSession>(title);
    }

    // Set the document before the first goToBlock() or token(): both read a plan built from it,
    // which is kept until setItem() or receiveSectionPlan() drops it.
    LibraryEntry entry;
    // Independent of the plan: tokenCount() gives this number even if the entry's document yields
    // more or fewer tokens.
    int tokenTotal = 100;
    int at = 0;
    ReaderSession::Phase phaseNow = ReaderSession::Phase::reading;
    ReaderSession::Style styleNow = ReaderSession::Style::dizera;
    ReaderSession::Screen screenNow = ReaderSession::Screen::page;
    int sections = 1;
    std::optional<int> sectionHere;
    bool outline = false;
    bool citations = false;
    double secondsLeft = 0;
    bool overview = false;
    bool keys = false;
    std::optional<int> choice;
    bool source = false;
    std::optional<SourceRef> sourceShown;
    bool aloud = false;
    bool figure = false;
    bool larger = false;
    // This and the next two are the answers of marginEscape(), highlightHere() and speedReadKey().
    // The call is recorded whichever answer is set, so a test can steer what the hub does next.
    bool marginTakesEscape = false;
    bool highlightAnswer = true;
    bool speedKeyAnswer = false;
    std::optional<GuideState::Pace> pace;
    bool guideRuns = false;
    // Empty until setShown() is called, which keeps a tab that was told nothing apart from one
    // told that it is hidden.
    std::optional<bool> shown;
    QStringList calls;

    const LibraryEntry& item() const override { return entry; }
    // What the application model hands the tab is kept, as a session with no plan of its
    // own would; a plan it receives is stored in the entry and saved.
    void setItem(const LibraryEntry& item) override {
        // The position in the new entry does not reach `at`, so position() and the next save keep
        // using the old `at`.
        entry = item;
        plan_.reset();
    }
    void setSectionReads(std::vector<SectionRead> reads) override {
        sectionReads = std::move(reads);
    }
    void setHighlights(std::vector<Highlight> marks) override { highlights = std::move(marks); }
    void setPlanPending(bool pending) override { planPending = pending; }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override {
        // An empty plan ends the wait without a result: the pending flag is cleared, but the entry
        // stays as it is and nothing is saved.
        planPending = false;
        if (!plan) return;
        entry.document.sectionPlan = *plan;
        // The built plan still has the old sections, so it is dropped before anything looks up a
        // token again.
        plan_.reset();
        if (onSave_) onSave_(placed());
    }
    void releaseHeld() override {}
    void setOnSave(Save action) override { onSave_ = std::move(action); }
    const Save& onSave() const override { return onSave_; }
    void setOnRead(Read action) override { onRead = std::move(action); }
    void setOnMark(Mark action) override { onMark = std::move(action); }
    // close() saves too, so the callback is dropped between the two steps. The entry is handed
    // over once, although `calls` reads "save", "close", "save".
    void saveAndClose() override {
        save();
        onSave_ = nullptr;
        close();
    }
    // Follows the screen the test has set, not the `overview` flag, which answers
    // overviewEnabled().
    bool showsOverview() const override { return screenNow == ReaderSession::Screen::overview; }
    void goToToken(int token) override { go(token); }
    // Goes to the first token in the wanted block or a later one, so a block without tokens leads
    // on to the next that has some. If the tokens lie in blocks 0, 0 and 2, block 1 records "go 2"
    // and block 3 records nothing.
    void goToBlock(int block) override {
        const auto& tokens = plan().tokens;
        const auto first = std::find_if(tokens.begin(), tokens.end(), [block](const auto& token) {
            return token.block >= block;
        });
        if (first != tokens.end()) go(int(first - tokens.begin()));
    }
    std::optional<int> token(const Highlight& highlight) const override {
        return highlight.token(plan());
    }
    bool showClaim(const QString&) override { return false; }
    const std::optional<PageFreshness>& freshness() const override { return freshness_; }
    void setFreshness(std::optional<PageFreshness> value) override {
        freshness_ = std::move(value);
    }
    void setSourceState(std::optional<SourceFreshness::State> state) override {
        sourceState = std::move(state);
    }

    std::vector<SectionRead> sectionReads;
    std::vector<Highlight> highlights;
    bool planPending = false;
    Read onRead;
    Mark onMark;
    std::optional<SourceFreshness::State> sourceState;

    QString title() const override { return entry.document.title; }
    int tokenCount() const override { return tokenTotal; }
    int position() const override { return at; }
    ReaderSession::Phase phase() const override { return phaseNow; }
    ReaderSession::Style style() const override { return styleNow; }
    ReaderSession::Screen screen() const override { return screenNow; }
    int sectionCount() const override { return sections; }
    std::optional<int> sectionAtPosition() const override { return sectionHere; }
    bool hasOutline() const override { return outline; }
    bool hasCitations() const override { return citations; }
    double secondsLeftInDocument() const override { return secondsLeft; }
    bool overviewEnabled() const override { return overview; }
    // Setters like this one store the value and add nothing to `calls`, so a test checks the field
    // instead.
    void setOverviewEnabled(bool enabled) override { overview = enabled; }
    bool keysOpen() const override { return keys; }
    void setKeysOpen(bool open) override { keys = open; }
    std::optional<int> overviewChoice() const override { return choice; }
    void setOverviewChoice(std::optional<int> value) override { choice = value; }
    bool showsSource() const override { return source; }
    std::optional<SourceRef> shownSource() const override { return sourceShown; }
    bool readingAloud() const override { return aloud; }

    void openOverview() override { calls << "openOverview"; }
    void pause() override { calls << "pause"; }
    void play() override { calls << "play"; }
    void save() override {
        calls << "save";
        if (onSave_) onSave_(placed());
    }
    // Leaves two lines, "close" and then "save", because it goes through save(). onClose runs
    // last, so nothing here touches the tab after a callback that may let go of it.
    void close() override {
        calls << "close";
        save();
        if (onClose) onClose();
    }
    void flushPendingRead(const Date&) override { calls << "flush"; }
    void tick(bool active, const Date&) override {
        // The time passed in is not kept; a test can tell just whether the hub took its window to
        // be active.
        calls << (active ? QStringLiteral("tick active") : QStringLiteral("tick inactive"));
    }
    void setShown(bool value) override { shown = value; }
    bool copySelection() override {
        calls << "copy";
        return true;
    }

    void toggleStyle() override { calls << "toggleStyle"; }
    void toggleReadAloud() override { calls << "toggleReadAloud"; }
    void toggleSources() override { calls << "toggleSources"; }
    void stepClaim(int step) override { calls << QStringLiteral("stepClaim %1").arg(step); }
    void markSectionRead() override { calls << "markSectionRead"; }
    bool highlightHere() override {
        calls << "highlightHere";
        return highlightAnswer;
    }
    void continueReading() override { calls << "continueReading"; }
    void startOver() override { calls << "startOver"; }
    void stepTakeaway(int step) override { calls << QStringLiteral("stepTakeaway %1").arg(step); }
    void go(int position) override { calls << QStringLiteral("go %1").arg(position); }
    void goToSection(int section) override {
        calls << QStringLiteral("goToSection %1").arg(section);
    }
    void nextSection() override { calls << "nextSection"; }
    void previousSection() override { calls << "previousSection"; }
    void pageUp() override { calls << "pageUp"; }
    void pageDown() override { calls << "pageDown"; }
    void scrollLines(int step) override { calls << QStringLiteral("scrollLines %1").arg(step); }
    void closeSourcePane() override { calls << "closeSourcePane"; }
    bool speedReadKey(const KeyPress&) override {
        calls << "speedReadKey";
        return speedKeyAnswer;
    }

    bool pageFigureOpen() const override { return figure; }
    void closePageFigure() override {
        calls << "closePageFigure";
        // The state changes here as well, so a caller that asks pageFigureOpen() again finds the
        // figure gone.
        figure = false;
    }
    bool marginFocusLarger() const override { return larger; }
    bool marginEscape() override {
        calls << "marginEscape";
        return marginTakesEscape;
    }
    void toggleMargin() override { calls << "toggleMargin"; }
    void highlight() override { calls << "highlight"; }
    void ask() override { calls << "ask"; }
    void explain() override { calls << "explain"; }
    void draw() override { calls << "draw"; }
    // The flag is written as a number: true gives "toggleLarger 1", false gives "toggleLarger 0".
    void toggleLarger(bool full) override { calls << QStringLiteral("toggleLarger %1").arg(full); }
    void toggleChat() override { calls << "toggleChat"; }
    void change() override { calls << "change"; }

    std::optional<GuideState::Pace> guidePace() const override { return pace; }
    void setGuidePace(std::optional<GuideState::Pace> value) override { pace = value; }
    bool guidePlaying() const override { return guideRuns; }
    void startGuide() override { calls << "startGuide"; }
    void stopGuide() override { calls << "stopGuide"; }
    void stepGuideSpeed(int step) override {
        calls << QStringLiteral("stepGuideSpeed %1").arg(step);
    }
    void nextGuideLine() override { calls << "nextGuideLine"; }
    void previousGuideLine() override { calls << "previousGuideLine"; }

private:
    // The entry with the place in it.
    LibraryEntry placed() const {
        // The position goes into a copy. With `at` at 40 the saved entry says 40, while item()
        // still returns the position the entry came with.
        LibraryEntry placedEntry = entry;
        placedEntry.position = at;
        return placedEntry;
    }
    // Made on first use, again after the entry changes.
    const ReadingPlan& plan() const {
        if (!plan_) plan_.emplace(entry.document, sectionSizes, true);
        return *plan_;
    }

    Save onSave_;
    // Mutable because const look-ups such as token() fill it; empty means that it has to be built.
    mutable std::optional<ReadingPlan> plan_;
    std::optional<PageFreshness> freshness_;
};

} // namespace lumera::test
