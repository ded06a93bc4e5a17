#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// Lets at most a given number of threads in at a time, the others in the order they came: under a
// crowd of phones every request waits about as long as the others, and none waits far longer
// (an ordinary semaphore lets late comers overtake). Thread-safe.
class TFairTurns
{
public:
    explicit TFairTurns(int aAtOnce);
    TFairTurns(const TFairTurns&) = delete;
    TFairTurns& operator=(const TFairTurns&) = delete;

    // Waits for the caller's turn.
    void Acquire();
    // Hands the turn to the longest waiting thread, if any.
    void Release();
    // Threads waiting now.
    int Waiting();

private:
    struct TWaiter
    {
        std::condition_variable Turn;
        bool Granted = false;
    };

    std::mutex fLock;
    int fFree;
    std::deque<TWaiter*> fWaiting;
};

// Holds a turn for its scope.
class TFairTurn
{
public:
    explicit TFairTurn(TFairTurns& aTurns)
        : fTurns(aTurns)
    {
        fTurns.Acquire();
    }
    ~TFairTurn() { fTurns.Release(); }
    TFairTurn(const TFairTurn&) = delete;
    TFairTurn& operator=(const TFairTurn&) = delete;

private:
    TFairTurns& fTurns;
};
