// Page builders take turns in the order they came.
#include "online/FairTurns.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(FairTurns, WaitersGetTheirTurnInTheOrderTheyCame)
{
    TFairTurns turns(1); // one at a time: the order of the records is the order of the turns
    turns.Acquire();
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            const TFairTurn turn(turns);
            std::lock_guard guard(lock);
            order.push_back(i);
        });
        // The next one comes only when this one waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return turns.Waiting() == i + 1; }));
    }
    turns.Release();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(order, std::vector<int>({ 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(turns.Waiting(), 0);
}

TEST(FairTurns, AsManyAsAllowedGoInWithoutWaiting)
{
    TFairTurns turns(3);
    for (int i = 0; i < 3; ++i)
        turns.Acquire();
    std::atomic<bool> in { false };
    std::thread fourth([&] {
        const TFairTurn turn(turns);
        in = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.Waiting() == 1; }));
    EXPECT_FALSE(in);
    turns.Release();
    fourth.join();
    EXPECT_TRUE(in);
    turns.Release();
    turns.Release();
}

} // namespace
