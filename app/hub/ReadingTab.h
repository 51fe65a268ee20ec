#pragma once

#include "hub/ReaderTab.h"
#include "margin/MarginModel.h"
#include "reader/ReaderSession.h"

#include <functional>
#include <memory>

namespace lumera {

class MarginDisplay;
class ReaderHost;
struct ReaderMargin;

// One open reading tab: the session and the margin beside its page, made and stopped
// together. The hub drives the session and the margin themselves; the tab keeps what
// neither may know: the callbacks of the hub and of the application model, and the
// document flags the library changed while it was open. It owns the margin because the
// margin lives and dies with the tab, and the session below it must not know the margin.
class ReadingTab : public ReaderTab {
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

    // Run at the end of close().
    std::function<void()> onClose;

    // The session's entry with the flags the library changed since it opened.
    const LibraryEntry& item() const override;
    // The library changed the stored document while the tab was open: its flags ride on
    // every later save so the session's copy does not write them back.
    void setItem(const LibraryEntry& item) override;

    void setSectionReads(std::vector<SectionRead> reads) override;
    void setHighlights(std::vector<Highlight> highlights) override;
    void setPlanPending(bool pending) override;
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override;
    void releaseHeld() override;
    void setOnSave(Save action) override { onSave_ = std::move(action); }
    const Save& onSave() const override { return onSave_; }
    void setOnRead(Read action) override;
    void setOnMark(Mark action) override;
    void save() override;
    void saveAndClose() override;
    int position() const override;
    bool showsOverview() const override;
    void go(int token) override;
    void goToToken(int token) override;
    void goToBlock(int block) override;
    std::optional<int> token(const Highlight& highlight) const override;
    bool showClaim(const QString& claimID) override;
    const std::optional<PageFreshness>& freshness() const override;
    void setFreshness(std::optional<PageFreshness> freshness) override;
    void setSourceState(std::optional<SourceFreshness::State> state) override;
    std::vector<MarginTask> stopMargin() override { return margin_->shutDown(true); }
    void reloadMargin() override;

    // Stops the margin's work and closes the session, which saves through the save action.
    void close();
    // The tab became the one shown (true) or stopped being it: the margin's reads-along
    // run only for the shown tab.
    void setShown(bool shown);
    bool shown() const { return shown_; }

    // The section holding the position, when the position is 1 or more and one does.
    std::optional<int> sectionAtPosition() const;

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
