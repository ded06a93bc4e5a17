#pragma once

// The parts of the results pages shared by the requests of one second. A crowd of phones and
// scrolling screens asks for the same few classes again and again; building each answer from the
// database made the finish desk's computer build the same rows hundreds of times a second. A part
// kept here is finished, immutable, and shared by every page that shows it: a class's rows serve
// its class page and every scrolling page of that class.
//
// Freshness: a part is handed out for one lifetime (a second) counted from the moment its reading
// began, so no page shows results older than that; the program cannot know of every change itself
// (other stations write to a shared server database), so time is the only sound rule. A part is kept
// per database, settings object, kind, stage and class: an Apply in the server window installs new
// settings and so new parts at once. Parts whose build failed are not kept.
//
// Parts are built on the page builders, never on the requests' threads. Requests that want a part
// being built (or queued) share that build. Nobody waits while a part is still fresh: once it is
// three quarters of its lifetime old, the next request queues its successor and keeps getting the
// part meanwhile; the successor takes its place when done.
//
// A build queued for requests is made only if one of them still waits for it when a builder takes
// it: a request whose client went away gives up its claims, and the builder asks each waiting
// request's client check before it begins. Thread-safe.

#include "online/LocalHttpPageParts.h"

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

class TPageBuilders;

class TLocalHttpPageCache
{
public:
    using TClock = std::chrono::steady_clock;
    using TPart = std::shared_ptr<const TLocalHttpPagePart>;
    using TBuild = std::function<TLocalHttpPagePart()>;
    using TClientGone = std::function<bool()>;

    struct TKey
    {
        const void* Database = nullptr;
        const TSettings* Settings = nullptr;
        TLocalHttpPartKind Kind = TLocalHttpPartKind::Competition;
        int Stage = 0;
        int ClassID = 0;

        bool operator<(const TKey& aOther) const
        {
            return std::tie(Database, Settings, Kind, Stage, ClassID)
                < std::tie(aOther.Database, aOther.Settings, aOther.Kind, aOther.Stage, aOther.ClassID);
        }
    };

private:
    struct TPending;

public:
    // One request's hold on a part: ready, or being built for it (and maybe for others). Given up
    // when it goes.
    class TClaim
    {
    public:
        TClaim() = default;
        TClaim(TClaim&& aOther) noexcept;
        TClaim& operator=(TClaim&& aOther) noexcept;
        ~TClaim();

        bool Ready() const;
        // Waits up to aTime; true when ready.
        bool WaitFor(TClock::duration aTime) const;
        // The part once ready; null when its build was given up. What the build raised is raised here.
        TPart Part() const;

    private:
        friend class TLocalHttpPageCache;
        void GiveUp();

        TLocalHttpPageCache* fCache = nullptr;
        std::shared_ptr<TPending> fPending; // set while registered as a waiter
        const TClientGone* fClientGone = nullptr;
        std::shared_future<TPart> fPart;
    };

    // aRefreshAfter: the age from which a request queues a part's successor (at most aLifetime).
    explicit TLocalHttpPageCache(TClock::duration aLifetime = std::chrono::seconds(1),
        TClock::duration aRefreshAfter = std::chrono::milliseconds(750));
    TLocalHttpPageCache(const TLocalHttpPageCache&) = delete;
    TLocalHttpPageCache& operator=(const TLocalHttpPageCache&) = delete;

    // The part of aKey: a fresh one, or the build of it queued on aBuilders (aUrgent: before the
    // others). aSettings is the object aKey names, held while its parts are kept so that its address
    // is never taken by newer settings meanwhile. aClientGone (null: never) is the requesting
    // client's check; it must stay valid while the claim lives.
    TClaim Claim(const TKey& aKey, std::shared_ptr<const TSettings> aSettings, bool aUrgent, TBuild aBuild,
        TPageBuilders& aBuilders, const TClientGone* aClientGone);

    // Forgets the parts too old to be handed out (a quiet server keeps no old pages).
    void DropStale();
    // Forgets every part (another database is opened, the server starts again).
    void Clear();

    // Parts built so far, of a kind or of every kind, and builds given up because nobody waited for
    // them any more.
    int Builds(TLocalHttpPartKind aKind) const;
    int Builds() const;
    int GivenUp() const;

private:
    struct TPending
    {
        std::promise<TPart> Promise;
        // The claims waiting while the build has not begun; null stands for a client never gone.
        std::vector<const TClientGone*> Waiters;
        bool ForTheCache = false; // a successor: built whoever waits
        bool Began = false;
    };
    struct TBuildRef
    {
        std::shared_future<TPart> Part;
        std::shared_ptr<TPending> Pending;
        TClock::time_point Began; // queued, then begun
        int Number = 0; // so that a build only ever replaces or removes itself
    };
    struct TEntry
    {
        std::shared_ptr<const TSettings> Settings;
        TBuildRef Current; // handed out while fresh (may still be building)
        std::optional<TBuildRef> Next; // its successor being built
    };

    TBuildRef Queue(
        const TKey& aKey, bool aUrgent, TBuild aBuild, TPageBuilders& aBuilders, bool aForTheCache);
    void Run(const TKey& aKey, int aNumber, const std::shared_ptr<TPending>& aPending, const TBuild& aBuild);
    bool Joinable(const TBuildRef& aBuild, TClock::time_point aNow) const;
    // Nobody may have its parts any more.
    bool Stale(const TEntry& aEntry, TClock::time_point aNow) const;
    TBuildRef* Find(const TKey& aKey, int aNumber);
    void Finish(const TKey& aKey, int aNumber, bool aKeep);

    const TClock::duration fLifetime;
    const TClock::duration fRefreshAfter;
    mutable std::mutex fLock;
    std::map<TKey, TEntry> fEntries;
    int fNumbers = 0;
    std::array<int, 3> fBuilds {};
    int fGivenUp = 0;
};
