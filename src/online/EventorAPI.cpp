/*
 * Reads Eventor XML answers into a TEventorDownload and runs the two-request download on a
 * TOnlineWorker. Both parsers load the answer with LoadVeskoAnswer and read fields through the
 * Required helpers. Any exception is logged under the parser's own name and rethrown, so Start's
 * run only turns failures into Finished(false). The organisation is requested first because the
 * events query needs its ID. Results go back through Report, which sets fDownload before Finished
 * is emitted.
 */
#include "online/EventorAPI.h"

#include "core/base/biLogger.h"
#include "online/VeskoAnswers.h"

#include <stdexcept>

namespace {

QDate EventorDate(const pugi::xml_node& aParent, const char* aName)
{
    const QString text = RequiredText(aParent, aName);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Both the parse and an exact length of 10 must hold, so only the full "yyyy-MM-dd" form
    // passes; the message quotes at most 40 characters of the text.
    if (!date.isValid() || text.size() != 10)
        throw EVeskoFormat(
            QStringLiteral("\"%1\" is not a date: \"%2\"").arg(QLatin1String(aName), text.left(40)));
    return date;
}

QTime EventorClock(const pugi::xml_node& aParent, const char* aName)
{
    const QString text = RequiredText(aParent, aName);
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    // As for dates, the text must parse as "hh:mm:ss" and be exactly 8 characters long.
    if (!time.isValid() || text.size() != 8)
        throw EVeskoFormat(
            QStringLiteral("\"%1\" is not a time: \"%2\"").arg(QLatin1String(aName), text.left(40)));
    return time;
}

void LogParseFailure(const char* aWhere, const std::exception& aError)
{
    // Without a logger nothing is written, but the callers still rethrow.
    if (ProgramLogger)
        ProgramLogger->Error(QStringLiteral("EventorIntegration.%1 :").arg(QLatin1String(aWhere))
            + QString::fromUtf8(aError.what()));
}

QUrl EventorUrl(const QString& aHost, const QString& aPathAndQuery)
{
    QString host = aHost.trimmed();
    if (host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        host = host.mid(8);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return QUrl(QStringLiteral("https://") + host + aPathAndQuery, QUrl::StrictMode);
}

} // namespace

TEventorEventForm EventFormFromString(const QString& aText)
{
    if (aText == QLatin1String("IndSingleDay"))
        return TEventorEventForm::eeIndSingleDay;
    if (aText == QLatin1String("IndMultiDay"))
        return TEventorEventForm::eeIndMultiDay;
    throw std::runtime_error("Not supported event form.");
}

TEventorEvent ParseEventorEvent(const pugi::xml_node& aEvent)
{
    TEventorEvent event;
    // The form is checked before any other field, so a missing or unknown form raises before
    // EventId is read.
    const pugi::xml_attribute form = aEvent.attribute("eventForm");
    if (!form)
        throw EVeskoFormat(QStringLiteral("Attribute \"eventForm\" is missing"));
    event.EventForm = EventFormFromString(QString::fromUtf8(form.value()));
    event.ID = RequiredInteger(aEvent, "EventId");
    event.Name = RequiredText(aEvent, "Name");
    const pugi::xml_node start = RequiredChild(aEvent, "StartDate");
    event.StartDate = EventorDate(start, "Date");
    event.StartClock = EventorClock(start, "Clock");
    const pugi::xml_node finish = RequiredChild(aEvent, "FinishDate");
    event.FinishDate = EventorDate(finish, "Date");
    event.FinishClock = EventorClock(finish, "Clock");
    return event;
}

void ParseEventorOrganizationByApiKey(const QByteArray& aAnswer, TEventorDownload& aDownload)
{
    try {
        pugi::xml_document document;
        // When the answer does not load, aDownload is left as it was.
        if (!LoadVeskoAnswer(aAnswer, document))
            return;
        const pugi::xml_node root = document.document_element();
        aDownload.Organization.ID = RequiredInteger(root, "OrganisationId");
        // Absent Name or ShortName keeps whatever the field held before.
        if (const pugi::xml_node name = root.child("Name"))
            aDownload.Organization.Name = VeskoText(name);
        if (const pugi::xml_node shortName = root.child("ShortName"))
            aDownload.Organization.ShortName = VeskoText(shortName);
    } catch (const std::exception& e) {
        LogParseFailure("ParseEventorOrganizationByApiKey", e);
        // Rethrown so that Start's run ends with Finished(false) without logging it again.
        throw;
    }
}

void ParseEventorOrganizationEvents(const QByteArray& aAnswer, TEventorDownload& aDownload)
{
    try {
        pugi::xml_document document;
        if (!LoadVeskoAnswer(aAnswer, document))
            return;
        // Events are appended, so a failure part way leaves the earlier events in aDownload, and
        // Start passes that partial list to finish.
        for (const pugi::xml_node event : document.document_element().children("Event"))
            aDownload.ListOfEvents.push_back(ParseEventorEvent(event));
    } catch (const std::exception& e) {
        LogParseFailure("ParseEventorOrganizationEvents", e);
        throw;
    }
}

TDownloadEventorOrganizationById::TDownloadEventorOrganizationById(QObject* aParent)
    : TOnlineWorker(aParent)
{
}

TDownloadEventorOrganizationById::~TDownloadEventorOrganizationById() = default;

bool TDownloadEventorOrganizationById::Start(const TEventorConnection& aConnection)
{
    // The client is shared so that CancelTransfer can abort a request while the run is using it.
    auto client = std::make_shared<THttpClient>(aConnection.Http);
    auto state = std::make_shared<TRunState>();
    state->CancelTransfer = [client] { client->Cancel(); };
    // aConnection is copied into the run, which outlives this call.
    return StartRun(state, [this, client, aConnection](TRunState&) {
        TEventorDownload download;
        // The download is copied into the reported closure, so fDownload changes only where the
        // report runs.
        const auto finish = [this](bool aSuccess, const TEventorDownload& aDownload) {
            Report(
                [this, aSuccess, aDownload] {
                    fDownload = aDownload;
                    emit Finished(aSuccess);
                },
                true);
        };
        // Without a key or a host the run reports failure with an empty download.
        if (aConnection.ApiKey.isEmpty() || aConnection.Host.isEmpty()) {
            finish(false, download);
            return;
        }
        const auto get = [&](const QString& aPathAndQuery) {
            THttpRequest request;
            request.Url = EventorUrl(aConnection.Host, aPathAndQuery);
            request.Headers.append({ "ApiKey", aConnection.ApiKey.toUtf8() });
            // Each answer is capped at 16 MiB.
            request.MaxBytes = 16 * 1024 * 1024;
            return client->Execute(request);
        };
        try {
            ParseEventorOrganizationByApiKey(get(QStringLiteral("/api/organisation/apiKey")), download);
            // This run has not yet set fDownload, so FillGrid cannot rely on Download() for the
            // new organisation.
            Report([this] { emit FillGrid(); });
            ParseEventorOrganizationEvents(
                get(QStringLiteral("/api/events?organisationIds=%1").arg(download.Organization.ID)),
                download);
            finish(true, download);
        } catch (const EHttpError& e) {
            if (ProgramLogger)
                ProgramLogger->Error(QStringLiteral("Eventor download: ") + e.Message());
            finish(false, download);
        } catch (const std::exception&) {
            finish(false, download); // the parsers logged it
        }
    });
}
