/*
 * Builds the service's operation addresses from the connection's address and an account, and sends
 * each of the four requests through one THttpClient. Every operation takes the same steps in the
 * same order. OperationUrl composes the address with the credentials in the query. NotePlainHttp
 * warns when the scheme is plain http. Then fHttp fetches the answer under a size cap chosen for
 * that operation.
 */
#include "online/VeskoClient.h"

#include "core/base/Globals.h"
#include "core/base/biLogger.h"

TVeskoAccount TVeskoAccount::FromSettings()
{
    const auto settings = CurrentSettings();
    return { settings->VeskoEmail, settings->VeskoPassword };
}

TVeskoClient::TVeskoClient(TVeskoConnection aConnection)
    : fConnection(std::move(aConnection))
    , fHttp(fConnection.Http)
{
}

QUrl TVeskoClient::OperationUrl(
    const char* aPath, const TVeskoAccount& aAccount, const QByteArray& aMoreQuery) const
{
    QByteArray address = fConnection.Address.trimmed().toUtf8();
    while (address.endsWith('/'))
        address.chop(1);
    const QByteArray encoded = address + aPath + "?Email=" + QUrl::toPercentEncoding(aAccount.Email)
        + "&Password=" + QUrl::toPercentEncoding(aAccount.Password) + aMoreQuery;
    // StrictMode makes malformed input give an invalid URL instead of a silently repaired one.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void TVeskoClient::NotePlainHttp(const QUrl& aUrl) const
{
    // The comparison ignores case, so "HTTP" also warns while "https" does not; without a logger
    // nothing is written.
    if (aUrl.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && ProgramLogger)
        ProgramLogger->Warning(QStringLiteral("The online entry service is reached over plain http, "
                                              "so e-mail and password travel unencrypted: ")
            + THttpClient::HostAndPath(aUrl));
}

QByteArray TVeskoClient::GetCompetitions(const TVeskoAccount& aAccount)
{
    const QUrl url = OperationUrl("/API/GetCompetitions.aspx", aAccount);
    NotePlainHttp(url);
    return fHttp.Get(url, VeskoSmallAnswerCap);
}

QByteArray TVeskoClient::GetCompetitionData(const TVeskoAccount& aAccount, std::int32_t aCompetitionID)
{
    const QUrl url = OperationUrl(
        "/API/GetCompetitionData.aspx", aAccount, "&CompetitionID=" + QByteArray::number(aCompetitionID));
    NotePlainHttp(url);
    return fHttp.Get(url, VeskoLargeAnswerCap);
}

QByteArray TVeskoClient::UploadReport(const TVeskoAccount& aAccount, const QString& aDocument)
{
    const QUrl url = OperationUrl("/API/UploadReport.aspx", aAccount);
    NotePlainHttp(url);
    return fHttp.Post(url, aDocument.toUtf8(), "text/xml; charset=utf-8", VeskoSmallAnswerCap);
}

QByteArray TVeskoClient::GetArchive(const TVeskoAccount& aAccount)
{
    const QUrl url = OperationUrl("/API/GetArchive.aspx", aAccount);
    NotePlainHttp(url);
    return fHttp.Get(url, VeskoLargeAnswerCap);
}
