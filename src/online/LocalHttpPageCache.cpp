/*
 * Keeps one shared build per key and decides, under a single mutex, whether a request joins it or
 * queues a new one. Claim looks up the key's entry and joins the current build, starts or joins
 * its successor, or replaces the entry with a fresh build. Queue hands Run to the page builders.
 * Run asks the waiting claims whether anyone still wants the part, builds it outside the lock, and
 * lets Finish install or drop it before fulfilling the promise. Each build's Number lets Run and
 * Finish touch only their own build, even after the entry has moved on.
 */
#include "online/LocalHttpPageCache.h"

#include "online/PageBuilders.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace {

// Polls without blocking; the future must be valid, so callers holding a possibly empty one check
// valid() first.
bool IsReady(const std::shared_future<TLocalHttpPageCache::TPart>& aPart)
{
    return aPart.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

// --- Claim

TLocalHttpPageCache::TClaim::TClaim(TClaim&& aOther) noexcept
    : fCache(aOther.fCache)
    , fPending(std::move(aOther.fPending))
    , fClientGone(aOther.fClientGone)
    , fPart(std::move(aOther.fPart))
{
    // Leaves the source without a registration, so its destructor's GiveUp does nothing.
    aOther.fPending.reset();
}

TLocalHttpPageCache::TClaim& TLocalHttpPageCache::TClaim::operator=(TClaim&& aOther) noexcept
{
    if (this != &aOther) {
        // This claim's own registration is dropped before it takes over the other's.
        GiveUp();
        fCache = aOther.fCache;
        fPending = std::move(aOther.fPending);
        aOther.fPending.reset();
        fClientGone = aOther.fClientGone;
        fPart = std::move(aOther.fPart);
    }
    return *this;
}

TLocalHttpPageCache::TClaim::~TClaim()
{
    GiveUp();
}

void TLocalHttpPageCache::TClaim::GiveUp()
{
    if (!fPending)
        return;
    std::lock_guard lock(fCache->fLock);
    auto& waiters = fPending->Waiters;
    // Erases one matching pointer only, so two claims that share a check each remove their own
    // entry; nothing is found once Run has cleared the waiters.
    if (const auto found = std::find(waiters.begin(), waiters.end(), fClientGone); found != waiters.end())
        waiters.erase(found);
    fPending.reset();
}

bool TLocalHttpPageCache::TClaim::Ready() const
{
    // A default-constructed claim has no future and reads as not ready.
    return fPart.valid() && IsReady(fPart);
}

bool TLocalHttpPageCache::TClaim::WaitFor(TClock::duration aTime) const
{
    return fPart.wait_for(aTime) == std::future_status::ready;
}

TLocalHttpPageCache::TPart TLocalHttpPageCache::TClaim::Part() const
{
    // Blocks until the build ends and rethrows what it raised.
    return fPart.get();
}

// --- Cache

TLocalHttpPageCache::TLocalHttpPageCache(
    TClock::duration aLifetime, TClock::duration aRefreshAfter, TClock::duration aLongestKept)
    : fLifetime(aLifetime)
    , fRefreshAfter(std::min(aRefreshAfter, aLifetime))
    , fLongestKept(aLongestKept)
{
}

bool TLocalHttpPageCache::Joinable(const TBuildRef& aBuild, TClock::time_point aNow) const
{
    // A build not done yet reads no older data than its start: whoever asks meanwhile shares it.
    return !IsReady(aBuild.Part) || aNow - aBuild.Began < fLifetime;
}

bool TLocalHttpPageCache::Stale(const TEntry& aEntry, TClock::time_point aNow, bool aConfirmable) const
{
    // A versioned part read less than fLongestKept ago survives this sweep however old, since a
    // later check may still confirm it.
    if (aConfirmable && aEntry.Current.Version && aNow - aEntry.Current.Read < fLongestKept)
        return false;
    return !Joinable(aEntry.Current, aNow) && !(aEntry.Next && Joinable(*aEntry.Next, aNow));
}

TLocalHttpPageCache::TClaim TLocalHttpPageCache::Claim(const TKey& aKey,
    std::shared_ptr<const TSettings> aSettings, bool aUrgent, TBuild aBuild, TPageBuilders& aBuilders,
    const TClientGone* aClientGone, const TCheck* aCheck)
{
    TClaim claim;
    claim.fCache = this;
    std::lock_guard lock(fLock);
    const TClock::time_point now = TClock::now();
    TBuildRef* join = nullptr;
    if (const auto found = fEntries.find(aKey); found != fEntries.end()) {
        TEntry& entry = found->second;
        // A newer reading of the data's version: the same proves the part current up to it, another
        // one asks for its successor now. A part long kept so is read again all the same, and
        // handed out meanwhile.
        bool confirmed = false;
        bool readAgain = false;
        // A check is weighed only against a finished part.
        if (TBuildRef& current = entry.Current; aCheck && IsReady(current.Part)) {
            if (!current.Version || current.Version->Version != aCheck->Version) {
                // Another version forces a new read only when this reading is newer than the one
                // the part was queued for.
                readAgain = !current.Version || aCheck->Read > current.Version->Read;
            } else {
                confirmed = true;
                // Confirmation restarts the part's freshness at the check's reading; max keeps it
                // from moving back.
                current.Began = std::max(current.Began, aCheck->Read);
                // With a 10 s limit, a part read at t=0 and confirmed at 10 s is read again though
                // confirmed.
                readAgain = aCheck->Read - current.Read >= fLongestKept;
            }
        }
        if (Joinable(entry.Current, now)) {
            // At most one successor, and only for a finished part: with a 750 ms refresh, a
            // request at 0.8 s queues it, unless a confirmation just renewed the part.
            if (!entry.Next && IsReady(entry.Current.Part)
                && (readAgain || (!confirmed && now - entry.Current.Began >= fRefreshAfter)))
                entry.Next = Queue(aKey, aUrgent, aBuild, aBuilders, true, aCheck);
            join = &entry.Current;
        } else if (entry.Next && Joinable(*entry.Next, now)) {
            // The current part has expired, but its successor is still building or fresh.
            join = &*entry.Next;
        }
    }
    if (!join) {
        // Parts nobody may have any more go when a part is built, so that parts of old settings do
        // not pile up; a part a newer reading of its version may still prove current stays.
        std::erase_if(fEntries, [&](const auto& aEntry) { return Stale(aEntry.second, now, true); });
        TEntry& entry = fEntries[aKey];
        entry.Settings = std::move(aSettings);
        // Not for the cache: built only if a waiter still wants it.
        entry.Current = Queue(aKey, aUrgent, std::move(aBuild), aBuilders, false, aCheck);
        entry.Next.reset();
        join = &entry.Current;
    }
    claim.fPart = join->Part;
    // Once the build has begun, the builder no longer consults waiters, so registering would be
    // pointless.
    if (!join->Pending->Began && !IsReady(join->Part)) {
        join->Pending->Waiters.push_back(aClientGone);
        claim.fPending = join->Pending;
        claim.fClientGone = aClientGone;
    }
    return claim;
}

TLocalHttpPageCache::TBuildRef TLocalHttpPageCache::Queue(const TKey& aKey, bool aUrgent, TBuild aBuild,
    TPageBuilders& aBuilders, bool aForTheCache, const TCheck* aCheck)
{
    auto pending = std::make_shared<TPending>();
    pending->ForTheCache = aForTheCache;
    const TClock::time_point now = TClock::now();
    // Began and Read are provisional; Run resets both when the reading starts.
    TBuildRef build { pending->Promise.get_future().share(), pending, now, now,
        aCheck ? std::optional<TCheck>(*aCheck) : std::nullopt, ++fNumbers };
    aBuilders.Add([this, aKey, number = build.Number, pending,
                      aBuild = std::move(aBuild)] { Run(aKey, number, pending, aBuild); },
        aUrgent);
    return build;
}

TLocalHttpPageCache::TBuildRef* TLocalHttpPageCache::Find(const TKey& aKey, int aNumber)
{
    const auto found = fEntries.find(aKey);
    if (found == fEntries.end())
        return nullptr;
    TEntry& entry = found->second;
    if (entry.Current.Number == aNumber)
        return &entry.Current;
    if (entry.Next && entry.Next->Number == aNumber)
        return &*entry.Next;
    return nullptr;
}

void TLocalHttpPageCache::Run(
    const TKey& aKey, int aNumber, const std::shared_ptr<TPending>& aPending, const TBuild& aBuild)
{
    bool wanted = false;
    {
        std::lock_guard lock(fLock);
        // A waiter with no check, or an empty one, always counts as wanting the part.
        wanted = aPending->ForTheCache
            || std::any_of(aPending->Waiters.begin(), aPending->Waiters.end(),
                [](const TClientGone* aGone) { return !aGone || !*aGone || !(*aGone)(); });
        // Cleared so that claims released later have nothing to remove.
        aPending->Waiters.clear();
        if (wanted) {
            aPending->Began = true;
            // Its freshness counts from now, when its reading begins.
            if (TBuildRef* build = Find(aKey, aNumber))
                build->Began = build->Read = TClock::now();
        } else {
            ++fGivenUp;
            // Nobody joins a build given up: the next request queues a new one.
            if (const auto found = fEntries.find(aKey); found != fEntries.end()) {
                // The entry is touched only if this build is still its current build or its
                // successor.
                if (found->second.Current.Number == aNumber)
                    fEntries.erase(found);
                else if (found->second.Next && found->second.Next->Number == aNumber)
                    found->second.Next.reset();
            }
        }
    }
    if (!wanted) {
        // Fulfilled outside the lock; Part() then returns null.
        aPending->Promise.set_value(nullptr);
        return;
    }
    // The cache is done with the build before its requests get the answer: they may go on to
    // anything, the cache's end included.
    TPart part;
    try {
        // Runs without the lock, so other requests go on meanwhile.
        part = std::make_shared<const TLocalHttpPagePart>(aBuild());
    } catch (...) {
        // Finish must run before the promise is set, so the entry no longer points at a failed
        // build when waiters wake.
        Finish(aKey, aNumber, false);
        aPending->Promise.set_exception(std::current_exception());
        return;
    }
    {
        std::lock_guard lock(fLock);
        // Only successful builds are counted, per kind.
        ++fBuilds[std::size_t(aKey.Kind)];
    }
    Finish(aKey, aNumber, true);
    aPending->Promise.set_value(std::move(part));
}

void TLocalHttpPageCache::Finish(const TKey& aKey, int aNumber, bool aKeep)
{
    std::lock_guard lock(fLock);
    const auto found = fEntries.find(aKey);
    if (found == fEntries.end())
        return;
    TEntry& entry = found->second;
    if (entry.Next && entry.Next->Number == aNumber) {
        // A successor takes its predecessor's place; a failed one leaves it as it was.
        if (aKeep)
            entry.Current = *entry.Next;
        entry.Next.reset();
    } else if (entry.Current.Number == aNumber && !aKeep) {
        fEntries.erase(found);
    }
}

void TLocalHttpPageCache::DropStale()
{
    std::lock_guard lock(fLock);
    const TClock::time_point now = TClock::now();
    // Not confirmable: versioned parts past their lifetime go too.
    std::erase_if(fEntries, [&](const auto& aEntry) { return Stale(aEntry.second, now, false); });
}

void TLocalHttpPageCache::Clear()
{
    std::lock_guard lock(fLock);
    fEntries.clear();
}

int TLocalHttpPageCache::Builds(TLocalHttpPartKind aKind) const
{
    std::lock_guard lock(fLock);
    return fBuilds[std::size_t(aKind)];
}

int TLocalHttpPageCache::Builds() const
{
    std::lock_guard lock(fLock);
    return std::accumulate(fBuilds.begin(), fBuilds.end(), 0);
}

int TLocalHttpPageCache::GivenUp() const
{
    std::lock_guard lock(fLock);
    return fGivenUp;
}
