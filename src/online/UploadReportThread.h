#pragma once

#include "core/model/CompetitionTypes.h"
#include "online/OnlineWorker.h"
#include "online/VeskoClient.h"

#include <QString>
#include <cstdint>

// What one upload sends, filled by the wizard on the GUI thread before the worker starts: the worker
// reads no window and no program-wide competition record.
struct TUploadOptions
{
    TVeskoAccount Account;
    std::int32_t CompetitionID = 0; // the service's ID of the chosen competition
    bool UploadVacants = false; // "Upload vacants" of the start-times page, for both uploads
    int LastStage = 1; // start times: the competition's number of stages; results: the stage spin
    bool UploadSplitTimes = false; // results only
    QString DatabaseName; // the competition database, normally CompetitionDatabase->DBName()
};

// The common body of the two uploads: a snapshot of the competition read on a connection of the
// worker's own, its report document (TCompetition::GetXML) posted to the service as UTF-8. Signals
// arrive on the GUI thread; a run ends with exactly one of GoToFinalStep or
// CancelNextStepFromSelectCompetition.
//
// The service's success answer is not an XML document (an empty body, for instance). An `error`
// element fails with the service's own message; any other XML document, a transfer that fails,
// is cut off or times out, and a snapshot that cannot be read fail with the upload's generic text
// ("Error uploading start times." / "Error uploading results."); a cancel before or during the POST
// fails with "Error. User canceled operation.".
class TUploadReportThread : public TOnlineWorker
{
    Q_OBJECT
public:
    ~TUploadReportThread() override;

    // False, nothing started, while an upload runs.
    bool Start(const TUploadOptions& aOptions, const TVeskoConnection& aConnection = {});

signals:
    void GoToFinalStep();
    // The text to show (plain text: the service's message may hold markup).
    void CancelNextStepFromSelectCompetition(const QString& aErrorText);

protected:
    struct TKind
    {
        TXmlType XmlType;
        const char* ClassName; // as the log lines name the worker
        const char* ErrorKey; // the generic failure text
        const char* ErrorText;
    };
    TUploadReportThread(const TKind& aKind, QObject* aParent);

private:
    TKind fKind;
};

// Loads the upload's snapshot and returns its document: the competitors with vacant entries, classes,
// clubs and countries, with courses for start times and with evaluated punches for results.
// Safe on any thread: it reads through a connection of its own.
QString BuildUploadDocument(TXmlType aXmlType, const TUploadOptions& aOptions);
