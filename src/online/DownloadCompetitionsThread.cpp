/*
 * Fetches the organiser's competition list on a worker, parses it with ParseCompetitions and hands
 * the parsed list to the GUI thread in the final report. As in the other download workers, the
 * client is shared with the cancel hook. Each run ends with exactly one report flagged true.
 */
#include "online/DownloadCompetitionsThread.h"

#include "core/base/Exceptions.h"
#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"

TDownloadCompetitionsThread::TDownloadCompetitionsThread(QObject* aParent)
    : TOnlineWorker(aParent)
{
}

TDownloadCompetitionsThread::~TDownloadCompetitionsThread() = default;

bool TDownloadCompetitionsThread::Start(const TVeskoAccount& aAccount, const TVeskoConnection& aConnection)
{
    auto client = std::make_shared<TVeskoClient>(aConnection);
    auto state = std::make_shared<TRunState>();
    state->CancelTransfer = [client] { client->Cancel(); };
    return StartRun(state, [this, client, aAccount](TRunState& aState) {
        try {
            const QByteArray answer = client->GetCompetitions(aAccount);
            // A cancel noticed after the answer arrived ends the run before anything is parsed.
            // The std::exception branch then picks the cancel text.
            if (aState.Canceled.load())
                throw std::runtime_error("User canceled operation.");
            Report([this] { emit SetImportingTextToLabel(); });
            const QList<TCompetitionParseHelper> competitions = ParseCompetitions(answer);
            // competitions is captured by copy, so the list outlives this run's stack frame until
            // the GUI thread emits it.
            Report([this, competitions] { emit GoToCompetitionSelectionStep(competitions); }, true);
        } catch (const QRVBasicException& e) {
            // Number 6 shows the service's own error. Any other QRVBasicException gets the parsing
            // text.
            const QString text = e.ErrorNumber() == 6
                ? GetApiErrorText(e.Param())
                : Tr(QStringLiteral("STR_ERROR_PARSING_COMPETITIONS"),
                    QStringLiteral("Error occured while parsing competitions."));
            Report([this, text] { emit CancelNextStepFromLogin(text); }, true);
        } catch (const std::exception& e) {
            if (ProgramLogger)
                ProgramLogger->FatalError(QStringLiteral("TDownloadCompetitionsThread.Execute: Exception = ")
                    + QString::fromUtf8(e.what()));
            const QString text = TransferErrorText(aState.Canceled.load());
            Report([this, text] { emit CancelNextStepFromLogin(text); }, true);
        }
    });
}
