#pragma once

// Loads and lays out on a thread of its own, so the window stays usable while a large competition
// is read and paginated. The job gets its own copies of what it reads and its own connection
// (pooled query); the result, or the error text, is handed to the window with a queued call on the
// window's thread, and a result the window no longer waits for (a newer job was started) is dropped.
// The destructor cancels and waits, so a window can always close: the job stops at its next page or
// label, or when its database read ends.

#include "output/pages/PageDocument.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

template <class TResult> class TLayoutWorker
{
public:
    using TJob = std::function<TResult(const TLayoutProgress& aProgress)>;
    struct TCallbacks
    {
        std::function<void(TResult& aResult)> Done;
        std::function<void(const QString& aError)> Failed;
        std::function<void(int aPage)> PageStarted;
    };

    // Results are delivered on aReceiver's thread while aReceiver lives.
    explicit TLayoutWorker(QObject& aReceiver)
        : fReceiver(&aReceiver)
        , fState(std::make_shared<TState>())
    {
    }
    ~TLayoutWorker()
    {
        Cancel();
        for (TRun& run : fRuns)
            if (run.Thread.joinable())
                run.Thread.join();
    }
    TLayoutWorker(const TLayoutWorker&) = delete;
    TLayoutWorker& operator=(const TLayoutWorker&) = delete;

    // Starts aJob; a job still running is cancelled and its result will not be delivered.
    void Start(TJob aJob, TCallbacks aCallbacks)
    {
        Cancel();
        JoinFinished();
        const int generation = ++fState->Generation;
        fState->Running = true;
        auto cancel = std::make_shared<std::atomic_bool>(false);
        auto callbacks = std::make_shared<TCallbacks>(std::move(aCallbacks));
        QPointer<QObject> receiver = fReceiver;
        std::shared_ptr<TState> state = fState;
        // Runs on the receiver's thread, only while this job is the current one.
        auto deliver = [receiver, state, generation](std::function<void()> aCall) {
            if (!receiver)
                return;
            QMetaObject::invokeMethod(
                receiver.data(),
                [state, generation, call = std::move(aCall)] {
                    if (state->Generation == generation)
                        call();
                },
                Qt::QueuedConnection);
        };
        TRun run;
        run.Cancel = cancel;
        run.Finished = std::make_shared<std::atomic_bool>(false);
        run.Thread = std::thread(
            [job = std::move(aJob), callbacks, cancel, deliver, state, generation, finished = run.Finished] {
                TLayoutProgress progress;
                progress.Cancel = cancel.get();
                progress.PageStarted = [callbacks, deliver](int aPage) {
                    if (callbacks->PageStarted)
                        deliver([callbacks, aPage] { callbacks->PageStarted(aPage); });
                };
                try {
                    auto result = std::make_shared<TResult>(job(progress));
                    deliver([state, callbacks, result] {
                        state->Running = false;
                        if (callbacks->Done)
                            callbacks->Done(*result);
                    });
                } catch (const ELayoutCancelled&) {
                } catch (const std::exception& e) {
                    const QString error = QString::fromUtf8(e.what());
                    deliver([state, callbacks, error] {
                        state->Running = false;
                        if (callbacks->Failed)
                            callbacks->Failed(error);
                    });
                } catch (...) {
                    deliver([state, callbacks] {
                        state->Running = false;
                        if (callbacks->Failed)
                            callbacks->Failed(QStringLiteral("Unknown error"));
                    });
                }
                finished->store(true);
            });
        fRuns.push_back(std::move(run));
    }

    // Whether the current job has not yet handed over its result.
    bool Running() const { return fState->Running; }

    void Cancel()
    {
        for (TRun& run : fRuns)
            run.Cancel->store(true);
        ++fState->Generation;
        fState->Running = false;
    }

private:
    struct TState
    {
        int Generation = 0; // touched on the receiver's thread only
        bool Running = false;
    };
    struct TRun
    {
        std::thread Thread;
        std::shared_ptr<std::atomic_bool> Cancel;
        std::shared_ptr<std::atomic_bool> Finished;
    };

    void JoinFinished()
    {
        for (auto it = fRuns.begin(); it != fRuns.end();) {
            if (it->Finished->load()) {
                it->Thread.join();
                it = fRuns.erase(it);
            } else {
                ++it;
            }
        }
    }

    QPointer<QObject> fReceiver;
    std::shared_ptr<TState> fState;
    std::vector<TRun> fRuns;
};
