#pragma once

#include "online/CompetitionDataImport.h"
#include "online/OnlineWorker.h"
#include "online/VeskoClient.h"

#include <QString>
#include <cstdint>

// Downloads one competition's data and imports it into a competition database (Start's aDatabaseName,
// normally CompetitionDatabase->DBName()) on a connection of its own. Signals arrive on the GUI
// thread; a run ends with exactly one of GoToFinalStep or CancelNextStepFromSelectCompetition.
//
// After a successful import into the open competition the worker reloads CompetitionData and
// announces CompetitionChanged on the GUI thread before GoToFinalStep.
class TDownloadCompetitionDataThread : public TOnlineWorker
{
    Q_OBJECT
public:
    explicit TDownloadCompetitionDataThread(QObject* aParent = nullptr);
    ~TDownloadCompetitionDataThread() override;

    // False, nothing started, while a run is going on.
    bool Start(const TVeskoAccount& aAccount, std::int32_t aCompetitionID, const TImportOptions& aOptions,
        const QString& aDatabaseName, const TVeskoConnection& aConnection = {});

signals:
    // The answer arrived and is being imported ("Importing data into database...").
    void SetImportingTextToLabel();
    // The transfer's progress, 0 to 100, sent when it changes; only when the server announced the
    // answer's length.
    void UpdateProgressBar(int aPercent);
    void GoToFinalStep();
    // The text to show: the service's error, "Error occured while importing competition data.",
    // "Error. User canceled operation." (a cancel during the transfer) or "Error downloading data.".
    void CancelNextStepFromSelectCompetition(const QString& aErrorText);
};
