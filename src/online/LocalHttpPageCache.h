#pragma once

// The parts of the results pages shared by the requests of one second. A crowd of phones and
// scrolling screens asks for the same few classes again and again; building each answer from the
// database made the finish desk's computer build the same rows hundreds of times a second. A part
// kept here is finished, immutable, and shared by every page that shows it: a class's rows serve
// its class page and every scrolling page of that class.
//
// Freshness: a part is handed out for one lifetime (a second) counted from the moment its reading
// began, or from the moment its data was last proven unchanged, so no page shows results older than
// that. The program cannot know of every change itself (other stations write to a shared server
// database): only time, or the database's own stamps of its rows, can tell. A part is kept
// per database, settings object, kind, stage and class: an Apply in the server window installs new
// settings and so new parts at once. Parts whose build failed are not kept.
//
// Parts are built on the page builders, never on the requests' threads. Requests that want a part
// being built (or queued) share that build. Nobody waits while a part is still fresh: once it is
// three quarters of its lifetime old, the next request queues its successor and keeps getting the
// part meanwhile; the successor takes its place when done.
//
// A part may carry the version of the data it was read from (TChangesPart: the database's stamps of
// the rows it shows). A request that brings a newer reading of the same version proves the part
// still shows what a new read would show: the part then counts as read at that moment and is not
// built again; a request that brings another version queues its successor at once. Time still
// rules alone for parts without a version, and a part is read again at least every aLongestKept
// however often its version is confirmed.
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
    using TVersion = TChangesPart::TVersion;

    // The version of a key's data as read at Read (no later than the reading began).
    struct TCheck
    {
        TVersion Version {};
        TClock::time_point Read;
    };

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
        TClock::duration aRefreshAfter = std::chrono::milliseconds(750),
        TClock::duration aLongestKept = std::chrono::seconds(10));
    TLocalHttpPageCache(const TLocalHttpPageCache&) = delete;
    TLocalHttpPageCache& operator=(const TLocalHttpPageCache&) = delete;

    // The part of aKey: a fresh one, or the build of it queued on aBuilders (aUrgent: before the
    // others). aSettings is the object aKey names, held while its parts are kept so that its address
    // is never taken by newer settings meanwhile. aClientGone (null: never) is the requesting
    // client's check; it must stay valid while the claim lives. aCheck (null: none): the version of
    // the key's data now; a part built for this claim is of that version.
    TClaim Claim(const TKey& aKey, std::shared_ptr<const TSettings> aSettings, bool aUrgent, TBuild aBuild,
        TPageBuilders& aBuilders, const TClientGone* aClientGone, const TCheck* aCheck = nullptr);

    // Forgets the parts too old to be handed out, whatever their version (a quiet server keeps no
    // old pages).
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
        TClock::time_point Began; // queued, then begun; later, when its data was last proven current
        TClock::time_point Read; // when its reading began
        std::optional<TCheck> Version; // the version it was queued for
        int Number = 0; // so that a build only ever replaces or removes itself
    };
    struct TEntry
    {
        std::shared_ptr<const TSettings> Settings;
        TBuildRef Current; // handed out while fresh (may still be building)
        std::optional<TBuildRef> Next; // its successor being built
    };

    TBuildRef Queue(const TKey& aKey, bool aUrgent, TBuild aBuild, TPageBuilders& aBuilders,
        bool aForTheCache, const TCheck* aCheck);
    void Run(const TKey& aKey, int aNumber, const std::shared_ptr<TPending>& aPending, const TBuild& aBuild);
    bool Joinable(const TBuildRef& aBuild, TClock::time_point aNow) const;
    // Nobody may have its parts any more (aConfirmable: nor may a newer reading of its version
    // prove it current again).
    bool Stale(const TEntry& aEntry, TClock::time_point aNow, bool aConfirmable) const;
    TBuildRef* Find(const TKey& aKey, int aNumber);
    void Finish(const TKey& aKey, int aNumber, bool aKeep);

    const TClock::duration fLifetime;
    const TClock::duration fRefreshAfter;
    const TClock::duration fLongestKept;
    mutable std::mutex fLock;
    std::map<TKey, TEntry> fEntries;
    int fNumbers = 0;
    std::array<int, 4> fBuilds {};
    int fGivenUp = 0;
};
