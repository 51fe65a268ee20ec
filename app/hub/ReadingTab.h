#pragma once

#include "hub/HubSession.h"
#include "margin/MarginModel.h"
#include "reader/ReaderSession.h"

#include <memory>

namespace lumera {

class MarginDisplay;
class ReaderHost;
struct ReaderMargin;

// One open reading tab: the session and the margin beside its page, made and stopped
// together. The session does the reading work, the margin Claude's; the tab keeps the
// callbacks of the hub and of the application model, and the document flags the library
// changed while it was open. It owns the margin because the margin lives and dies with the
// tab, and the session below it must not know the margin.
class ReadingTab : public HubSession {
public:
    // `display` defaults to the program's one margin display.
    ReadingTab(LibraryEntry entry, int wpm,
               std::shared_ptr<ReaderClock> clock = ReaderClock::system(),
               ReaderSettings settings = ReaderSettings(), MarginDisplay* display = nullptr);
    ~ReadingTab() override;

    ReaderSession& session() { return *session_; }
    const ReaderSession& session() const { return *session_; }
    // The document's margin: its threads, focus and the page selection the page shares.
    MarginModel& margin() { return *margin_; }
    const MarginModel& margin() const { return *margin_; }
    // What the page takes from the margin.
    ReaderMargin readerMargin();
    void setHost(ReaderHost* host) { session_->setHost(host); }

    // The session's entry with the flags the library changed since it opened.
    const LibraryEntry& item() const override;
    // The library changed the stored document while the tab was open: its flags ride on
    // every later save so the session's copy does not write them back.
    void setItem(const LibraryEntry& item) override;

    void setSectionReads(std::vector<SectionRead> reads) override {
        session_->setSectionReads(std::move(reads));
    }
    void setHighlights(std::vector<Highlight> highlights) override {
        session_->setHighlights(std::move(highlights));
    }
    void setPlanPending(bool pending) override { session_->setPlanPending(pending); }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override {
        session_->receiveSectionPlan(plan);
    }
    void releaseHeld() override;
    void setOnSave(Save action) override { onSave_ = std::move(action); }
    const Save& onSave() const override { return onSave_; }
    void setOnRead(Read action) override { session_->setOnRead(std::move(action)); }
    void setOnMark(Mark action) override { session_->setOnMark(std::move(action)); }
    void saveAndClose() override;
    bool showsOverview() const override { return session_->showsOverview(); }
    void goToToken(int token) override { session_->goToToken(token); }
    void goToBlock(int block) override { session_->goToBlock(block); }
    std::optional<int> token(const Highlight& highlight) const override {
        return highlight.token(session_->plan());
    }
    bool showClaim(const QString& claimID) override;
    const std::optional<PageFreshness>& freshness() const override { return session_->freshness(); }
    void setFreshness(std::optional<PageFreshness> freshness) override {
        session_->setFreshness(std::move(freshness));
    }
    void setSourceState(std::optional<SourceFreshness::State> state) override {
        session_->setSourceState(std::move(state));
    }
    std::vector<MarginTask> stopMargin() override { return margin_->shutDown(true); }
    void reloadMargin() override;

    QString title() const override { return item().document.title; }
    int tokenCount() const override { return int(session_->plan().tokens.size()); }
    int position() const override { return session_->position(); }
    ReaderSession::Phase phase() const override { return session_->phase(); }
    ReaderSession::Style style() const override { return session_->style(); }
    ReaderSession::Screen screen() const override { return session_->screen(); }
    int sectionCount() const override { return int(session_->plan().sections.size()); }
    std::optional<int> sectionAtPosition() const override;
    bool hasOutline() const override { return session_->outline().has_value(); }
    bool hasCitations() const override { return session_->citations().has_value(); }
    double secondsLeftInDocument() const override;
    bool overviewEnabled() const override { return session_->overviewEnabled(); }
    void setOverviewEnabled(bool enabled) override { session_->setOverviewEnabled(enabled); }
    bool keysOpen() const override { return session_->keysOpen(); }
    void setKeysOpen(bool open) override;
    std::optional<int> overviewChoice() const override { return session_->overviewChoice(); }
    void setOverviewChoice(std::optional<int> choice) override {
        session_->setOverviewChoice(choice);
    }
    bool showsSource() const override { return session_->showsSource(); }
    std::optional<SourceRef> shownSource() const override { return session_->shownSource(); }
    bool readingAloud() const override { return session_->readingAloud(); }

    void openOverview() override { session_->openOverview(); }
    void pause() override { session_->pause(); }
    void play() override { session_->play(); }
    void save() override { session_->save(); }
    void close() override;
    void flushPendingRead(const Date& at) override { session_->flushPendingRead(at); }
    void tick(bool active, const Date& at) override { session_->tick(active, at); }
    void setShown(bool shown) override;
    bool shown() const { return shown_; }
    bool copySelection() override { return session_->copySelection(); }

    void toggleStyle() override { session_->toggleStyle(); }
    void toggleReadAloud() override { session_->toggleReadAloud(); }
    void toggleSources() override { session_->toggleSources(); }
    void stepClaim(int step) override { session_->stepClaim(step); }
    void markSectionRead() override { session_->markSectionRead(); }
    bool highlightHere() override { return session_->highlightHere(); }
    void continueReading() override { session_->continueReading(); }
    void startOver() override { session_->startOver(); }
    void stepTakeaway(int step) override { session_->stepTakeaway(step); }
    void go(int position) override { session_->go(position); }
    void goToSection(int section) override { session_->goToSection(section); }
    void nextSection() override { session_->nextSection(); }
    void previousSection() override { session_->previousSection(); }
    void pageUp() override { session_->pageUp(); }
    void pageDown() override { session_->pageDown(); }
    void scrollLines(int step) override { session_->scrollLines(step); }
    void closeSourcePane() override { session_->closeSourcePane(); }
    bool speedReadKey(const KeyPress& key) override;

    bool pageFigureOpen() const override { return margin_->pageFigure().has_value(); }
    void closePageFigure() override { margin_->closePageFigure(); }
    bool marginFocusLarger() const override { return margin_->focus().is<MarginFocus::Larger>(); }
    bool marginEscape() override { return margin_->escape(); }
    void toggleMargin() override { margin_->toggleMargin(); }
    void highlight() override { margin_->highlight(); }
    void ask() override { margin_->ask(); }
    void explain() override { margin_->explain(); }
    void draw() override { margin_->draw(); }
    void toggleLarger(bool full) override { margin_->toggleLarger(full); }
    void toggleChat() override { margin_->toggleChat(); }
    void change() override { margin_->change(); }

    std::optional<GuideState::Pace> guidePace() const override;
    void setGuidePace(std::optional<GuideState::Pace> pace) override;
    bool guidePlaying() const override;
    void startGuide() override;
    void stopGuide() override;
    void stepGuideSpeed(int step) override;
    void nextGuideLine() override;
    void previousGuideLine() override;

private:
    std::unique_ptr<ReaderSession> session_;
    std::unique_ptr<MarginModel> margin_;
    Save onSave_;
    std::optional<bool> secretsConfirmed_;
    std::optional<std::optional<GeneratedPage>> generated_;
    std::optional<Document> flagged_;
    mutable LibraryEntry shownItem_;
    bool shown_ = false;
};

} // namespace lumera
