#pragma once

#include "online/OnlineWorker.h"
#include "online/VeskoClient.h"

#include <QString>

// The archive dialog's translation scope (its window class).
inline const QString DownloadArchiveScope = QStringLiteral("TDownloadArchiveFromVeskoForm");
// A text of that scope.
QString DownloadArchiveText(const char* aKey, const char* aDefault);

// Downloads the online entry service's competitor archive and replaces the archive database's
// Competitor table with it (ParseArchiveData) on a connection of its own. Signals arrive on the GUI
// thread in this order: SetDownloadingDataTextToLabel, UpdateProgressBar while the answer arrives,
// SetImportingTextToLabel before the first record and after every hundredth, then exactly one of
// GoToFinalStep or CancelFinalStep. The worker never waits on the GUI thread.
class TDownloadArchiveThread : public TOnlineWorker
{
    Q_OBJECT
public:
    explicit TDownloadArchiveThread(QObject* aParent = nullptr);
    ~TDownloadArchiveThread() override;

    // aArchiveName: the archive database, normally ArchiveDatabase->DBName(). False, nothing
    // started, while a download runs.
    bool Start(
        const TVeskoAccount& aAccount, const QString& aArchiveName, const TVeskoConnection& aConnection = {});

signals:
    // The transfer begins.
    void SetDownloadingDataTextToLabel();
    // The transfer's progress, 0 to 100, sent when it changes; only when the server announced the
    // answer's length.
    void UpdateProgressBar(int aPercent);
    // aImported of aTotal records are in the database (aTotal is 0 until the answer is read).
    void SetImportingTextToLabel(int aImported, int aTotal);
    void GoToFinalStep();
    // The text to show: the service's error, "Error occured while importing archive data.",
    // "Error. User canceled operation." or "Error downloading data.".
    void CancelFinalStep(const QString& aErrorText);
};
