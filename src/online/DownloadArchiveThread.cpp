/*
 * Runs the archive download on a worker. A TVeskoClient fetches the answer, ParseArchiveData
 * writes it into the archive database through a TFirebirdManager opened for this run, and each
 * signal goes through Report. The client and the run state are shared pointers held by both the
 * cancel hook and the run's lambda, so either can use the client while the other runs. Every
 * exception ends the run with one CancelFinalStep text, chosen by the QRVBasicException number or
 * by the cancel flag.
 */
#include "online/DownloadArchiveThread.h"

#include "core/base/Exceptions.h"
#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/ArchiveDataImport.h"
#include "online/TransferProgress.h"

#include <stdexcept>

QString DownloadArchiveText(const char* aKey, const char* aDefault)
{
    // Both strings are converted before TrIn: the key as Latin-1 and the default text as UTF-8.
    return TrIn(DownloadArchiveScope, QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

TDownloadArchiveThread::TDownloadArchiveThread(QObject* aParent)
    : TOnlineWorker(aParent)
{
}

TDownloadArchiveThread::~TDownloadArchiveThread() = default;

bool TDownloadArchiveThread::Start(
    const TVeskoAccount& aAccount, const QString& aArchiveName, const TVeskoConnection& aConnection)
{
    auto client = std::make_shared<TVeskoClient>(aConnection);
    auto state = std::make_shared<TRunState>();
    // The cancel hook holds its own copy of the client pointer, so cancelling the run state can
    // abort the transfer the run body started.
    state->CancelTransfer = [client] { client->Cancel(); };
    return StartRun(state, [this, client, aAccount, aArchiveName](TRunState& aState) {
        const auto fail
            = [this](const QString& aText) { Report([this, aText] { emit CancelFinalStep(aText); }, true); };
        try {
            Report([this] { emit SetDownloadingDataTextToLabel(); });
            client->SetProgress(PercentProgress(
                [this](int aPercent) { Report([this, aPercent] { emit UpdateProgressBar(aPercent); }); }));
            const QByteArray answer = client->GetArchive(aAccount);
            // A cancel noticed after the answer arrived stops the run before the archive database
            // is opened. This runtime_error reaches the std::exception branch, which then picks
            // the cancel text.
            if (aState.Canceled.load())
                throw std::runtime_error("User canceled operation.");
            const TFirebirdManager archive(aArchiveName);
            ParseArchiveData(answer, archive, &aState.Canceled, [this](int aImported, int aTotal) {
                Report([this, aImported, aTotal] { emit SetImportingTextToLabel(aImported, aTotal); });
            });
            Report([this] { emit GoToFinalStep(); }, true);
        } catch (const QRVBasicException& e) {
            // Number 6 carries the service's error as its parameter, and 4 marks an import
            // failure. Any other number falls back to the download text.
            if (e.ErrorNumber() == 6)
                fail(GetApiErrorText(e.Param()));
            else if (e.ErrorNumber() == 4)
                fail(DownloadArchiveText(
                    "STR_ERROR_IMPORTING_ARCHIVE_DATA", "Error occured while importing archive data."));
            else
                fail(DownloadArchiveText("STR_ERROR_DOWNLOADING_DATA", "Error downloading data."));
        } catch (const std::exception& e) {
            if (ProgramLogger)
                ProgramLogger->FatalError(QStringLiteral("TDownloadArchiveThread.Execute: Exception = ")
                    + QString::fromUtf8(e.what()));
            // A std::exception raised after a cancel gets the cancel text; otherwise it gets the
            // generic download text.
            fail(aState.Canceled.load()
                    ? DownloadArchiveText("STR_USER_CANCELED_OPERATION", "Error. User canceled operation.")
                    : DownloadArchiveText("STR_ERROR_DOWNLOADING_DATA", "Error downloading data."));
        }
    });
}
