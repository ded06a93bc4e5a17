// The page parts the results server shares between requests for a second, built on its builders.
#include "core/base/Globals.h"
#include "online/LocalHttpPageCache.h"
#include "online/PageBuilders.h"

#include <QTest>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TKey = TLocalHttpPageCache::TKey;
using TKind = TLocalHttpPartKind;

TLocalHttpPagePart PartWith(const QString& aText)
{
    return TScriptPart { MakePiece(aText) };
}

QString TextOf(const TLocalHttpPageCache::TPart& aPart)
{
    return aPart ? QString::fromStdString(*std::get<TScriptPart>(*aPart).Script)
                 : QStringLiteral("(given up)");
}

class LocalHttpPageCacheTest : public ::testing::Test
{
protected:
    TLocalHttpPageCache::TClaim Claim(const TKey& aKey, TLocalHttpPageCache::TBuild aBuild,
        const TLocalHttpPageCache::TClientGone* aGone = nullptr)
    {
        return Cache.Claim(aKey, Settings, false, std::move(aBuild), Builders, aGone);
    }
    // The part of aKey, built as the number of builds so far when it has to be.
    QString Get(const TKey& aKey)
    {
        const auto claim = Claim(aKey, [this] { return PartWith(QString::number(++Built)); });
        return TextOf(claim.Part());
    }
    TKey Key(int aClassID, int aStage = 1, TKind aKind = TKind::Class) const
    {
        return { &Cache, Settings.get(), aKind, aStage, aClassID };
    }

    // No successors here: a part is built again only when it is too old.
    TLocalHttpPageCache Cache { 500ms, 500ms };
    TPageBuilders Builders { 1 }; // ends before the cache, as in the server
    std::shared_ptr<const TSettings> Settings = std::make_shared<TSettings>();
    std::atomic<int> Built { 0 };
};

TEST_F(LocalHttpPageCacheTest, APartIsSharedForItsLifetimeAndBuiltAgainAfterIt)
{
    EXPECT_EQ(Get(Key(1)), "1");
    EXPECT_EQ(Get(Key(1)), "1");
    // Every part of the key counts: another class, stage, kind, database or settings object.
    EXPECT_EQ(Get(Key(2)), "2");
    EXPECT_EQ(Get(Key(1, 2)), "3");
    EXPECT_EQ(Get(Key(1, 1, TKind::Script)), "4");
    EXPECT_EQ(Get({ nullptr, Settings.get(), TKind::Class, 1, 1 }), "5");
    const auto applied = std::make_shared<TSettings>();
    EXPECT_EQ(TextOf(Cache
                         .Claim(
                             { &Cache, applied.get(), TKind::Class, 1, 1 }, applied, false,
                             [] { return PartWith(QStringLiteral("applied")); }, Builders, nullptr)
                         .Part()),
        "applied");
    EXPECT_EQ(Get(Key(1)), "1");

    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(Get(Key(1)), "6");
    EXPECT_EQ(Get(Key(1)), "6");
    Cache.Clear();
    EXPECT_EQ(Get(Key(1)), "7");
    EXPECT_EQ(Cache.Builds(TKind::Class), 7);
    EXPECT_EQ(Cache.Builds(TKind::Script), 1);
}

TEST_F(LocalHttpPageCacheTest, RequestsDuringABuildShareIt)
{
    std::atomic<int> builds { 0 };
    std::vector<std::thread> requests;
    std::vector<QString> texts(16);
    for (std::size_t i = 0; i < texts.size(); ++i)
        requests.emplace_back([&, i] {
            texts[i] = TextOf(Claim(Key(7), [&] {
                ++builds;
                std::this_thread::sleep_for(100ms);
                return PartWith(QStringLiteral("shared"));
            }).Part());
        });
    for (std::thread& request : requests)
        request.join();
    EXPECT_EQ(builds, 1);
    for (const QString& text : texts)
        EXPECT_EQ(text, "shared");
}

TEST(LocalHttpPageCacheSuccessor, AnOldishPartIsRebuiltBehindTheScenesWhileEveryoneKeepsGettingIt)
{
    TLocalHttpPageCache cache { 5s, 400ms };
    TPageBuilders builders(1);
    const auto settings = std::make_shared<TSettings>();
    const TKey key { &cache, settings.get(), TKind::Class, 1, 1 };
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> building { false };
    const auto claim = [&](const char* aText, bool aHeld = false) {
        return cache.Claim(
            key, settings, false,
            [&, aText, aHeld] {
                building = true;
                if (aHeld)
                    released.wait();
                return PartWith(QString::fromLatin1(aText));
            },
            builders, nullptr);
    };
    EXPECT_EQ(TextOf(claim("first").Part()), "first");
    std::this_thread::sleep_for(450ms);

    building = false;
    // This request queues the successor and still gets the fresh part at once, as do the next.
    const auto refreshing = claim("second", true);
    EXPECT_TRUE(refreshing.Ready());
    EXPECT_EQ(TextOf(refreshing.Part()), "first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return building.load(); }));
    const auto meanwhile = claim("unused");
    EXPECT_TRUE(meanwhile.Ready());
    EXPECT_EQ(TextOf(meanwhile.Part()), "first");
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.Builds(TKind::Class) == 2; }));
    builders.Drain();
    EXPECT_EQ(TextOf(claim("unused").Part()), "second");
}

TEST(LocalHttpPageCacheVersions,
    APartProvenUnchangedIsKeptAnotherVersionIsRebuiltAndOldReadingsCountForNothing)
{
    // A lifetime of 600 ms without successors by age; a part is read again after 2 s at the latest.
    TLocalHttpPageCache cache { 600ms, 600ms, 2s };
    TPageBuilders builders(1);
    const auto settings = std::make_shared<TSettings>();
    const TKey key { &cache, settings.get(), TKind::Class, 1, 1 };
    std::atomic<int> built { 0 };
    using TCheck = TLocalHttpPageCache::TCheck;
    const auto read = [](std::int64_t aVersion) {
        return TCheck { { aVersion }, TLocalHttpPageCache::TClock::now() };
    };
    // The part handed out now; the builds the claim queued are done when it returns.
    const auto get = [&](const TCheck* aCheck) {
        const QString now
            = TextOf(cache
                         .Claim(
                             key, settings, false, [&] { return PartWith(QString::number(++built)); },
                             builders, nullptr, aCheck)
                         .Part());
        builders.Drain();
        return now;
    };

    TCheck one = read(1);
    EXPECT_EQ(get(&one), "1");
    std::this_thread::sleep_for(700ms);
    // Older than its lifetime, but a newer reading of its version proves it current.
    one = read(1);
    EXPECT_EQ(get(&one), "1");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(get(nullptr), "1"); // within the lifetime the reading gave it
    EXPECT_EQ(built, 1);

    // Another version read before the part's own says nothing; read after it, it queues the
    // successor while the part, still within its lifetime, is handed out.
    const TCheck older { { 2 }, one.Read - 1s };
    EXPECT_EQ(get(&older), "1");
    EXPECT_EQ(built, 1);
    TCheck two = read(2);
    EXPECT_EQ(get(&two), "1");
    EXPECT_EQ(get(&two), "2");
    EXPECT_EQ(built, 2);

    // Without a newer reading, time alone rules.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(get(nullptr), "3");

    // A part without a version is read again for one; then, confirmed again and again, it is still
    // read again once it is older than the longest kept, and handed out meanwhile.
    two = read(2);
    EXPECT_EQ(get(&two), "3");
    EXPECT_EQ(built, 4);
    QStringList handedOut;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(200ms);
        two = read(2);
        handedOut << get(&two);
    }
    EXPECT_EQ(built, 5);
    EXPECT_EQ(handedOut.first(), "4");
    EXPECT_EQ(handedOut.last(), "5");
    EXPECT_EQ(handedOut.count(QStringLiteral("4")) + handedOut.count(QStringLiteral("5")), 12);
}

TEST_F(LocalHttpPageCacheTest, FailedBuildsReachTheirRequestsAndAreNeverKept)
{
    const auto failing
        = Claim(Key(2), []() -> TLocalHttpPagePart { throw std::runtime_error("database gone"); });
    EXPECT_THROW(failing.Part(), std::runtime_error);
    Builders.Drain();
    EXPECT_EQ(Get(Key(2)), "1");
    EXPECT_EQ(Get(Key(2)), "1");
}

TEST_F(LocalHttpPageCacheTest, ABuildNobodyWaitsForAnyMoreIsGivenUp)
{
    // The only builder is held, so that the builds below wait in the queue.
    std::promise<void> release;
    std::atomic<bool> held { false };
    Builders.Add(
        [&, released = release.get_future().share()] {
            held = true;
            released.wait();
        },
        false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }));

    const TLocalHttpPageCache::TClientGone gone = [] { return true; };
    const TLocalHttpPageCache::TClientGone here = [] { return false; };
    const auto build = [this] { return PartWith(QString::number(++Built)); };
    // Class 1: its only client reset. Class 2: one client reset, the other waits. Class 3: its
    // request gave its claim up.
    const auto reset = Claim(Key(1), build, &gone);
    const auto resetToo = Claim(Key(2), build, &gone);
    const auto waiting = Claim(Key(2), build, &here);
    Claim(Key(3), build, &here);
    EXPECT_EQ(Builders.Queued(), 3);

    release.set_value();
    EXPECT_EQ(TextOf(waiting.Part()), "1");
    Builders.Drain();
    EXPECT_EQ(Built, 1);
    EXPECT_EQ(Cache.GivenUp(), 2);
    EXPECT_FALSE(reset.Part()); // nothing for a client that went away
    // A later request builds anew rather than joining what was given up.
    EXPECT_EQ(Get(Key(1)), "2");
    EXPECT_EQ(Get(Key(3)), "3");
}

} // namespace
