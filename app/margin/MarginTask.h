#pragma once

#include "Platform/CancelToken.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <vector>

namespace lumera {

// One piece of margin work running on the main thread: the owner cancels it through the
// token it shares with the work, and whoever stopped it can learn when it has ended. Copies
// share one state, so a copy kept in the ledger is the same task the work holds.
class MarginTask {
public:
    using Work = std::function<QCoro::Task<>(MarginTask task)>;

    MarginTask();

    // Starts `work` at once on the calling (main) thread; it runs until its first wait.
    static MarginTask start(const Work& work);
    // Starts `work` as the work of a task made beforehand, so that it is recorded first.
    void begin(const Work& work) const;

    const CancelToken& token() const;
    void cancel() const;
    bool isCancelled() const;
    bool hasEnded() const;
    // Runs `then` once when the work ends, at once when it already has.
    void whenEnded(std::function<void()> then) const;

    friend bool operator==(const MarginTask& a, const MarginTask& b) { return a.state == b.state; }

private:
    struct State {
        CancelToken token;
        bool ended = false;
        std::vector<std::function<void()>> onEnd;
    };
    static QCoro::Task<> drive(Work work, MarginTask task);
    void end() const;

    std::shared_ptr<State> state;
};

} // namespace lumera
