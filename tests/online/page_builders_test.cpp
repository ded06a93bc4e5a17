// The threads that build the results server's page parts: their order, the builder kept for urgent
// parts, and the hook that runs once the server is quiet.
#include "online/PageBuilders.h"

#include <QTest>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A job that holds its builder until Open.
class Gate
{
public:
    TPageBuilders::TJob Job()
    {
        return [this] {
            fEntered = true;
            fOpen.wait();
        };
    }
    bool Entered() const { return fEntered; }
    void Open() { fPromise.set_value(); }

private:
    std::promise<void> fPromise;
    std::shared_future<void> fOpen = fPromise.get_future().share();
    std::atomic<bool> fEntered { false };
};

TEST(PageBuilders, UrgentJobsPassBusyBuildersAndTheRestRunInTheOrderTheyCame)
{
    TPageBuilders builders(1); // one builder, and one for urgent jobs only
    std::mutex lock;
    std::vector<std::string> order;
    const auto record = [&](const char* aName) {
        return [&, aName] {
            std::lock_guard guard(lock);
            order.push_back(aName);
        };
    };
    const auto recorded = [&](std::size_t aCount) {
        std::lock_guard guard(lock);
        return order.size() == aCount;
    };

    Gate busy;
    builders.Add(busy.Job(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy.Entered(); }));
    // The builder is taken; an urgent job goes to the one kept for it.
    builders.Add(record("U0"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded(1); }));

    // Both taken now: what comes waits, and the urgent job goes first when a builder is free.
    Gate urgentBusy;
    builders.Add(urgentBusy.Job(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return urgentBusy.Entered(); }));
    for (const char* name : { "N0", "N1", "N2", "N3" })
        builders.Add(record(name), false);
    builders.Add(record("U1"), true);
    EXPECT_EQ(builders.Queued(), 5);
    busy.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded(6); }));
    urgentBusy.Open();
    builders.Drain();
    EXPECT_EQ(builders.Queued(), 0);
    EXPECT_EQ(order, std::vector<std::string>({ "U0", "U1", "N0", "N1", "N2", "N3" }));
}

TEST(PageBuilders, TheQuietHookRunsOnceAfterWorkAndNeverWhileBusy)
{
    std::atomic<int> quiet { 0 };
    TPageBuilders builders(
        2, [&] { ++quiet; }, 100ms);
    QTest::qWait(300);
    EXPECT_EQ(quiet, 0); // nothing was built yet

    Gate busy;
    builders.Add(busy.Job(), false);
    QTest::qWait(300);
    EXPECT_EQ(quiet, 0); // a build in progress is no quiet
    busy.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quiet == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(quiet, 1); // once per quiet time

    builders.Add([] {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quiet == 2; }));
}

} // namespace
