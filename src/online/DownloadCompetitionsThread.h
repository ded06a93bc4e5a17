#pragma once

#include "online/OnlineWorker.h"
#include "online/ParseCompetitions.h"
#include "online/VeskoClient.h"

#include <QList>
#include <QString>

// Downloads the organiser's list of competitions. Signals arrive on the GUI thread; a run ends with
// exactly one of GoToCompetitionSelectionStep or CancelNextStepFromLogin.
class TDownloadCompetitionsThread : public TOnlineWorker
{
    Q_OBJECT
public:
    explicit TDownloadCompetitionsThread(QObject* aParent = nullptr);
    ~TDownloadCompetitionsThread() override;

    // False, nothing started, while a download runs.
    bool Start(const TVeskoAccount& aAccount, const TVeskoConnection& aConnection = {});

signals:
    // The answer arrived and is being read.
    void SetImportingTextToLabel();
    // The competitions of the answer, in its order.
    void GoToCompetitionSelectionStep(const QList<TCompetitionParseHelper>& aCompetitions);
    // The text to show: the service's error, "Error occured while parsing competitions.",
    // "Error. User canceled operation." or "Error downloading data.".
    void CancelNextStepFromLogin(const QString& aErrorText);
};
