/*
 * Has a writer make notes on the section the reader rests on, and files them as margin threads.
 * update() starts a rest timer for the page; fire() checks the route and the place again and
 * registers a request; read() runs the writer and appends its notes. waiting_, requests_, asked_
 * and heldBack_ follow a section's key through these steps. scheduledFor_ holds the page last
 * handled, so code that wants the same page looked at again has to reset it before calling
 * update().
 */
#include "margin/MarginReads.h"

#include "Model/Salience.h"
#include "Quiz/ModelError.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/ReadsWriter.h"
#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "platform/AwaitedWork.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderMarking.h"
#include "reader/ReaderSession.h"


namespace lumera {

namespace {

const QString settingsTab = QStringLiteral("agents");

// The return after the switch answers for a value outside the three cases. With no default in the
// switch, a compiler can warn when a kind is added and not handled.
MarginThread::Guide guideOf(ReadsWriter::Guide kind) {
    switch (kind) {
    case ReadsWriter::Guide::key: return MarginThread::Guide::key;
    case ReadsWriter::Guide::check: return MarginThread::Guide::check;
    case ReadsWriter::Guide::notSaid: return MarginThread::Guide::notSaid;
    }
    return MarginThread::Guide::key;
}

} // namespace

// The model must have a session by now, since its clock is taken at once. The methods below do not
// count on the session lasting and test for it again.
MarginReads::MarginReads(MarginModel& model)
    : QObject(&model), model_(&model), clock_(model.session()->sharedClock()) {}

QSet<QString> MarginReads::requested() const {
    QSet<QString> keys;
    for (const auto& [key, task] : requests_)
        keys.insert(key);
    return keys;
}

// Showing marks counts as on too, since show has only to differ from off. Besides the settings,
// the page screen must be up and the host must be showing this very document and not be
// forgetting.
bool MarginReads::isOn() const {
    if (!model_)
        return false;
    const MarginDisplay& display = model_->display();
    if (display.speak() != MarginSpeak::reads || display.show() == MarginShow::off)
        return false;
    ReaderSession* session = model_->session();
    ReaderHost* host = session ? session->host() : nullptr;
    if (!host || session->screen() != ReaderSession::Screen::page)
        return false;
    return host->isShowing(session->item().document.id) && !host->forgetting();
}

std::optional<QString> MarginReads::currentKey() const {
    ReaderSession* session = model_ ? model_->session() : nullptr;
    if (!session)
        return std::nullopt;
    const ReadingPlan& plan = session->plan();
    const ReadingPlan::Section* section = plan.section(session->position());
    if (!section || !section->tokens.contains(session->position()))
        return std::nullopt;
    return Salience::key(*section, plan);
}

bool MarginReads::isReading() const {
    if (!model_ || model_->display().speak() != MarginSpeak::reads)
        return false;
    const auto key = currentKey();
    // A section counts as being read from the start of its rest until its request ends, so either
    // record will do. A request for some other section does not count.
    return key && (waiting_ == key || requests_.count(*key) > 0);
}

bool MarginReads::isReadAlong(const QString& key) const {
    ReaderSession* session = model_ ? model_->session() : nullptr;
    const auto salience = session ? session->currentSalience() : std::nullopt;
    return salience && salience->isReadAlong(key);
}

std::optional<MarginLine> MarginReads::blockedLine() const {
    if (!model_ || model_->display().speak() != MarginSpeak::reads || !blocked_)
        return std::nullopt;
    return readsLine(*blocked_);
}

// Whatever the answer, speaking goes back to ask, which also clears the block and stops pending
// work. The settings answer then opens the settings as well.
void MarginReads::answerBlocked(MarginLine::Answer answer) {
    setSpeak(MarginSpeak::ask);
    if (answer != MarginLine::Answer::settings || !model_ || !model_->session())
        return;
    if (ReaderHost* host = model_->session()->host())
        host->showSettings(settingsTab);
}

void MarginReads::setSpeak(MarginSpeak speak) {
    if (!model_)
        return;
    model_->display().setSpeak(speak);
    if (speak == MarginSpeak::reads) {
        QPointer<MarginReads> self(this);
        checkBlocked([self] {
            if (!self)
                return;
            // The page has not changed, so without this reset update() could take it as handled
            // and return at once.
            self->scheduledFor_.reset();
            self->update();
        });
    } else {
        setBlocked(std::nullopt);
        stop();
    }
}

// Records whether a memory hold stands in the way, then runs the callback. With no host, or with
// reading along off, the callback runs before this returns; otherwise it runs once the route is
// known. The callback of a cancelled check does not run, so callers cannot count on it.
void MarginReads::checkBlocked(std::function<void()> then) {
    ReaderSession* session = model_ ? model_->session() : nullptr;
    if (!session || !session->host() || model_->display().speak() != MarginSpeak::reads) {
        setBlocked(std::nullopt);
        if (then)
            then();
        return;
    }
    // A newer check replaces the older one, so an answer that comes late cannot overwrite the
    // newer result.
    if (checking_)
        checking_->cancel();
    QPointer<MarginReads> self(this);
    checking_ = MarginTask::start([self, then = std::move(then)](MarginTask task) -> QCoro::Task<> {
        ReaderSession* session = self->model_ ? self->model_->session() : nullptr;
        if (!session || !session->host())
            co_return;
        const ReaderHost::MemoryRoute route = co_await session->host()->memoryRoute();
        if (!self || task.isCancelled())
            co_return;
        if (const auto* hold = std::get_if<MemoryHold>(&route))
            self->setBlocked(*hold);
        else
            self->setBlocked(std::nullopt);
        if (then)
            then();
    });
}

void MarginReads::update() {
    if (!isOn()) {
        timer_.cancel();
        setWaiting(std::nullopt);
        scheduledFor_.reset();
        return;
    }
    const QString spot = model_->pageKey();
    // Repeated calls on one page leave the running timer alone; starting it again each time would
    // keep putting the request off.
    if (scheduledFor_ == spot)
        return;
    scheduledFor_ = spot;
    const auto key = currentKey();
    // There is nothing to ask without a section, or when its key is already recorded in the
    // salience or in asked_. The page stays in scheduledFor_, so this is not worked out again
    // until the page changes.
    if (!key || isReadAlong(*key) || asked_.contains(*key)) {
        timer_.cancel();
        setWaiting(std::nullopt);
        return;
    }
    timer_.cancel();
    setWaiting(key);
    QPointer<MarginReads> self(this);
    // The rest is counted on the clock's uptime. If update() sees another page before it is over,
    // this timer is cancelled and a new rest begins.
    timer_.start(*clock_, clock_->uptime() + restSeconds, [self, spot, key = *key] {
        if (!self)
            return;
        self->timer_.release();
        if (self->firing_)
            self->firing_->cancel();
        self->firing_ = MarginTask::start([self, spot, key](MarginTask task) -> QCoro::Task<> {
            co_await fire(self, spot, key, task);
        });
    });
}

QCoro::Task<> MarginReads::fire(QPointer<MarginReads> self, QString spot, QString key, MarginTask task) {
    // The captured references point at this coroutine's own parameters, which live in its frame,
    // so the lambda can still be called after the wait below.
    const auto stillHere = [&self, &spot] {
        return self && self->isOn() && self->model_ && self->model_->pageKey() == spot;
    };
    if (!stillHere()) {
        if (self)
            self->clearWaiting(key);
        co_return;
    }
    ReaderHost* host = self->model_->session()->host();
    const ReaderHost::MemoryRoute route = co_await host->memoryRoute();
    if (!self)
        co_return;
    // checkBlocked() asks for the route itself and records the hold. The section stays marked as
    // waiting until that answer is in.
    if (std::holds_alternative<MemoryHold>(route)) {
        self->checkBlocked([self, key] {
            if (self)
                self->clearWaiting(key);
        });
        co_return;
    }
    ReaderSession* session = self->model_ ? self->model_->session() : nullptr;
    const ReadingPlan::Section* section =
        session ? session->plan().section(session->position()) : nullptr;
    // While the route was awaited the reader may have moved, the plan may have changed or the
    // section may have been handled, so everything is tested again, against the key the timer was
    // set for.
    const bool gone = task.isCancelled() || !stillHere() || !section ||
                      !section->tokens.contains(session->position()) ||
                      Salience::key(*section, session->plan()) != key || self->isReadAlong(key) ||
                      self->asked_.contains(key);
    if (gone) {
        self->clearWaiting(key);
        co_return;
    }
    // Entered before sending and left in place when a request fails, so a failing section is not
    // sent over and over. stop() takes out the sections still under way, and releaseHeld() those
    // held back.
    self->asked_.insert(key);
    ModelConnection connection = std::get<ModelConnection>(route);
    // The document's flag, or the reader's "Send anyway" for the text as it reads now.
    if (session->marking().secretsConfirmed())
        connection = connection.confirmingSecrets();
    // The section and plan are copied, because the session may take on a new plan while the
    // request runs.
    const ReadingPlan::Section asking = *section;
    const ReadingPlan plan = session->plan();
    MarginTask request;
    // The request is recorded before the wait is cleared, so isReading() stays true across the
    // handover for anyone listening to changed().
    self->requests_.emplace(key, request);
    emit self->changed(Field::requests);
    self->clearWaiting(key);
    request.begin([self, asking, key, plan, connection](MarginTask task) -> QCoro::Task<> {
        co_await read(self, asking, key, plan, connection, task);
    });
}

QCoro::Task<> MarginReads::read(QPointer<MarginReads> self, ReadingPlan::Section section, QString key,
                                ReadingPlan plan, ModelConnection connection, MarginTask task) {
    if (!self)
        co_return;
    ReaderSession* session = self->model_ ? self->model_->session() : nullptr;
    if (!session) {
        self->endRequest(key, task);
        co_return;
    }
    const QUuid document = session->item().document.id;
    const ReadsWriter writer(connection, session->settings().resolvedModel(), sharedHTTPSession());
    ReadsWriter::Written written;
    std::exception_ptr failure;
    try {
        // The writer gets copies of what it needs, and the token carries the task's cancellation
        // to it.
        written = co_await poolWork(self,
            [](ReadsWriter writer, ReadingPlan::Section section, ReadingPlan plan, CancelToken token) {
                return writer.notes(section, plan, token);
            },
            writer, section, plan, task.token());
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // The exception is kept and dealt with further down, after the check that self still
        // exists. It is unwrapped so that the typed catch there can match it.
        failure = unwrapped(std::current_exception());
    }
    if (!self)
        co_return;
    session = self->model_ ? self->model_->session() : nullptr;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const SecretHeld& held) {
            // A section stopped for secrets goes into heldBack_, from which releaseHeld() can free
            // it later. Other failures end quietly, without notes.
            if (!task.isCancelled()) {
                self->heldBack_.insert(key);
                if (ReaderHost* host = session ? session->host() : nullptr)
                    host->holdSecrets(held.kinds, document);
            }
        } catch (...) {
        }
        self->endRequest(key, task);
        co_return;
    }
    if (task.isCancelled() || !session) {
        self->endRequest(key, task);
        co_return;
    }

    MarginModel& model = *self->model_;
    const ReadingPlan& now = session->plan();
    std::vector<MarginThread> made;
    for (const ReadsWriter::Note& note : written.notes) {
        // Notes are placed by the plan the session holds now, which may differ from the one sent.
        // A note whose sentence or quote cannot be found in it is dropped.
        const ReadingPlan::Sentence* sentence = now.sentence(note.sentence);
        const auto words = sentence ? wordRange(now, note.quote, *sentence) : std::nullopt;
        if (!words)
            continue;
        MarginThread thread;
        thread.id = QUuid::createUuid();
        thread.documentID = document;
        thread.kind = MarginThread::Kind::read;
        thread.range = words;
        thread.createdAt = session->clock().now();
        thread.guide = guideOf(note.kind);
        MarginThread::Message message;
        message.id = QUuid::createUuid();
        message.who = MarginThread::Message::Who::claude;
        message.sentences = {MarginThread::Sentence{note.text, {}}};
        thread.messages = {message};
        made.push_back(std::move(thread));
    }
    const bool on = self->isOn();
    const auto visible = model.page().visibleTokens();
    // Threads on screen are marked before any is appended, so whatever reacts to an append finds
    // the mark already set. With tokens 100 to 200 visible, a thread at 90 to 100 is marked and
    // one at 90 to 99 is not.
    for (const MarginThread& thread : made)
        if (on && visible && thread.range->first < visible->upper && thread.range->last >= visible->lower)
            model.ledger().markFresh(thread);
    for (const MarginThread& thread : made)
        model.ledger().append(thread);

    // Written against the salience the session holds now, so another writer's fields stay.
    Salience salience = session->currentSalience().value_or(
        Salience::empty(now, session->settings().resolvedModel()));
    // This happens even when no note could be placed, so a section that yielded nothing is
    // recorded as read too.
    session->setSalience(salience.readAlong(key));
    self->endRequest(key, task);
}

void MarginReads::stop() {
    timer_.cancel();
    if (firing_)
        firing_->cancel();
    setWaiting(std::nullopt);
    scheduledFor_.reset();
    if (requests_.empty())
        return;
    // Sections still under way leave asked_, so they can be sent again once reading along is back
    // on. A cancelled task that ends later finds no entry of its own in endRequest() and changes
    // nothing there.
    for (const auto& [key, task] : requests_) {
        task.cancel();
        asked_.remove(key);
    }
    requests_.clear();
    emit changed(Field::requests);
}

// Makes the held sections eligible again. If the current section is among them, update() begins a
// new rest for it; the others are asked about when the reader rests on them again.
void MarginReads::releaseHeld() {
    for (const QString& key : heldBack_)
        asked_.remove(key);
    heldBack_.clear();
    scheduledFor_.reset();
    update();
}

void MarginReads::setWaiting(std::optional<QString> key) {
    // Listeners are told of real changes alone, so callers may set the same value freely.
    if (waiting_ == key)
        return;
    waiting_ = std::move(key);
    emit changed(Field::waiting);
}

// The wait goes only if it is still for this key, because a fire() that ends late may find a newer
// section waiting.
void MarginReads::clearWaiting(const QString& key) {
    if (waiting_ == key)
        setWaiting(std::nullopt);
}

void MarginReads::setBlocked(std::optional<MemoryHold> hold) {
    if (blocked_ == hold)
        return;
    blocked_ = hold;
    emit changed(Field::blocked);
}

// Only the request's own entry goes: a stopped request ending late leaves a newer one of
// the same section alone.
void MarginReads::endRequest(const QString& key, const MarginTask& task) {
    const auto found = requests_.find(key);
    if (found == requests_.end() || !(found->second == task))
        return;
    requests_.erase(found);
    emit changed(Field::requests);
}

} // namespace lumera
