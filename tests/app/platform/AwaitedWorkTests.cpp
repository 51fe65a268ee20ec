// Work handed off and awaited: its answer reaches the coroutine moved, never copied, since a
// library list of 100,000 summaries copied on the main thread costs the start its time.

#include "platform/AwaitedWork.h"

#include <QCoroTask>
#include <QObject>
#include <gtest/gtest.h>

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

} // namespace
} // namespace lumera
