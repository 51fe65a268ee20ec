/*
 * Holds the margin's state for one session and decides when its companions are made, loaded,
 * refreshed and stopped. Each companion is made by its accessor at first use. Stored threads come
 * in through loadThreads and meet the live ones in the ledger; the memory route comes in through
 * checkSend and is kept in couldSend_ for canSend. Both wait on other work, so they hold the model
 * by QPointer and test it again after a wait. The field setters store a value before they emit
 * changed, so a listener reads the new one.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Library/LibraryStoreThreads.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginReads.h"
#include "margin/MarginShapes.h"
#include "margin/MarginThreads.h"
#include "platform/AwaitedWork.h"
#include "Platform/ErrorSentence.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"


namespace lumera {

MarginModel::MarginModel(ReaderSession& session, MarginDisplay& display, QObject* parent)
    : QObject(parent), session_(&session), display_(display), clock_(session.sharedClock()) {
    // The app model stores a new highlight on its own time; its why note opens once the
    // session holds it.
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        // planRevision_ is part of VisibleKey, so a new plan or item makes the kept visible
        // threads count as out of date.
        if (field == ReaderSession::Field::plan || field == ReaderSession::Field::item)
            ++planRevision_;
    });
    connect(&session.highlights(), &SessionHighlights::changed, this, [this](SessionHighlights::Field field) {
        if (field != SessionHighlights::Field::all || !whyWaiting_)
            return;
        // Copied out because the reset destroys the set. The reset comes first so that a change
        // raised from openNewWhy finds this wait already over.
        const QSet<QUuid> before = *whyWaiting_;
        whyWaiting_.reset();
        openNewWhy(before);
    });
    followSession();
    refreshMarks();
}

MarginModel::~MarginModel() = default;

// Null when the session is gone or has no host, which is why loadIfNeeded, reload and checkSend
// test it first.
ReaderHost* MarginModel::host() const { return session_ ? session_->host() : nullptr; }

PageSelection& MarginModel::page() {
    if (!page_) {
        QPointer<MarginModel> self(this);
        page_ = new PageSelection(
            [self]() -> const ReadingPlan* {
                return self && self->session_ ? &self->session_->plan() : nullptr;
            },
            this);
    }
    return *page_;
}

MarginReads& MarginModel::reads() {
    if (!reads_)
        reads_ = new MarginReads(*this);
    return *reads_;
}

MarginReadBefore& MarginModel::readBefore() {
    if (!readBefore_)
        readBefore_ = new MarginReadBefore(*this);
    return *readBefore_;
}

MarginShapes& MarginModel::shapes() {
    if (!shapes_)
        shapes_ = new MarginShapes(*this);
    return *shapes_;
}

MarginThreads& MarginModel::ledger() {
    // The first call must come while the session lives, since the clock is taken from it.
    if (!ledger_) {
        QPointer<MarginModel> self(this);
        ledger_ = new MarginThreads([self]() -> ReaderHost* { return self ? self->host() : nullptr; },
                                    session_->sharedClock(), this);
        ledger_->setOnReply([self](const QUuid& id) {
            if (self)
                self->replied(id);
        });
    }
    return *ledger_;
}

// The stored threads merged into the ledger: a thread a request works on keeps the ledger's
// copy, and a question left without an answer is held as unanswered.
QCoro::Task<> MarginModel::loadThreads(QPointer<MarginModel> self) {
    ReaderHost* host = self->host();
    // If a second read starts during the wait, this ticket is no longer the latest and the threads
    // it brings are dropped below, even when this read finishes last.
    const LatestRead::Ticket read = self->threadsRead_.start();
    const QUuid document = self->session_->item().document.id;
    std::vector<MarginThread> stored;
    try {
        stored = co_await storeWork(self,
            host->store(), QThread::LowPriority,
            [](LibraryStore& store, QUuid document) { return marginThreads(store, document); },
            document);
    } catch (const OwnerGone&) {
        // Passed on, so that the handler below does not treat an owner that is gone as a failed
        // read.
        throw;
    } catch (...) {
        const QString sentence = errorSentence(std::current_exception());
        if (self && self->host())
            self->host()->announce(couldNotRead + sentence);
        co_return;
    }
    if (!self || !self->threadsRead_.isLatest(read))
        co_return;
    MarginThreads& ledger = self->ledger();
    // The ledger's threads are taken as they are after the wait, and holdUnanswered comes after
    // setThreads so that it sees the stored questions too.
    ledger.setThreads(MarginThread::merged(stored, ledger.threads(), ledger.inHand()));
    ledger.holdUnanswered();
    self->reads().update();
    // A question that was held because nothing may be sent is held for that reason still,
    // as it was when it was asked, rather than as merely not answered.
    if (ReaderHost* gate = self->host()) {
        const ReaderHost::MemoryRoute route = co_await gate->memoryRoute();
        if (!self)
            co_return;
        if (const auto* hold = std::get_if<MemoryHold>(&route))
            self->ledger().explainUnanswered(MarginHold::blocked(*hold));
    }
}

void MarginModel::loadIfNeeded() {
    if (loaded_ || !host())
        return;
    // Set before the read has ended: loaded() tells that it was started, a second call does
    // nothing, and a failed read leaves it set, so trying again takes reload.
    loaded_ = true;
    loadThreads(QPointer<MarginModel>(this));
}

void MarginModel::reload() {
    if (!host())
        return;
    readBefore().reset();
    readBefore().refresh();
    loadThreads(QPointer<MarginModel>(this));
}

// The click timer, the other companions and the send check are stopped before the ledger, whose
// cancelled tasks are what the caller gets.
std::vector<MarginTask> MarginModel::shutDown(bool holding) {
    pendingClick_.cancel();
    readBefore().reset();
    shapes().cancel();
    if (sendCheck_)
        sendCheck_->cancel();
    sendCheck_.reset();
    sendChecked_ = false;
    reads().stop();
    return ledger().stopAll(holding);
}

bool MarginModel::canSend() const {
    if (display_.show() == MarginShow::off)
        return false;
    if (!session_ || !session_->settings().readWithClaude())
        return false;
    return couldSend_;
}

void MarginModel::setCouldSend(bool could) {
    couldSend_ = could;
    emit changed(Field::couldSend);
}

void MarginModel::checkSend() {
    if (!host())
        return;
    sendChecked_ = true;
    // An older check that is still waiting then finds itself cancelled and cannot overwrite the
    // newer answer.
    if (sendCheck_)
        sendCheck_->cancel();
    QPointer<MarginModel> self(this);
    sendCheck_ = MarginTask::start([self](MarginTask task) -> QCoro::Task<> {
        const ReaderHost::MemoryRoute route = co_await self->host()->memoryRoute();
        if (task.isCancelled() || !self)
            co_return;
        const bool ready = std::holds_alternative<ModelConnection>(route);
        // setCouldSend announces every write, so the comparison keeps repeated checks with the
        // same result quiet.
        if (self->couldSend_ != ready)
            self->setCouldSend(ready);
        QPointer<MarginModel> model = self;
        self->reads().checkBlocked([model] {
            if (model)
                model->reads().update();
        });
    });
}

void MarginModel::leavePresence() {
    // presence points into focus_, so inChat must be read before setFocus replaces it, as it is
    // here while the argument is built. A focus other than presence is left alone.
    if (const auto* presence = focus_.as<MarginFocus::Presence>())
        setFocus(presence->inChat ? MarginFocus{MarginFocus::Chat{}} : MarginFocus{});
}

void MarginModel::setShow(MarginShow show) {
    leavePresence();
    // Turning off also clears the chat that leavePresence may just have brought back.
    if (show == MarginShow::off)
        setFocus({});
    // Written before the companions update, so that code asking display_.show(), as canSend does,
    // gets the new value.
    display_.setShow(show);
    if (show == MarginShow::off)
        reads().stop();
    else
        reads().update();
    readBefore().refresh();
    shapes().clearAsked();
    shapes().update();
    checkSend();
}

void MarginModel::setSpeak(MarginSpeak speak) {
    leavePresence();
    reads().setSpeak(speak);
    shapes().clearAsked();
    shapes().update();
}

void MarginModel::toggleMargin() {
    page().clearSelection();
    setFocus({});
    // Whatever is shown goes to off, and the next toggle brings back margin, whichever show came
    // before.
    setShow(display_.show() == MarginShow::off ? MarginShow::margin : MarginShow::off);
}

void MarginModel::setFocus(MarginFocus focus) {
    focus_ = std::move(focus);
    emit changed(Field::focus);
}

void MarginModel::setAskDraft(const QString& draft) { assign(askDraft_, draft, Field::askDraft); }
void MarginModel::setChanging(bool changing) { assign(changing_, changing, Field::changing); }
void MarginModel::setUsed(bool used) { assign(used_, used, Field::used); }

} // namespace lumera

namespace lumera {

void MarginModel::setLandedOffPage(std::optional<Landed> landed) {
    // Landed compares id and label, so the same reply with a new label is announced, while nullopt
    // over nullopt is silent.
    assign(landedOffPage_, std::move(landed), Field::landedOffPage);
}
void MarginModel::setHover(std::optional<QUuid> hover) { assign(hover_, hover, Field::hover); }
void MarginModel::setCiteSentence(std::optional<int> sentence) {
    assign(citeSentence_, sentence, Field::citeSentence);
}
void MarginModel::setCiteHover(std::optional<CitationHover> hover) {
    assign(citeHover_, std::move(hover), Field::citeHover);
}
// The whole map is compared, so setting the same dots again emits nothing.
void MarginModel::setDots(std::map<QUuid, QRectF> dots) { assign(dots_, std::move(dots), Field::dots); }
void MarginModel::setBackToken(std::optional<int> token) { assign(backToken_, token, Field::backToken); }

} // namespace lumera
