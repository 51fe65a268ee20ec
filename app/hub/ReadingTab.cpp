#include "hub/ReadingTab.h"

#include "hub/KeyPress.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginReads.h"
#include "margin/MarginShapes.h"
#include "panes/HubReader.h"
#include "panes/TimeLeft.h"
#include "reader/GuideState.h"

namespace lumera {

ReadingTab::ReadingTab(LibraryEntry entry, int wpm, std::shared_ptr<ReaderClock> clock,
                       ReaderSettings settings, MarginDisplay* display)
    : session_(std::make_unique<ReaderSession>(std::move(entry), wpm, std::move(clock),
                                               std::move(settings))),
      margin_(std::make_unique<MarginModel>(*session_, display ? *display : MarginDisplay::shared())) {
    // The hub sets its callbacks after the tab is made and clears them while closing:
    // look them up at each call.
    session_->setOnSave([this](const LibraryEntry& saved) {
        if (!onSave)
            return;
        LibraryEntry entry = saved;
        if (secretsConfirmed_)
            entry.document.secretsConfirmed = *secretsConfirmed_;
        if (generated_)
            entry.document.generated = *generated_;
        onSave(entry);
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

void ReadingTab::keepDocumentFlags(const Document& changed) {
    if (changed.secretsConfirmed != item().document.secretsConfirmed)
        secretsConfirmed_ = changed.secretsConfirmed;
    if (changed.generated != item().document.generated)
        generated_ = changed.generated;
}

HubSession::Phase ReadingTab::phase() const {
    switch (session_->phase()) {
    case ReaderSession::Phase::reading: return Phase::reading;
    case ReaderSession::Phase::card: return Phase::card;
    case ReaderSession::Phase::takeaways: return Phase::takeaways;
    case ReaderSession::Phase::finished: return Phase::finished;
    }
    return Phase::reading;
}

HubSession::Style ReadingTab::style() const {
    return session_->style() == ReaderSession::Style::speed ? Style::speed : Style::dizera;
}

HubSession::Screen ReadingTab::screen() const {
    switch (session_->screen()) {
    case ReaderSession::Screen::takeaways: return Screen::takeaways;
    case ReaderSession::Screen::finished: return Screen::finished;
    case ReaderSession::Screen::speed: return Screen::speedRead;
    case ReaderSession::Screen::previously: return Screen::recap;
    case ReaderSession::Screen::overview: return Screen::overview;
    case ReaderSession::Screen::page: return Screen::page;
    }
    return Screen::page;
}

std::optional<int> ReadingTab::sectionAtPosition() const {
    if (session_->position() < 1)
        return std::nullopt;
    const auto* section = session_->sectionAtPosition();
    return section ? std::optional<int>(section->index) : std::nullopt;
}

double ReadingTab::secondsLeftInDocument() const { return lumera::secondsLeftInDocument(*session_); }

void ReadingTab::setKeysOpen(bool open) {
    if (session_->keysOpen() != open)
        session_->toggleKeys();
}

bool ReadingTab::speedReadKey(const KeyPress& key) {
    using Speed = ReaderSession::SpeedKey;
    Speed mapped = Speed::other;
    switch (key.key) {
    case KeyPress::Key::space: mapped = Speed::space; break;
    case KeyPress::Key::enter: mapped = Speed::enter; break;
    case KeyPress::Key::left: mapped = Speed::left; break;
    case KeyPress::Key::right: mapped = Speed::right; break;
    case KeyPress::Key::up: mapped = Speed::up; break;
    case KeyPress::Key::down: mapped = Speed::down; break;
    default: break;
    }
    return session_->speedReadKey(mapped);
}

// MARK: The guide line

std::optional<HubSession::GuidePace> ReadingTab::guidePace() const {
    const auto pace = session_->guide().pace();
    if (!pace)
        return std::nullopt;
    return *pace == GuideState::Pace::timed ? GuidePace::timed : GuidePace::steps;
}

void ReadingTab::setGuidePace(std::optional<GuidePace> pace) {
    std::optional<GuideState::Pace> guide;
    if (pace)
        guide = *pace == GuidePace::timed ? GuideState::Pace::timed : GuideState::Pace::steps;
    session_->guide().setPace(guide);
}

bool ReadingTab::guidePlaying() const { return session_->guide().playing(); }
void ReadingTab::startGuide() { session_->guide().start(); }
void ReadingTab::stopGuide() { session_->guide().stop(); }
void ReadingTab::stepGuideSpeed(int step) { session_->guide().stepSpeed(step); }
void ReadingTab::nextGuideLine() { session_->guide().nextLine(); }
void ReadingTab::previousGuideLine() { session_->guide().previousLine(); }

} // namespace lumera
