/*
 * Holds a document's margin threads, what each is doing and the marks of new arrivals, and keeps
 * listeners and the store informed. Events go through `apply()`, where `MarginThreadState` decides
 * the new thread, activity and effect and the ledger carries them out; direct edits go through
 * `update()`. Both raise the revision, emit `changed()` and hand store writes to `writes_`, which
 * runs them in order. Work is stopped by cancelling its task, and `deliver()` drops a reply whose
 * task was cancelled.
 */
#include "margin/MarginThreads.h"

#include "Library/LibraryStoreThreads.h"
#include "Reading/ReadingPlan.h"
#include "margin/MarginStoreWrites.h"
#include "reader/ReaderClock.h"

#include <QPointer>

namespace lumera {

namespace {

// A thread without an entry is quiet; the map itself never stores that state. The task is left
// out, since the state's rules get only the label.
MarginThreadState::Activity coreActivity(const MarginThreads::Activity* activity) {
    if (!activity)
        return MarginThreadState::Quiet{};
    if (const auto* working = std::get_if<MarginThreads::Working>(activity))
        return MarginThreadState::Working{working->label};
    return std::get<MarginHold>(*activity);
}

} // namespace

// `writes_` is built from `host_` because `host` has been moved from by then. This relies on
// `host_` being declared before `writes_`.
MarginThreads::MarginThreads(Host host, std::shared_ptr<ReaderClock> clock, QObject* parent)
    : QObject(parent), host_(std::move(host)), clock_(std::move(clock)),
      writes_(new MarginStoreWrites(host_, this)) {}

void MarginThreads::setThreads(std::vector<MarginThread> threads) {
    threads_ = std::move(threads);
    threadsChanged();
}

void MarginThreads::threadsChanged() {
    // Raised before the signal, so a listener comparing revisions already sees its lists as stale.
    ++revision_;
    emit changed(Field::threads);
}

void MarginThreads::setFresh(QSet<QUuid> fresh) {
    if (fresh == fresh_)
        return;
    fresh_ = std::move(fresh);
    emit changed(Field::fresh);
}

void MarginThreads::setNewLines(QSet<QUuid> lines) {
    if (lines == newLines_)
        return;
    newLines_ = std::move(lines);
    emit changed(Field::newLines);
}

int MarginThreads::indexOf(const QUuid& id) const {
    for (std::size_t i = 0; i < threads_.size(); ++i)
        if (threads_[i].id == id)
            return int(i);
    return -1;
}

// The pointer leads into the vector: don't keep it across anything that adds, removes or replaces
// threads.
const MarginThread* MarginThreads::thread(const QUuid& id) const {
    const int index = indexOf(id);
    return index < 0 ? nullptr : &threads_[std::size_t(index)];
}

QSet<QUuid> MarginThreads::inHand() const {
    QSet<QUuid> ids;
    for (const auto& [id, activity] : activity_)
        ids.insert(id);
    return ids;
}

const MarginThreads::Activity* MarginThreads::activityOf(const QUuid& id) const {
    const auto found = activity_.find(id);
    return found == activity_.end() ? nullptr : &found->second;
}

void MarginThreads::add(const MarginThread& thread) {
    // Marked before the thread is added, so listeners to the threads change find the mark already
    // there.
    newLines_.insert(thread.id);
    emit changed(Field::newLines);
    threads_.push_back(thread);
    threadsChanged();
    // A question is kept from the moment it is asked; a request without words of the
    // reader's is kept only once its reply arrives.
    if (thread.isUnanswered())
        save(thread.id);
}

void MarginThreads::append(const MarginThread& thread) {
    threads_.push_back(thread);
    threadsChanged();
    save(thread.id);
}

void MarginThreads::update(const QUuid& id, const Change& change) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    change(threads_[std::size_t(index)]);
    threadsChanged();
    // Looks the thread up again by id, as a listener may have changed the list during the signal.
    save(id);
}

void MarginThreads::setRange(const std::optional<WordRange>& range, const QUuid& id) {
    update(id, [&range](MarginThread& thread) { thread.range = range; });
}

void MarginThreads::cancelWork(const QUuid& id) {
    if (const Activity* activity = activityOf(id))
        if (const auto* working = std::get_if<Working>(activity))
            working->task.cancel();
}

void MarginThreads::remove(const QUuid& id) {
    // Comes before the erase, because the activity entry holds the task to cancel.
    cancelWork(id);
    if (activity_.erase(id))
        emit changed(Field::activity);
    std::erase_if(threads_, [&id](const MarginThread& thread) { return thread.id == id; });
    threadsChanged();
    // Queued behind any earlier save of this thread, so that save can't bring it back in the
    // store.
    writes_->add([id](LibraryStore& store) { removeMarginThread(store, id); }, couldNotRemove);
}

void MarginThreads::run(const QUuid& id, const MarginTask::Work& work) {
    if (!thread(id))
        return;
    cancelWork(id);
    // The sent event is recorded before the work takes its first step.
    MarginTask task;
    apply(MarginThreadState::Sent{}, id, task);
    task.begin(work);
}

void MarginThreads::apply(const MarginThreadState::Event& event, const QUuid& id,
                          const std::optional<MarginTask>& task) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    // The rules work on a copy, which is written back below; a state left without a thread removes
    // it from the ledger.
    MarginThreadState state{threads_[std::size_t(index)], coreActivity(activityOf(id))};
    const MarginThreadState::Effect effect = state.apply(event);

    if (state.thread)
        threads_[std::size_t(index)] = *state.thread;
    else
        threads_.erase(threads_.begin() + index);
    threadsChanged();

    if (const auto* working = std::get_if<MarginThreadState::Working>(&state.activity)) {
        // A working state that comes without a task leaves the entry as it is, so an event during
        // work, such as typing, doesn't lose the running task.
        if (task) {
            activity_[id] = Working{*task, working->label};
            emit changed(Field::activity);
        }
    } else if (const auto* hold = std::get_if<MarginHold>(&state.activity)) {
        activity_[id] = *hold;
        emit changed(Field::activity);
    } else if (activity_.erase(id)) {
        emit changed(Field::activity);
    }

    switch (effect) {
    case MarginThreadState::Effect::none:
        break;
    case MarginThreadState::Effect::save:
        save(id);
        break;
    case MarginThreadState::Effect::remove:
        // Goes to the store by id alone, as the thread may already be gone from the ledger.
        writes_->add([id](LibraryStore& store) { removeMarginThread(store, id); }, couldNotRemove);
        break;
    }
}

void MarginThreads::type(const QString& text, const QUuid& id) {
    apply(MarginThreadState::Typed{text}, id);
}

void MarginThreads::deliver(const MarginThread::Message& message, const QUuid& id,
                            const MarginTask& from) {
    if (from.isCancelled())
        return;
    // Marked before the reply is applied, so whoever redraws on the threads change finds the
    // message already fresh.
    fresh_.insert(message.id);
    emit changed(Field::fresh);
    apply(MarginThreadState::Replied{message}, id);
    if (onReply_)
        onReply_(id);
    QPointer<MarginThreads> self(this);
    const QUuid messageID = message.id;
    // With an uptime of 100 the marks expire at 104. The callback may outlive the ledger, hence
    // the guarded pointer and the copied ids.
    clock_->schedule(clock_->uptime() + freshSeconds, [self, messageID, id] {
        if (!self)
            return;
        self->expire(messageID, id);
    });
}

// The line mark belongs to the thread, not the message: with replies at 100 and 102 it goes at
// 104, while the second reply stays fresh until 106.
void MarginThreads::expire(const QUuid& message, const QUuid& thread) {
    QSet<QUuid> fresh = fresh_;
    fresh.remove(message);
    setFresh(std::move(fresh));
    QSet<QUuid> lines = newLines_;
    lines.remove(thread);
    setNewLines(std::move(lines));
}

// Starts no expiry of its own, unlike a delivered reply.
void MarginThreads::markFresh(const MarginThread& thread) {
    for (const auto& message : thread.messages)
        fresh_.insert(message.id);
    emit changed(Field::fresh);
    newLines_.insert(thread.id);
    emit changed(Field::newLines);
}

void MarginThreads::dismiss(const QUuid& id) {
    // Applying the event can drop the entry that holds the task, so the cancel comes first.
    cancelWork(id);
    apply(MarginThreadState::Dismissed{}, id);
}

void MarginThreads::dropEmptyHolds() {
    // Collected first, because `dismiss()` can erase from the map being walked.
    std::vector<QUuid> empty;
    for (const auto& [id, activity] : activity_) {
        if (!std::holds_alternative<MarginHold>(activity))
            continue;
        const MarginThread* held = thread(id);
        if (held && !held->hasReply() && !held->isUnanswered())
            empty.push_back(id);
    }
    for (const QUuid& id : empty)
        dismiss(id);
}

void MarginThreads::holdUnanswered() {
    bool held = false;
    for (const auto& thread : threads_) {
        // A thread with an entry is being worked on or is held for a reason of its own, and keeps
        // it.
        if (!thread.isUnanswered() || activity_.count(thread.id))
            continue;
        activity_[thread.id] = MarginHold::unanswered();
        held = true;
    }
    if (held)
        emit changed(Field::activity);
}

void MarginThreads::explainUnanswered(const MarginHold& hold) {
    bool held = false;
    for (auto& [id, activity] : activity_) {
        const auto* was = std::get_if<MarginHold>(&activity);
        if (!was || !std::holds_alternative<MarginHold::Unanswered>(was->which))
            continue;
        activity = hold;
        held = true;
    }
    if (held)
        emit changed(Field::activity);
}

std::vector<MarginTask> MarginThreads::stopAll(bool holding) {
    std::vector<MarginTask> stopped;
    std::vector<QUuid> ids;
    for (const auto& [id, activity] : activity_) {
        if (const auto* working = std::get_if<Working>(&activity)) {
            working->task.cancel();
            stopped.push_back(working->task);
            ids.push_back(id);
        }
    }
    // Clears holds as well as work. With A working and B held, `holding` leaves A as unanswered
    // and B without an entry.
    activity_.clear();
    if (holding)
        for (const QUuid& id : ids)
            if (thread(id))
                activity_[id] = MarginHold::unanswered();
    emit changed(Field::activity);
    return stopped;
}

void MarginThreads::settle(const ReadingPlan& plan) {
    // Walks a copy, since `setRange()` signals listeners and saves while the loop runs. Only a
    // range that really moved is written; one that can't be settled stays as it was.
    for (const auto& thread : std::vector<MarginThread>(threads_)) {
        if (!thread.range)
            continue;
        const std::optional<WordRange> settled = thread.range->settled(plan);
        if (settled && *settled != *thread.range)
            setRange(settled, thread.id);
    }
}

void MarginThreads::save(const QUuid& id) {
    const MarginThread* found = thread(id);
    if (!found)
        return;
    // The write carries its own copy of the thread as it is now, so it never reads the ledger from
    // another thread.
    writes_->add([copy = *found](LibraryStore& store) { saveMarginThread(store, copy); },
                 couldNotSave);
}

bool MarginThreads::writesIdle() const { return writes_->idle(); }

} // namespace lumera
