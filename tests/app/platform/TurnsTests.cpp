#include "platform/Turns.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using namespace lumera;

namespace turns_tests {

// A call that takes its turn, then holds it until told to let go.
QCoro::Task<> call(Turns& turns, const QObject* owner, int name, std::vector<int>& began,
                   std::shared_ptr<std::optional<Turns::Turn>> held, bool& unwound) {
    try {
        auto turn = co_await turns.take(owner);
        began.push_back(name);
        *held = std::move(turn);
    } catch (const OwnerGone&) {
        unwound = true;
    }
}

bool spinUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace turns_tests

// Each call begins once the one before it has let its turn go, whichever order they are let go
// in, and a call whose owner went while it waited unwinds without taking its turn.
TEST(Turns, EachCallBeginsOnlyAfterTheOneBeforeItLetItsTurnGo) {
    using namespace turns_tests;
    Turns turns;
    QObject owner;
    std::vector<int> began;
    bool unwound = false;
    std::vector<std::shared_ptr<std::optional<Turns::Turn>>> held;
    for (int name = 1; name <= 3; ++name) {
        held.push_back(std::make_shared<std::optional<Turns::Turn>>());
        call(turns, &owner, name, began, held.back(), unwound);
    }
    ASSERT_TRUE(spinUntil([&] { return began.size() == 1; }));
    EXPECT_EQ(began, std::vector<int>{1});

    held[0]->reset();
    ASSERT_TRUE(spinUntil([&] { return began.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(began, (std::vector<int>{1, 2}));

    auto gone = std::make_unique<QObject>();
    held.push_back(std::make_shared<std::optional<Turns::Turn>>());
    call(turns, gone.get(), 4, began, held.back(), unwound);
    gone.reset();
    held[1]->reset();
    ASSERT_TRUE(spinUntil([&] { return began.size() == 3; }));
    EXPECT_EQ(began, (std::vector<int>{1, 2, 3}));
    held[2]->reset();
    ASSERT_TRUE(spinUntil([&] { return unwound; }));
    EXPECT_EQ(began.size(), 3u);

    // The turn the gone call left is let go as it unwound: the next call begins.
    held.push_back(std::make_shared<std::optional<Turns::Turn>>());
    call(turns, &owner, 5, began, held.back(), unwound);
    ASSERT_TRUE(spinUntil([&] { return began.size() == 4; }));
    EXPECT_EQ(began.back(), 5);
}
