// Work handed off and awaited: its answer reaches the coroutine moved, never copied, since a
// library list of 100,000 summaries copied on the main thread costs the start its time.

#include "platform/AwaitedWork.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QObject>
#include <QPromise>
#include <gtest/gtest.h>
#include <memory>

namespace lumera {
namespace {

struct AwaitedAnswer {
    static inline int copies = 0;
    int value = 0;

    AwaitedAnswer() = default;
    explicit AwaitedAnswer(int value) : value(value) {}
    AwaitedAnswer(const AwaitedAnswer& other) : value(other.value) { ++copies; }
    AwaitedAnswer(AwaitedAnswer&&) noexcept = default;
    AwaitedAnswer& operator=(const AwaitedAnswer& other) {
        value = other.value;
        ++copies;
        return *this;
    }
    AwaitedAnswer& operator=(AwaitedAnswer&&) noexcept = default;
};

QCoro::Task<AwaitedAnswer> awaitedAnswer(const QObject* owner) {
    co_return co_await poolWork(owner, [](int value) { return AwaitedAnswer(value); }, 7);
}

TEST(AwaitedWork, TheAnswerIsMovedToTheAwaitingCoroutine) {
    QObject owner;
    AwaitedAnswer::copies = 0;
    const AwaitedAnswer answer = QCoro::waitFor(awaitedAnswer(&owner));
    EXPECT_EQ(answer.value, 7);
    EXPECT_EQ(AwaitedAnswer::copies, 0);
}

// Taking the answer empties the future, and the promise, let go after it on the worker's
// thread, finishes that future again. A coroutine that goes on to turn the event loop (a
// nested wait) must not be resumed a second time by that finish.
QCoro::Task<> awaitedOnce(const QObject* owner, std::shared_ptr<QPromise<int>> promise, int& resumed) {
    const int value = co_await ownedAlone(owner, promise->future());
    ++resumed;
    EXPECT_EQ(value, 5);
    promise.reset();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

TEST(AwaitedWork, AFutureFinishedAgainAfterItsAnswerWasTakenResumesNoOneTwice) {
    QObject owner;
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    int resumed = 0;
    awaitedOnce(&owner, promise, resumed);
    promise->addResult(5);
    promise->finish();
    promise.reset();
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
}

} // namespace
} // namespace lumera
