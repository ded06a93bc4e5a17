#pragma once

#include <QString>
#include <functional>

// Runs a long job (a backup, a restore) on a worker thread while the calling GUI thread keeps
// serving its events: the station, timers and repaints go on. The job reports progress lines; they
// arrive on the calling thread, in order. One job at a time: Run returns when the job has ended and
// rethrows its exception there.
//
// This base shows nothing; the shell's progress dialog derives from it and shows the lines in a
// modal window, so that no other command starts meanwhile.
class TTaskRunner
{
public:
    using TLineHandler = std::function<void(const QString& aLine)>;
    // Runs on the worker thread; aReport may be called from there at any time.
    using TTask = std::function<void(const TLineHandler& aReport)>;

    virtual ~TTaskRunner() = default;

    void Run(const QString& aCaption, const TTask& aTask);

protected:
    // Called on the calling thread: before the job starts, for each line, and after it ended.
    virtual void Started(const QString& aCaption);
    virtual void ShowLine(const QString& aLine);
    virtual void Finished();
};
