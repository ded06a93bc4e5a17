#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <thread>

class TReadoutProcessorsHold;

// A re-evaluation of a stage on a worker thread with a connection of its own. While it runs the
// readout processors are held, so no card is written to a competitor row the run may overwrite from
// its older snapshot (or that would make its commit fail): cards read meanwhile are stored and
// acknowledged at once and processed after the commit or rollback. Progress and the end come to
// the thread that started it as queued calls. Made and started on the GUI thread.
class TReevaluationTask : public QObject
{
    Q_OBJECT
public:
    TReevaluationTask(int aStage, QList<int> aCompetitorIDs, bool aUpdateTimes, QObject* aParent = nullptr);
    // Waits for a run that still lasts.
    ~TReevaluationTask() override;

    void Start();
    bool IsRunning() const { return fRunning; }

signals:
    void Progress(int aPosition, int aCount);
    // aError is empty after the commit, else the failure's message (everything was rolled back).
    void Finished(const QString& aError);

private:
    void Done(const QString& aError);

    int fStage;
    QList<int> fCompetitorIDs;
    bool fUpdateTimes;
    bool fRunning = false;
    std::unique_ptr<TReadoutProcessorsHold> fHold;
    std::thread fThread;
};
