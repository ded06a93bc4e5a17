// The Eventor client: its parsers on fixtures and its download over TLS from the service double.
#include "online/EventorAPI.h"
#include "support/LogCapture.h"
#include "support/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray OrganisationAnswer = "<Organisation><OrganisationId>123</OrganisationId><Name>OK "
                                      "Linné</Name><ShortName>OKL</ShortName></Organisation>";

const QByteArray EventsAnswer = R"(<EventList>
  <Event eventForm="IndSingleDay"><EventId>501</EventId><Name>Sprint</Name>
    <StartDate><Date>2025-06-14</Date><Clock>10:00:00</Clock></StartDate>
    <FinishDate><Date>2025-06-14</Date><Clock>14:30:00</Clock></FinishDate></Event>
  <Other/>
  <Event eventForm="IndMultiDay"><EventId>502</EventId><Name>Three days</Name>
    <StartDate><Date>2025-07-01</Date><Clock>09:00:00</Clock></StartDate>
    <FinishDate><Date>2025-07-03</Date><Clock>15:00:00</Clock></FinishDate></Event>
</EventList>)";

TEST(EventorParsers, OrganisationAndEventsFromFixtures)
{
    // One download object is filled by both parsers in turn: the organisation parser sets
    // Organization, and the events parser then fills ListOfEvents of the same object.
    TEventorDownload download;
    ParseEventorOrganizationByApiKey(OrganisationAnswer, download);
    EXPECT_EQ(download.Organization.ID, 123);
    EXPECT_EQ(download.Organization.Name, QStringLiteral("OK Linné"));
    EXPECT_EQ(download.Organization.ShortName, QStringLiteral("OKL"));

    ParseEventorOrganizationEvents(EventsAnswer, download);
    // ASSERT rather than EXPECT, so that a short list ends the test before ListOfEvents[1] is
    // read. The stray Other element between the two events must be skipped, not counted.
    ASSERT_EQ(download.ListOfEvents.size(), 2u);
    const TEventorEvent& first = download.ListOfEvents[0];
    EXPECT_EQ(first.ID, 501);
    EXPECT_EQ(first.Name, QStringLiteral("Sprint"));
    EXPECT_EQ(first.EventForm, TEventorEventForm::eeIndSingleDay);
    EXPECT_EQ(first.StartDate, QDate(2025, 6, 14));
    EXPECT_EQ(first.StartClock, QTime(10, 0));
    EXPECT_EQ(first.FinishClock, QTime(14, 30));
    const TEventorEvent& second = download.ListOfEvents[1];
    EXPECT_EQ(second.EventForm, TEventorEventForm::eeIndMultiDay);
    EXPECT_EQ(second.FinishDate, QDate(2025, 7, 3));

    // Optional names, and an answer that is no document, leave the fields as they are.
    TEventorDownload bare;
    // The root element here is not Organisation, yet the ID is still read, so the parser looks
    // only for the child elements. A missing Name is no error and leaves Name empty.
    ParseEventorOrganizationByApiKey("<O><OrganisationId>7</OrganisationId></O>", bare);
    EXPECT_EQ(bare.Organization.ID, 7);
    EXPECT_TRUE(bare.Organization.Name.isEmpty());
    // Neither parser throws on text that is not XML, since an escaping exception would fail the
    // test. ID stays 7 and no events are added.
    ParseEventorOrganizationByApiKey("nothing", bare);
    ParseEventorOrganizationEvents("nothing", bare);
    EXPECT_EQ(bare.Organization.ID, 7);
    EXPECT_TRUE(bare.ListOfEvents.empty());
}

TEST(EventorParsers, FailuresAreLoggedAndPassOn)
{
    // Organisation picks which parser gets Answer. Log is a substring that the captured log must
    // contain.
    struct TCase
    {
        const char* Name;
        bool Organisation;
        QByteArray Answer;
        const char* Log;
    };
    // Builds a list holding one event that is valid except for its form and start date. This way
    // the relay and bad-date cases each fail on the one field they vary.
    const auto event = [](const char* aForm, const char* aStart) {
        return QByteArray("<L><Event eventForm=\"") + aForm
            + "\"><EventId>1</EventId><Name>N</Name><StartDate><Date>" + aStart
            + "</Date><Clock>10:00:00</Clock></StartDate><FinishDate><Date>2025-01-01</Date>"
            + "<Clock>11:00:00</Clock></FinishDate></Event></L>";
    };
    // Two cases give only the prefix of the message, so they check which parser logged without
    // fixing the wording of the error.
    const QList<TCase> cases {
        { "no organisation id", true, "<O><Name>X</Name></O>",
            "ERROR: EventorIntegration.ParseEventorOrganizationByApiKey :Element \"OrganisationId\" is "
            "missing" },
        { "organisation id not a number", true, "<O><OrganisationId>x</OrganisationId></O>",
            "EventorIntegration.ParseEventorOrganizationByApiKey :" },
        { "relay", false, event("RelaySingleDay", "2025-01-01"),
            "ERROR: EventorIntegration.ParseEventorOrganizationEvents :Not supported event form." },
        { "bad date", false, event("IndSingleDay", "01.01.2025"),
            "EventorIntegration.ParseEventorOrganizationEvents :" },
        { "no form", false, "<L><Event><EventId>1</EventId></Event></L>",
            "Attribute \"eventForm\" is missing" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh log capture and download, so a message or event from an earlier
        // case cannot make a later one pass.
        TLogCapture log;
        TEventorDownload download;
        if (c.Organisation)
            EXPECT_ANY_THROW(ParseEventorOrganizationByApiKey(c.Answer, download));
        else
            EXPECT_ANY_THROW(ParseEventorOrganizationEvents(c.Answer, download));
        EXPECT_TRUE(log.Text().contains(QString::fromUtf8(c.Log))) << log.Text().toStdString();
        // A parser that throws has added no event, even when the event's other fields were valid.
        EXPECT_TRUE(download.ListOfEvents.empty());
    }
}

// Points the client at the double on the loopback address and its own port. ExtraCaFile lets the
// client trust the double's certificate; the untrusted case clears it.
TEventorConnection ConnectionTo(const TServiceDouble& aService, const QString& aKey)
{
    TEventorConnection connection;
    connection.Host = QStringLiteral("127.0.0.1:%1").arg(aService.Port());
    connection.ApiKey = aKey;
    connection.Http.ExtraCaFile = TServiceDouble::CaFile();
    return connection;
}

TEST(DownloadEventorOrganizationById, TwoRequestsOverTlsWithTheKeyInItsHeaderOnly)
{
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    service.SetAnswer("/api/organisation/apiKey", OrganisationAnswer);
    TServiceDouble::TAnswer slowEvents;
    slowEvents.Body = EventsAnswer;
    // The events answer holds back its headers for 300 ms. This keeps the download busy while the
    // second Start below is tried.
    slowEvents.Mode = TServiceDouble::TMode::DelayHeaders;
    slowEvents.DelayMs = 300;
    service.SetAnswer("/api/events", slowEvents);
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    TLogCapture log;
    TDownloadEventorOrganizationById worker;
    QSignalSpy fill(&worker, &TDownloadEventorOrganizationById::FillGrid);
    QSignalSpy finished(&worker, &TDownloadEventorOrganizationById::Finished);
    ASSERT_TRUE(worker.Start(ConnectionTo(service, key)));
    // Both requests have reached the double, so the download is surely still running when Start is
    // called again.
    ASSERT_TRUE(service.WaitForRequests(2));
    EXPECT_FALSE(worker.Start(ConnectionTo(service, key))); // one download at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    EXPECT_EQ(fill.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    // The first argument of Finished is true on success.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(worker.Download().Organization.ID, 123);
    EXPECT_EQ(worker.Download().ListOfEvents.size(), 2u);

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/api/organisation/apiKey");
    // The events query carries 123 taken from the first answer, so the two requests run in order,
    // not side by side.
    EXPECT_EQ(requests[1].Target, "/api/events?organisationIds=123");
    // The key may travel only in the apikey header: never in a URL, and, as checked after the
    // loop, never in the log.
    for (const auto& request : requests) {
        EXPECT_EQ(request.Headers.value("apikey"), key.toUtf8());
        EXPECT_FALSE(request.Target.contains(key.toUtf8()));
    }
    EXPECT_FALSE(log.Text().contains(key));
}

TEST(DownloadEventorOrganizationById, NoKeyOrUntrustedServerEndsWithoutData)
{
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    service.SetAnswer("/api/organisation/apiKey", OrganisationAnswer);
    TDownloadEventorOrganizationById worker;
    QSignalSpy finished(&worker, &TDownloadEventorOrganizationById::Finished);

    // With an empty key, Start still returns true. The download then finishes with false before
    // sending any request.
    ASSERT_TRUE(worker.Start(ConnectionTo(service, QString())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(service.Requests().empty());

    TEventorConnection untrusted = ConnectionTo(service, QStringLiteral("k"));
    // Without the extra CA file, the double's certificate is not accepted. The download ends
    // false, the double records no request, and the organisation ID stays 0.
    untrusted.Http.ExtraCaFile.clear();
    ASSERT_TRUE(worker.Start(untrusted));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 20000));
    EXPECT_FALSE(finished.at(1).at(0).toBool());
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_EQ(worker.Download().Organization.ID, 0);
}

} // namespace
