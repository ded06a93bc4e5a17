// The class pages the results server shares between phones for a second.
#include "core/base/Globals.h"
#include "online/LocalHttpPageCache.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TLocalHttpResponse PageWith(const QString& aBody, int aStatus = 200)
{
    TLocalHttpResponse page;
    page.Status = aStatus;
    page.Body = aBody;
    return page;
}

class LocalHttpPageCacheTest : public ::testing::Test
{
protected:
    // Builds a page numbered by the builds so far.
    TLocalHttpResponse Page(const TLocalHttpPageCache::TKey& aKey, int aStatus = 200)
    {
        return Cache.Page(aKey, Settings, [&] { return PageWith(QString::number(++Built), aStatus); });
    }
    TLocalHttpPageCache::TKey Key(int aClassID, int aStage = 1) const
    {
        return { &Cache, Settings.get(), aStage, aClassID };
    }

    // No successors here: a page is built again only when it is too old.
    TLocalHttpPageCache Cache { 500ms, 500ms };
    std::shared_ptr<const TSettings> Settings = std::make_shared<TSettings>();
    std::atomic<int> Built { 0 };
};

TEST_F(LocalHttpPageCacheTest, APageIsSharedForItsLifetimeAndBuiltAgainAfterIt)
{
    EXPECT_EQ(Page(Key(1)).Body, "1");
    EXPECT_EQ(Page(Key(1)).Body, "1");
    // Every part of the key counts: another class, stage, database or settings object.
    EXPECT_EQ(Page(Key(2)).Body, "2");
    EXPECT_EQ(Page(Key(1, 2)).Body, "3");
    EXPECT_EQ(Page({ nullptr, Settings.get(), 1, 1 }).Body, "4");
    const auto applied = std::make_shared<TSettings>();
    EXPECT_EQ(Cache.Page({ &Cache, applied.get(), 1, 1 }, applied, [] { return PageWith("applied"); }).Body,
        "applied");
    EXPECT_EQ(Page(Key(1)).Body, "1");

    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(Page(Key(1)).Body, "5");
    EXPECT_EQ(Page(Key(1)).Body, "5");
    Cache.Clear();
    EXPECT_EQ(Page(Key(1)).Body, "6");
}

TEST_F(LocalHttpPageCacheTest, RequestsDuringABuildWaitForItAndShareIt)
{
    std::atomic<int> builds { 0 };
    std::vector<std::thread> requests;
    std::vector<QString> bodies(16);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        requests.emplace_back([&, i] {
            bodies[i] = Cache
                            .Page(Key(7), Settings,
                                [&] {
                                    ++builds;
                                    std::this_thread::sleep_for(100ms);
                                    return PageWith(QStringLiteral("shared"));
                                })
                            .Body;
        });
    for (std::thread& request : requests)
        request.join();
    EXPECT_EQ(builds, 1);
    for (const QString& body : bodies)
        EXPECT_EQ(body, "shared");
}

TEST(LocalHttpPageCacheSuccessor, AHalfOldPageIsRebuiltByOneRequestWhileTheOthersKeepGettingIt)
{
    TLocalHttpPageCache cache { 5s, 400ms };
    const auto settings = std::make_shared<TSettings>();
    const TLocalHttpPageCache::TKey key { &cache, settings.get(), 1, 1 };
    const auto page = [&](const QString& aBody) {
        return cache.Page(key, settings, [&] { return PageWith(aBody); }).Body;
    };
    EXPECT_EQ(page("first"), "first");
    EXPECT_EQ(page("unused"), "first");
    std::this_thread::sleep_for(450ms);

    std::atomic<bool> building { false }, release { false }, built { false };
    QString refreshed;
    std::thread refresher([&] {
        refreshed = cache
                        .Page(key, settings,
                            [&] {
                                building = true;
                                // Held until the others were served (at most 5 s, should they wait).
                                for (int i = 0; i < 500 && !release; ++i)
                                    std::this_thread::sleep_for(10ms);
                                built = true;
                                return PageWith(QStringLiteral("second"));
                            })
                        .Body;
    });
    while (!building)
        std::this_thread::yield();
    // Meanwhile the others get the page that is still fresh, without waiting and without a build.
    EXPECT_EQ(page("unused"), "first");
    EXPECT_FALSE(built);
    release = true;
    refresher.join();
    EXPECT_EQ(refreshed, "second");
    EXPECT_EQ(page("unused"), "second");
    EXPECT_EQ(cache.Builds(), 2);
}

TEST_F(LocalHttpPageCacheTest, FailedBuildsAreNeverKept)
{
    // A page that is not whole (a 400 or a 500) is built again at the next request.
    EXPECT_EQ(Page(Key(1), 500).Body, "1");
    EXPECT_EQ(Page(Key(1), 500).Body, "2");
    EXPECT_EQ(Page(Key(1)).Body, "3");
    EXPECT_EQ(Page(Key(1)).Body, "3");

    // What a build raises reaches the caller; the next request builds anew.
    EXPECT_THROW(Cache.Page(Key(2), Settings,
                     []() -> TLocalHttpResponse { throw std::runtime_error("database gone"); }),
        std::runtime_error);
    EXPECT_EQ(Page(Key(2)).Body, "4");
}

} // namespace
