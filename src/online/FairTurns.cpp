#include "online/FairTurns.h"

#include <algorithm>

TFairTurns::TFairTurns(int aAtOnce)
    : fFree(std::max(1, aAtOnce))
{
}

void TFairTurns::Acquire()
{
    std::unique_lock lock(fLock);
    if (fFree > 0 && fWaiting.empty()) {
        --fFree;
        return;
    }
    TWaiter waiter;
    fWaiting.push_back(&waiter);
    waiter.Turn.wait(lock, [&waiter] { return waiter.Granted; });
}

void TFairTurns::Release()
{
    std::lock_guard lock(fLock);
    if (fWaiting.empty()) {
        ++fFree;
        return;
    }
    // The turn passes straight to the first in the queue, so nobody can slip in between.
    TWaiter* next = fWaiting.front();
    fWaiting.pop_front();
    next->Granted = true;
    next->Turn.notify_one();
}

int TFairTurns::Waiting()
{
    std::lock_guard lock(fLock);
    return int(fWaiting.size());
}
