/*
 * Runs one TReevaluation on a std::thread while a TReadoutProcessorsHold lives; the hold is
 * created in Start and dropped in Done, both on the thread that owns this object. The worker
 * reports progress and its end through queued invokeMethod calls on this object, so Progress and
 * Done run on the object's thread. Done joins the worker, clears the running flag, releases the
 * hold and emits Finished. Start does nothing while a run is active.
 */
#include "timing/ReevaluationTask.h"

#include "timing/ReadoutProcessorRegistry.h"
#include "timing/Reevaluation.h"

#include <QMetaObject>
#include <QPointer>
#include <exception>

TReevaluationTask::TReevaluationTask(
    int aStage, QList<int> aCompetitorIDs, bool aUpdateTimes, QObject* aParent)
    : QObject(aParent)
    , fStage(aStage)
    , fCompetitorIDs(std::move(aCompetitorIDs))
    , fUpdateTimes(aUpdateTimes)
{
}

TReevaluationTask::~TReevaluationTask()
{
    if (fThread.joinable())
        fThread.join();
}

void TReevaluationTask::Start()
{
    if (fRunning)
        return;
    // Assigning a new thread to a joinable std::thread calls std::terminate, so a finished worker
    // is joined first.
    if (fThread.joinable())
        fThread.join();
    fRunning = true;
    fHold = std::make_unique<TReadoutProcessorsHold>();
    fThread = std::thread([this, stage = fStage, ids = fCompetitorIDs, updateTimes = fUpdateTimes] {
        TReevaluation run;
        run.fStage = stage;
        run.fCompetitorIDs = ids;
        int lastShown = 0;
        run.fProgress = [&](int aPosition, int aCount) {
            // About two hundred steps are enough for a bar; the last one always shows.
            if (aPosition != aCount && aPosition - lastShown < std::max(1, aCount / 200))
                return;
            lastShown = aPosition;
            QMetaObject::invokeMethod(
                this, [this, aPosition, aCount] { emit Progress(aPosition, aCount); }, Qt::QueuedConnection);
        };
        QString error;
        try {
            run.ReevaluateData(updateTimes);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            // An empty message is replaced, so after a failure Finished never carries empty text,
            // which would read as success.
            if (error.isEmpty())
                error = QStringLiteral("Error");
        }
        QMetaObject::invokeMethod(
            this, [this, error] { Done(error); }, Qt::QueuedConnection);
    });
}

void TReevaluationTask::Done(const QString& aError)
{
    if (fThread.joinable())
        fThread.join();
    fRunning = false;
    fHold.reset(); // held cards are worked off from here, after the commit or rollback
    emit Finished(aError);
}
