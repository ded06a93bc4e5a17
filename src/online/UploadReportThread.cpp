/*
 * Runs one report upload on a worker. It builds the document from a fresh database snapshot, posts
 * it through the service client and maps the answer to one of the two wizard signals.
 * BuildUploadDocument does the reading, and Start ties the cancel hook to the client and hands
 * StartRun the body. The body emits the signals through Report. The derived classes only supply
 * the TKind that picks the document type, the log name and the failure texts.
 */
#include "online/UploadReportThread.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "online/VeskoAnswers.h"
#include "online/VeskoWizardFlow.h"

#include <QUrl>
#include <pugixml.hpp>
#include <stdexcept>

namespace {

QString CanceledText()
{
    return TrIn(VeskoWizardScope, QStringLiteral("STR_USER_CANCELED_OPERATION"),
        QStringLiteral("Error. User canceled operation."));
}

// The service's own text, shown and logged as it stands, except for the account's password should
// the service quote the request.
QString WithoutPassword(QString aText, const QString& aPassword)
{
    if (aPassword.isEmpty())
        return aText;
    const QString mask = QStringLiteral("***");
    // Both the plain and the percent-encoded password are masked, since a quoted request may carry
    // either form.
    return aText.replace(aPassword, mask)
        .replace(QString::fromUtf8(QUrl::toPercentEncoding(aPassword)), mask);
}

} // namespace

QString BuildUploadDocument(TXmlType aXmlType, const TUploadOptions& aOptions)
{
    // The manager and the query are local, so the connection and its read-only transaction end
    // when the function returns, after GetXML has built the text.
    TFirebirdManager database(aOptions.DatabaseName);
    // Read-only; freeing the query rolls its transaction back.
    const auto query
        = TIBCQueryWithTransaction::CreateWithTransaction(false, aOptions.DatabaseName, database);
    TCompetition snapshot;
    const bool results = aXmlType == xtResults;
    // Vacant entries are always read; the document leaves them out unless asked. Loading the
    // punches brings the courses along.
    snapshot.Load(database, query->OwnConnection(), true, true, true, true, !results, true, false, false,
        false, results);
    // Split times go only into results documents; for start times the flag is always false.
    return snapshot.GetXML(aOptions.CompetitionID, aOptions.UploadVacants, aXmlType, aOptions.LastStage,
        results && aOptions.UploadSplitTimes);
}

TUploadReportThread::TUploadReportThread(const TKind& aKind, QObject* aParent)
    : TOnlineWorker(aParent)
    , fKind(aKind)
{
}

TUploadReportThread::~TUploadReportThread() = default;

bool TUploadReportThread::Start(const TUploadOptions& aOptions, const TVeskoConnection& aConnection)
{
    auto client = std::make_shared<TVeskoClient>(aConnection);
    auto state = std::make_shared<TRunState>();
    // The cancel hook and the body share the client, so a cancel from another thread can cut the
    // POST off while the body still holds the client.
    state->CancelTransfer = [client] { client->Cancel(); };
    // aOptions and the kind are captured by value, so the run keeps its own copies after Start
    // returns.
    return StartRun(state, [this, client, aOptions, kind = fKind](TRunState& aState) {
        const QString who = QString::fromLatin1(kind.ClassName) + QStringLiteral(".Execute");
        const auto fail = [this](const QString& aText) {
            Report([this, aText] { emit CancelNextStepFromSelectCompetition(aText); }, true);
        };
        try {
            const QString document = BuildUploadDocument(kind.XmlType, aOptions);
            // Cancel is checked here, between building and posting. A cancel during the POST
            // surfaces as a transfer failure, and the handler below then picks the cancel text
            // because Canceled is set.
            if (aState.Canceled.load())
                throw std::runtime_error(CanceledText().toStdString());
            const QByteArray answer = client->UploadReport(aOptions.Account, document);

            pugi::xml_document parsed;
            // LoadVeskoAnswer is false for an empty body and for one that does not parse, so a
            // garbled body also ends as success here.
            if (!LoadVeskoAnswer(answer, parsed)) {
                // The service's success answer: no XML document (an empty body, for instance).
                Report([this] { emit GoToFinalStep(); }, true);
                return;
            }
            const pugi::xml_node root = parsed.document_element();
            if (const std::optional<TVeskoError> error = FindVeskoError(root)) {
                const QString message = WithoutPassword(error->Message, aOptions.Account.Password);
                if (ProgramLogger)
                    ProgramLogger->Info(who + QStringLiteral(": Error returned from Vesko API...error code=")
                        + QString::number(error->Number) + QStringLiteral(", message=") + message);
                fail(message);
                return;
            }
            // Neither success nor a reported error: the upload did not go through as far as we know.
            throw std::runtime_error(
                QStringLiteral("The answer is an XML document without an \"error\" element: <%1>")
                    .arg(QString::fromUtf8(root.name()).left(60))
                    .toStdString());
        } catch (const std::exception& e) {
            // Every failure ends here: the snapshot, the POST, an error element without number or
            // message, and the unknown answer above. Each is logged at the FATAL level under the
            // worker's class name.
            if (ProgramLogger)
                ProgramLogger->FatalError(
                    who + QStringLiteral(": Exception = ") + QString::fromUtf8(e.what()));
            fail(aState.Canceled.load() ? CanceledText()
                                        : TrIn(VeskoWizardScope, QString::fromLatin1(kind.ErrorKey),
                                            QString::fromLatin1(kind.ErrorText)));
        }
    });
}
