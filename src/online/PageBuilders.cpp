#include "online/PageBuilders.h"

#include <algorithm>

TPageBuilders::TPageBuilders(
    int aThreads, std::function<void()> aWhenQuiet, std::chrono::milliseconds aQuietAfter)
    : fWhenQuiet(std::move(aWhenQuiet))
    , fQuietAfter(aQuietAfter)
{
    fThreads.emplace_back([this] { Work(true); });
    for (int i = 0; i < std::max(1, aThreads); ++i)
        fThreads.emplace_back([this] { Work(false); });
}

TPageBuilders::~TPageBuilders()
{
    std::deque<TJob> urgent;
    std::deque<TJob> others;
    {
        std::lock_guard lock(fLock);
        fStopping = true;
        urgent.swap(fUrgent);
        others.swap(fOthers);
    }
    fWork.notify_all();
    for (std::thread& thread : fThreads)
        thread.join();
}

void TPageBuilders::Add(TJob aJob, bool aUrgent)
{
    {
        std::lock_guard lock(fLock);
        (aUrgent ? fUrgent : fOthers).push_back(std::move(aJob));
    }
    // One waiting thread may take urgent jobs only: wake them all, the right one takes it.
    fWork.notify_all();
}

void TPageBuilders::Drain()
{
    std::unique_lock lock(fLock);
    fIdle.wait(lock, [this] { return fRunning == 0 && fUrgent.empty() && fOthers.empty(); });
}

int TPageBuilders::Queued() const
{
    std::lock_guard lock(fLock);
    return int(fUrgent.size() + fOthers.size());
}

void TPageBuilders::Work(bool aUrgentOnly)
{
    using TClock = std::chrono::steady_clock;
    std::unique_lock lock(fLock);
    const auto ready = [&] { return fStopping || !fUrgent.empty() || (!aUrgentOnly && !fOthers.empty()); };
    for (;;) {
        while (!ready()) {
            // The thread of the urgent jobs also sees to the quiet hook.
            if (!aUrgentOnly || !fWhenQuiet || !fWorkedSinceQuiet) {
                fWork.wait(lock);
                continue;
            }
            const TClock::time_point quietFrom = fLastWork + fQuietAfter;
            if (fRunning == 0 && fOthers.empty() && TClock::now() >= quietFrom) {
                fWorkedSinceQuiet = false;
                lock.unlock();
                fWhenQuiet();
                lock.lock();
                continue;
            }
            // A running job sets a later time when it ends.
            fWork.wait_until(lock, std::max(quietFrom, TClock::now() + std::chrono::milliseconds(50)));
        }
        if (fStopping)
            return;
        std::deque<TJob>& queue = fUrgent.empty() ? fOthers : fUrgent;
        TJob job = std::move(queue.front());
        queue.pop_front();
        ++fRunning;
        lock.unlock();
        try {
            job();
        } catch (...) { // a job hands its failures on itself; nothing may end a builder
        }
        job = nullptr; // what it holds goes on this thread, outside the lock
        lock.lock();
        --fRunning;
        fLastWork = TClock::now();
        fWorkedSinceQuiet = true;
        if (fRunning == 0 && fUrgent.empty() && fOthers.empty()) {
            fIdle.notify_all();
            fWork.notify_all(); // the quiet hook counts from now
        }
    }
}
