/*
 * Downloads one competition's data on a worker and imports it with ParseCompetitionData into the
 * named database, through a TFirebirdManager of the run's own. The client and the run state are
 * shared between the cancel hook and the run's lambda. Progress and label updates go through
 * Report, and the last report of every run, success or failure, is sent with the flag true. On
 * success the GUI thread reloads the program's competition record only when the imported database
 * is the open one. Failures map to the service's error (number 6), the import text (any other
 * QRVBasicException) or a transfer text chosen by the cancel flag.
 */
#include "online/DownloadCompetitionDataThread.h"

#include "core/base/Exceptions.h"
#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/TransferProgress.h"
#include "shell/CompetitionNotifier.h"

namespace {

// On the GUI thread after a committed import: the program-wide record and the windows read anew.
void ReloadImportedCompetition(const QString& aDatabaseName)
{
    // Only an import into the open competition's database triggers a reload. An import into any
    // other database leaves the program's record and windows alone.
    if (!CompetitionDatabase || CompetitionDatabase->DBName() != aDatabaseName)
        return;
    try {
        // A reload failure is only logged, because the import is already committed. The
        // notification and GoToFinalStep still follow.
        TCompetitionData::ReloadCompetitionData();
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("Reloading the competition after the import: ") + QString::fromUtf8(e.what()));
    }
    NotifyCompetitionChanged();
}

} // namespace

TDownloadCompetitionDataThread::TDownloadCompetitionDataThread(QObject* aParent)
    : TOnlineWorker(aParent)
{
}

TDownloadCompetitionDataThread::~TDownloadCompetitionDataThread() = default;

bool TDownloadCompetitionDataThread::Start(const TVeskoAccount& aAccount, std::int32_t aCompetitionID,
    const TImportOptions& aOptions, const QString& aDatabaseName, const TVeskoConnection& aConnection)
{
    auto client = std::make_shared<TVeskoClient>(aConnection);
    auto state = std::make_shared<TRunState>();
    // Cancelling the run state aborts the transfer of the client shared with the run body.
    state->CancelTransfer = [client] { client->Cancel(); };
    return StartRun(
        state, [this, client, aAccount, aCompetitionID, aOptions, aDatabaseName](TRunState& aState) {
            try {
                client->SetProgress(PercentProgress([this](int aPercent) {
                    Report([this, aPercent] { emit UpdateProgressBar(aPercent); });
                }));
                const QByteArray answer = client->GetCompetitionData(aAccount, aCompetitionID);
                // A cancel during the transfer stops the run before the database is opened. Its
                // runtime_error reaches the std::exception branch, which picks the cancel text.
                if (aState.Canceled.load())
                    throw std::runtime_error("User canceled operation.");
                Report([this] { emit SetImportingTextToLabel(); });
                // The connection belongs to this run, so the import does not go through the shared
                // competition connection.
                const TFirebirdManager database(aDatabaseName);
                ParseCompetitionData(answer, database, aOptions, &aState.Canceled);
                Report(
                    [this, aDatabaseName] {
                        // The reload runs inside the same reported call, before GoToFinalStep is
                        // emitted.
                        ReloadImportedCompetition(aDatabaseName);
                        emit GoToFinalStep();
                    },
                    true);
            } catch (const QRVBasicException& e) {
                // ParseCompetitionData raises 6 with the service's error number as parameter.
                // Every other import failure, a cancel during the import included, raises 4 and so
                // gets the import text.
                const QString text = e.ErrorNumber() == 6
                    ? GetApiErrorText(e.Param())
                    : Tr(QStringLiteral("STR_ERROR_IMPORTING_COMPETITION_DATA"),
                        QStringLiteral("Error occured while importing competition data."));
                Report([this, text] { emit CancelNextStepFromSelectCompetition(text); }, true);
            } catch (const std::exception& e) {
                if (ProgramLogger)
                    ProgramLogger->FatalError(
                        QStringLiteral("TDownloadCompetitionDataThread.Execute: Exception = ")
                        + QString::fromUtf8(e.what()));
                // This depends only on whether a cancel was requested: a cancel gives the cancel
                // text, anything else the download text.
                const QString text = TransferErrorText(aState.Canceled.load());
                Report([this, text] { emit CancelNextStepFromSelectCompetition(text); }, true);
            }
        });
}
