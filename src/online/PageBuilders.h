#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The few threads that build the results server's pages, so that a crowd of connections never
// builds on hundreds of threads at once: the cores stay free for the finish desk, and the memory a
// build takes is taken and given back on these threads only (the allocator keeps freed memory per
// thread group; spread over hundreds of connection threads it grew to gigabytes and stayed).
//
// Jobs run first come first served, so that under a crowd every request waits about as long as the
// others. Urgent jobs (the cheap parts of every page) go before the others, and one thread of their
// own builds only them, so a long build never holds up the default page.
//
// When nothing has run for a while after some work, the quiet hook runs once on that thread (the
// server forgets stale pages there and gives freed memory back). Thread-safe.
class TPageBuilders
{
public:
    using TJob = std::function<void()>;

    // aThreads builders take any job; one more takes urgent ones only.
    explicit TPageBuilders(int aThreads, std::function<void()> aWhenQuiet = {},
        std::chrono::milliseconds aQuietAfter = std::chrono::milliseconds(1000));
    // Queued jobs are dropped; running ones finish first.
    ~TPageBuilders();
    TPageBuilders(const TPageBuilders&) = delete;
    TPageBuilders& operator=(const TPageBuilders&) = delete;

    void Add(TJob aJob, bool aUrgent);
    // Waits until no job is queued or running.
    void Drain();
    // Jobs queued, not yet running (tests).
    int Queued() const;

private:
    void Work(bool aUrgentOnly);

    const std::function<void()> fWhenQuiet;
    const std::chrono::milliseconds fQuietAfter;
    mutable std::mutex fLock;
    std::condition_variable fWork;
    std::condition_variable fIdle;
    std::deque<TJob> fUrgent;
    std::deque<TJob> fOthers;
    int fRunning = 0;
    bool fWorkedSinceQuiet = false;
    std::chrono::steady_clock::time_point fLastWork;
    bool fStopping = false;
    std::vector<std::thread> fThreads;
};
