#pragma once

// Class results pages shared by the phones that ask for the same class within a second. A crowd of
// phones asks for the same few classes again and again; building each answer from the database
// made the finish desk's computer build the same page hundreds of times a second. A page kept here
// is the finished answer, immutable, handed out as a copy.
//
// Freshness: a page is handed out for one lifetime (a second) counted from the moment its reading
// began, so no phone sees results older than that; the program cannot know of every change itself
// (other stations write to a shared server database), so time is the only sound rule. A page is
// kept per database, settings object, stage and class: an Apply in the server window installs new
// settings and so new pages at once. Only whole pages (status 200) are kept.
//
// Nobody should wait for a build while a page is still fresh: once a page is three quarters of its
// lifetime old, the next request builds its successor while the others keep getting it; the
// successor takes its place when done. Requests for a page that is being built and that has no fresh
// predecessor wait for that build and share it instead of building it again. Thread-safe.

#include "online/LocalHttpServerUnit.h"

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

class TLocalHttpPageCache
{
public:
    using TClock = std::chrono::steady_clock;

    struct TKey
    {
        const void* Database = nullptr;
        const TSettings* Settings = nullptr;
        int Stage = 0;
        int ClassID = 0;

        bool operator<(const TKey& aOther) const
        {
            return std::tie(Database, Settings, Stage, ClassID)
                < std::tie(aOther.Database, aOther.Settings, aOther.Stage, aOther.ClassID);
        }
    };

    // aRefreshAfter: the age from which a request builds a page's successor (at most aLifetime).
    explicit TLocalHttpPageCache(TClock::duration aLifetime = std::chrono::seconds(1),
        TClock::duration aRefreshAfter = std::chrono::milliseconds(750));
    TLocalHttpPageCache(const TLocalHttpPageCache&) = delete;
    TLocalHttpPageCache& operator=(const TLocalHttpPageCache&) = delete;

    // The page of aKey: one whose build began less than a lifetime ago, else the one aBuild makes
    // now (aBuild also makes the successor of a page half its lifetime old). aSettings is the
    // object aKey names; it is held while its pages are kept, so that its address is never taken by
    // newer settings meanwhile. What aBuild raises passes to the caller and to those waiting for
    // the same build; nothing is kept then.
    TLocalHttpResponse Page(const TKey& aKey, std::shared_ptr<const TSettings> aSettings,
        const std::function<TLocalHttpResponse()>& aBuild);

    // Forgets every page (another database is opened, the server starts again).
    void Clear();

    // Pages built so far (tests).
    int Builds() const;

private:
    struct TBuild
    {
        std::shared_future<TLocalHttpResponse> Page;
        TClock::time_point Began;
        int Number = 0; // so that a build only ever replaces or removes itself
    };
    struct TEntry
    {
        std::shared_ptr<const TSettings> Settings;
        TBuild Current; // handed out while fresh (may still be building)
        std::optional<TBuild> Next; // its successor being built
    };

    void Finish(const TKey& aKey, int aBuild, bool aKeep);

    const TClock::duration fLifetime;
    const TClock::duration fRefreshAfter;
    mutable std::mutex fLock;
    std::map<TKey, TEntry> fEntries;
    int fBuilds = 0;
};
