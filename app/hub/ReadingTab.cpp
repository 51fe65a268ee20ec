#include "hub/ReadingTab.h"

#include "margin/MarginDisplay.h"
#include "margin/MarginReads.h"
#include "margin/MarginShapes.h"
#include "panes/ReadingColumn.h"
#include "reader/ReaderMarking.h"

namespace lumera {

ReadingTab::ReadingTab(LibraryEntry entry, int wpm, std::shared_ptr<ReaderClock> clock,
                       ReaderSettings settings, MarginDisplay* display)
    : session_(std::make_unique<ReaderSession>(std::move(entry), wpm, std::move(clock),
                                               std::move(settings))),
      margin_(std::make_unique<MarginModel>(*session_, display ? *display : MarginDisplay::shared())) {
    // The hub sets its callbacks after the tab is made and clears them while closing:
    // look them up at each call.
    session_->setOnSave([this](const LibraryEntry& saved) {
        if (!onSave_)
            return;
        LibraryEntry entry = saved;
        if (secretsConfirmed_)
            entry.document.secretsConfirmed = *secretsConfirmed_;
        if (generated_)
            entry.document.generated = *generated_;
        onSave_(entry);
    });
    session_->setOnClose([this] {
        if (onClose)
            onClose();
    });
}

// A session dropped unclosed stores its place and time as it goes, through this tab's
// callbacks: let it go while the rest of the tab is still whole. The margin's work stops
// first, so that no reply lands on a session that is going.
ReadingTab::~ReadingTab() {
    margin_->shutDown(false);
    margin_.reset();
    session_.reset();
}

ReaderMargin ReadingTab::readerMargin() { return {&margin_->page(), margin_.get(), margin_.get()}; }

// The margin stops before the session closes; nothing waits for its tasks.
void ReadingTab::close() {
    margin_->shutDown(false);
    session_->close();
}

// The margin loads its threads once the tab is first shown, and asks again whether it may
// send each time the tab comes to the front.
void ReadingTab::setShown(bool shown) {
    shown_ = shown;
    if (!shown)
        return;
    margin_->loadIfNeeded();
    margin_->reads().update();
    margin_->shapes().clearAsked();
    margin_->shapes().update();
    margin_->checkSend();
}

const LibraryEntry& ReadingTab::item() const {
    if (!flagged_)
        return session_->item();
    shownItem_ = session_->item();
    shownItem_.document.secretsConfirmed = flagged_->secretsConfirmed;
    shownItem_.document.generated = flagged_->generated;
    return shownItem_;
}

void ReadingTab::setItem(const LibraryEntry& item) {
    const Document& changed = item.document;
    flagged_ = changed;
    if (changed.secretsConfirmed != session_->item().document.secretsConfirmed)
        secretsConfirmed_ = changed.secretsConfirmed;
    if (changed.generated != session_->item().document.generated)
        generated_ = changed.generated;
}

void ReadingTab::releaseHeld() {
    session_->marking().forgetHeld();
    session_->marking().askForSummary();
    margin_->reads().releaseHeld();
}

// Saves the place once; nothing the closing session does afterwards reaches the store.
void ReadingTab::saveAndClose() {
    session_->save();
    onSave_ = nullptr;
    session_->readingTime().setOnRead({});
    session_->readingTime().setOnMark({});
    close();
}

bool ReadingTab::showClaim(const QString& claimID) {
    const auto& citations = session_->citations();
    const auto claim = citations ? citations->claim(claimID) : std::nullopt;
    if (!claim)
        return false;
    session_->sourcePane().showClaim(*claim);
    return true;
}

void ReadingTab::reloadMargin() {
    margin_->reload();
    margin_->reads().update();
}

std::optional<int> ReadingTab::sectionAtPosition() const {
    if (session_->position() < 1)
        return std::nullopt;
    const auto* section = session_->sectionAtPosition();
    return section ? std::optional<int>(section->index) : std::nullopt;
}

// MARK: What the application model reaches through the tab

void ReadingTab::setSectionReads(std::vector<SectionRead> reads) {
    session_->readingTime().setSectionReads(std::move(reads));
}
void ReadingTab::setHighlights(std::vector<Highlight> highlights) {
    session_->highlights().set(std::move(highlights));
}
void ReadingTab::setPlanPending(bool pending) { session_->setPlanPending(pending); }
void ReadingTab::receiveSectionPlan(const std::optional<SectionPlan>& plan) {
    session_->receiveSectionPlan(plan);
}
void ReadingTab::setOnRead(Read action) { session_->readingTime().setOnRead(std::move(action)); }
void ReadingTab::setOnMark(Mark action) { session_->readingTime().setOnMark(std::move(action)); }
void ReadingTab::save() { session_->save(); }
int ReadingTab::position() const { return session_->position(); }
bool ReadingTab::showsOverview() const { return session_->showsOverview(); }
void ReadingTab::go(int token) { session_->go(token); }
void ReadingTab::goToToken(int token) { session_->goToToken(token); }
void ReadingTab::goToBlock(int block) { session_->goToBlock(block); }
std::optional<int> ReadingTab::token(const Highlight& highlight) const {
    return highlight.token(session_->plan());
}
const std::optional<PageFreshness>& ReadingTab::freshness() const {
    return session_->sourcePane().freshness();
}
void ReadingTab::setFreshness(std::optional<PageFreshness> freshness) {
    session_->sourcePane().setFreshness(std::move(freshness));
}
void ReadingTab::setSourceState(std::optional<SourceFreshness::State> state) {
    session_->sourcePane().setSourceState(std::move(state));
}

} // namespace lumera
