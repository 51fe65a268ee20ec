#include "margin/MarginTask.h"

#include "Platform/OwnedWait.h"

namespace lumera {

MarginTask::MarginTask() : state(std::make_shared<State>()) {}

MarginTask MarginTask::start(const Work& work) {
    MarginTask task;
    task.begin(work);
    return task;
}

void MarginTask::begin(const Work& work) const { drive(work, *this); }

QCoro::Task<> MarginTask::drive(Work work, MarginTask task) {
    try {
        co_await work(task);
    } catch (const Cancelled&) {
        // A stopped task ends quietly; what it was doing is the owner's to show.
    } catch (const OwnerGone&) {
        // Its margin went while it waited: it ends all the same, for whoever waits on it.
    }
    task.end();
}

const CancelToken& MarginTask::token() const { return state->token; }
void MarginTask::cancel() const { state->token.cancel(); }
bool MarginTask::isCancelled() const { return state->token.isCancelled(); }
bool MarginTask::hasEnded() const { return state->ended; }

void MarginTask::whenEnded(std::function<void()> then) const {
    if (state->ended) {
        then();
        return;
    }
    state->onEnd.push_back(std::move(then));
}

void MarginTask::end() const {
    state->ended = true;
    auto waiting = std::move(state->onEnd);
    state->onEnd.clear();
    for (auto& then : waiting)
        then();
}

} // namespace lumera
