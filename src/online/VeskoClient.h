#pragma once

#include "online/OnlineSettings.h"
#include "shell/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>

// The online entry service's HTTP API: four operations under "/API/" of one service address.
// E-mail and password travel in the query string, percent-encoded (so "&", "#", "+" and blanks
// survive); the address with its query is never logged, shown or put in a message.

// The organiser's account; the password comes from the settings snapshot (kept in the desktop
// secret store), never from the settings file.
struct TVeskoAccount
{
    QString Email;
    QString Password;

    // VeskoEmail and VeskoPassword of CurrentSettings().
    static TVeskoAccount FromSettings();
};

// Where and how the service is reached.
struct TVeskoConnection
{
    QString Address = VeskoServiceAddress();
    THttpOptions Http;
};

// Caps on the answers: the list and the upload answer are small, the data and the archive large.
constexpr std::int64_t VeskoSmallAnswerCap = 4 * 1024 * 1024;
constexpr std::int64_t VeskoLargeAnswerCap = 64 * 1024 * 1024;

// One client per worker; a call blocks until the answer is there. Raises EHttpError (kind, host and
// path only). An address with "http:" still works and leaves a warning in the log, once per call.
class TVeskoClient
{
public:
    explicit TVeskoClient(TVeskoConnection aConnection = {});

    // GET "/API/GetCompetitions.aspx?Email=…&Password=…".
    QByteArray GetCompetitions(const TVeskoAccount& aAccount);
    // GET "/API/GetCompetitionData.aspx?Email=…&Password=…&CompetitionID=n".
    QByteArray GetCompetitionData(const TVeskoAccount& aAccount, std::int32_t aCompetitionID);
    // POST "/API/UploadReport.aspx?Email=…&Password=…": the document as UTF-8 without a byte-order
    // mark, "text/xml; charset=utf-8".
    QByteArray UploadReport(const TVeskoAccount& aAccount, const QString& aDocument);
    // GET "/API/GetArchive.aspx?Email=…&Password=…".
    QByteArray GetArchive(const TVeskoAccount& aAccount);

    // Progress of the answer's transfer (see THttpClient::TProgress); set before a call.
    void SetProgress(THttpClient::TProgress aProgress) { fHttp.SetProgress(std::move(aProgress)); }
    // Any thread; see THttpClient::Cancel.
    void Cancel() { fHttp.Cancel(); }
    bool Cancelled() const { return fHttp.Cancelled(); }

    // The address of an operation: aPath under the service address, then "?Email=…&Password=…" and
    // aMoreQuery (already encoded, starting with "&"), values percent-encoded as UTF-8.
    QUrl OperationUrl(
        const char* aPath, const TVeskoAccount& aAccount, const QByteArray& aMoreQuery = {}) const;

private:
    void NotePlainHttp(const QUrl& aUrl) const;

    TVeskoConnection fConnection;
    THttpClient fHttp;
};
