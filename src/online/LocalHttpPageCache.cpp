#include "online/LocalHttpPageCache.h"

#include <algorithm>
#include <exception>

namespace {

bool IsReady(const std::shared_future<TLocalHttpResponse>& aPage)
{
    return aPage.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

TLocalHttpPageCache::TLocalHttpPageCache(TClock::duration aLifetime, TClock::duration aRefreshAfter)
    : fLifetime(aLifetime)
    , fRefreshAfter(std::min(aRefreshAfter, aLifetime))
{
}

TLocalHttpResponse TLocalHttpPageCache::Page(const TKey& aKey, std::shared_ptr<const TSettings> aSettings,
    const std::function<TLocalHttpResponse()>& aBuild)
{
    std::promise<TLocalHttpResponse> promise;
    int build = 0;
    {
        std::unique_lock lock(fLock);
        const TClock::time_point now = TClock::now();
        const auto fresh = [&](const TBuild& aBuild) { return now - aBuild.Began < fLifetime; };
        // Pages nobody may have any more go when a page is built, so that pages of old settings
        // do not pile up.
        const auto stale = [&](const auto& aEntry) {
            return !fresh(aEntry.second.Current) && !(aEntry.second.Next && fresh(*aEntry.second.Next));
        };

        auto found = fEntries.find(aKey);
        bool successor = false;
        if (found != fEntries.end()) {
            TEntry& entry = found->second;
            std::shared_future<TLocalHttpResponse> page;
            if (fresh(entry.Current)) {
                successor = !entry.Next && IsReady(entry.Current.Page)
                    && now - entry.Current.Began >= fRefreshAfter;
                if (!successor)
                    page = entry.Current.Page;
            } else if (entry.Next && fresh(*entry.Next)) {
                page = entry.Next->Page;
            }
            if (page.valid()) {
                lock.unlock();
                return page.get(); // waits while another request builds it
            }
        }
        std::erase_if(fEntries, stale); // never the entry whose successor this builds: it is fresh
        build = ++fBuilds;
        const TBuild mine { promise.get_future().share(), now, build };
        TEntry& entry = fEntries[aKey];
        if (successor) {
            entry.Next = mine;
        } else {
            entry.Settings = std::move(aSettings);
            entry.Current = mine;
            entry.Next.reset();
        }
    }
    TLocalHttpResponse built;
    try {
        built = aBuild();
    } catch (...) {
        promise.set_exception(std::current_exception());
        Finish(aKey, build, false);
        throw;
    }
    // Encoded once here rather than for every phone that gets the page.
    if (built.Status == 200)
        built.EncodedBody = std::make_shared<const std::string>(built.Body.toStdString());
    promise.set_value(built);
    Finish(aKey, build, built.Status == 200);
    return built;
}

void TLocalHttpPageCache::Finish(const TKey& aKey, int aBuild, bool aKeep)
{
    std::lock_guard lock(fLock);
    const auto found = fEntries.find(aKey);
    if (found == fEntries.end())
        return;
    TEntry& entry = found->second;
    if (entry.Next && entry.Next->Number == aBuild) {
        // A successor takes its predecessor's place; a failed one leaves it as it was.
        if (aKeep)
            entry.Current = *entry.Next;
        entry.Next.reset();
    } else if (entry.Current.Number == aBuild && !aKeep) {
        fEntries.erase(found);
    }
}

void TLocalHttpPageCache::Clear()
{
    std::lock_guard lock(fLock);
    fEntries.clear();
}

int TLocalHttpPageCache::Builds() const
{
    std::lock_guard lock(fLock);
    return fBuilds;
}
