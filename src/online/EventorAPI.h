#pragma once

#include "online/OnlineSettings.h"
#include "online/OnlineWorker.h"
#include "shell/HttpClient.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

// A first client of the Eventor service: the organisation the program's application key belongs
// to, and that organisation's events, read into memory. Nothing is shown or stored yet.

struct TEventorOrganization
{
    std::int32_t ID = 0;
    QString Name;
    QString ShortName;
};

enum class TEventorEventForm { eeIndSingleDay, eeIndMultiDay };

struct TEventorEvent
{
    std::int32_t ID = 0;
    QString Name;
    TEventorEventForm EventForm = TEventorEventForm::eeIndSingleDay;
    QDate StartDate;
    QTime StartClock;
    QDate FinishDate;
    QTime FinishClock;
};

struct TEventorDownload
{
    TEventorOrganization Organization;
    std::vector<TEventorEvent> ListOfEvents;
};

// "IndSingleDay" or "IndMultiDay"; any other text raises std::runtime_error "Not supported event form.".
TEventorEventForm EventFormFromString(const QString& aText);
// One `Event` element: the attribute `eventForm`, `EventId`, `Name`, `StartDate` and `FinishDate`
// (each with `Date` "YYYY-MM-DD" and `Clock` "hh:nn:ss"), all required. Raises on what is missing or
// does not convert.
TEventorEvent ParseEventorEvent(const pugi::xml_node& aEvent);
// No document: nothing read. `OrganisationId` is required, `Name` and `ShortName` optional. A failure
// is logged at the error level ("EventorIntegration.ParseEventorOrganizationByApiKey :" and the
// cause) and passes on.
void ParseEventorOrganizationByApiKey(const QByteArray& aAnswer, TEventorDownload& aDownload);
// No document: nothing read. Appends each `Event` child of the document element in order. A failure
// is logged ("EventorIntegration.ParseEventorOrganizationEvents :" and the cause) and passes on.
void ParseEventorOrganizationEvents(const QByteArray& aAnswer, TEventorDownload& aDownload);

// Where the service is reached.
struct TEventorConnection
{
    QString Host = EventorHost();
    QString ApiKey = EventorApiKey();
    THttpOptions Http;
};

// Downloads the key's organisation ("/api/organisation/apiKey") and then its events
// ("/api/events?organisationIds=" ID) with the key in the `ApiKey` header of each request and
// nowhere else. One download at a time. Without a key or a host the run ends at once. Any failure
// ends the run without a word to the user (the parsers log theirs).
class TDownloadEventorOrganizationById : public TOnlineWorker
{
    Q_OBJECT
public:
    explicit TDownloadEventorOrganizationById(QObject* aParent = nullptr);
    ~TDownloadEventorOrganizationById() override;

    // False, nothing started, while a download runs.
    bool Start(const TEventorConnection& aConnection = {});
    // What the last finished run read (GUI thread).
    const TEventorDownload& Download() const { return fDownload; }

signals:
    // Between the two requests: the organisation is known.
    void FillGrid();
    // The end of every run.
    void Finished(bool aSuccess);

private:
    TEventorDownload fDownload;
};
