// The entries service's SOAP types, envelopes and client, and the development copy into a competition.
#include "core/base/Globals.h"
#include "online/EntriesService.h"
#include "support/MessageCapture.h"
#include "support/ServiceDouble.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Writes the value under a GetEntriesResult element and saves it raw without a declaration, giving
// one line that can be compared byte for byte. The same bytes also serve as the body the double
// returns.
QByteArray Serialized(const EntriesResult& aValue)
{
    pugi::xml_document document;
    WriteSoapValue(document.append_child("GetEntriesResult"), aValue);
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return QByteArray::fromStdString(text.str());
}

// Covers the optional cases. Bor has no last name and chip 0, and the club Empty has neither a
// short name nor competitors, while Ana has chip 512.
EntriesResult SampleEntries()
{
    EntriesResult result;
    result.Status = 1;
    result.Quota = 500;
    Competitor ana { 5001, 9001, QStringLiteral("Ana"), QStringLiteral("Novak"), 1, 512 };
    Competitor bor { 5002, 9002, QStringLiteral("Bor"), std::nullopt, 2, 0 };
    Club club { 100, 7, QStringLiteral("OK Tisa"), QStringLiteral("TIS"), ArrayOfCompetitor { ana, bor } };
    Club empty { 101, 8, QStringLiteral("Empty"), std::nullopt, std::nullopt };
    result.Countries = ArrayOfCountry { Country {
        5, QStringLiteral("Slovenia"), QStringLiteral("SLO"), ArrayOfClub { club, empty } } };
    result.Categories
        = ArrayOfCategory { Category { 1, QStringLiteral("M21") }, Category { 2, QStringLiteral("W21") } };
    return result;
}

TEST(EntriesServiceTypes, GoldenEnvelopes)
{
    // Compared byte for byte: the password's &, < and > are escaped, and é is written as its UTF-8
    // bytes.
    EXPECT_EQ(GetEntriesEnvelope(5, QStringLiteral("org@club.example"), QStringLiteral("p&w<1> é")),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
            "<GetEntries xmlns=\"http://tempuri.org/\"><CompetitionID>5</CompetitionID>"
            "<Email>org@club.example</Email><Password>p&amp;w&lt;1&gt; \xC3\xA9</Password></GetEntries>"
            "</soap12:Body></soap12:Envelope>"));
    EXPECT_EQ(GetArchiveEnvelope(),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                   "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                   "<GetArchive xmlns=\"http://tempuri.org/\"/></soap12:Body></soap12:Envelope>"));
}

TEST(EntriesServiceTypes, UnsetOptionalsAreAbsentAndReadBackUnset)
{
    EntriesResult bare;
    bare.Status = 2;
    // Quota is written as 0 even though it was never set, while every unset optional element is
    // left out.
    EXPECT_EQ(Serialized(bare),
        QByteArray("<GetEntriesResult><Status>2</Status><Quota>0</Quota></GetEntriesResult>"));

    EntriesResult partial;
    // Setting an empty string still writes an empty element, so "set but empty" and "unset" differ
    // in the output.
    partial.ErrorMessage = QString(); // set, though empty
    partial.Countries = ArrayOfCountry { Country { 3, std::nullopt, QStringLiteral("AUT"), std::nullopt } };
    EXPECT_EQ(Serialized(partial),
        QByteArray(
            "<GetEntriesResult><Status>0</Status><ErrorMessage></ErrorMessage><Quota>0</"
            "Quota><Countries><Country>"
            "<VeskoID>3</VeskoID><ShortName>AUT</ShortName></Country></Countries></GetEntriesResult>"));

    pugi::xml_document document;
    // Round trip: the sample is written out and then read back with ReadEntriesResult.
    ASSERT_TRUE(document.load_string(Serialized(SampleEntries()).constData()));
    const EntriesResult read = ReadEntriesResult(document.document_element());
    EXPECT_EQ(read.Status, 1);
    EXPECT_EQ(read.Quota, 500);
    // The sample never sets ErrorMessage, so it reads back unset.
    EXPECT_FALSE(read.ErrorMessage.has_value());
    ASSERT_TRUE(read.Countries.has_value());
    const Club& club = read.Countries->at(0).Clubs->at(0);
    EXPECT_EQ(club.LongName, QStringLiteral("OK Tisa"));
    ASSERT_TRUE(club.Competitors.has_value());
    EXPECT_EQ(club.Competitors->at(1).FirstName, QStringLiteral("Bor"));
    EXPECT_FALSE(club.Competitors->at(1).LastName.has_value());
    EXPECT_EQ(club.Competitors->at(0).ChipNumber, 512);
    const Club& empty = read.Countries->at(0).Clubs->at(1);
    EXPECT_FALSE(empty.ShortName.has_value());
    EXPECT_FALSE(empty.Competitors.has_value());
    ASSERT_EQ(read.Categories->size(), 2u);
    EXPECT_EQ(read.Categories->at(1).CategoryName, QStringLiteral("W21"));
}

// Wraps a result in a SOAP 1.2 response named after the operation plus Response. For example,
// GetEntries gives GetEntriesResponse.
QByteArray SoapAnswer(const char* aOperation, const QByteArray& aResult)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                      "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><")
        + aOperation + "Response xmlns=\"http://tempuri.org/\">" + aResult + "</" + aOperation
        + "Response></soap:Body></soap:Envelope>";
}

TEST(EntriesServiceSoap, CallsOverTlsAndReadsTheResults)
{
    // The double serves TLS. Its CA file is passed as an extra CA so that the client accepts the
    // double's certificate.
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    service.SetAnswer("/EntriesService.asmx", SoapAnswer("GetEntries", Serialized(SampleEntries())));
    THttpOptions options;
    options.ExtraCaFile = TServiceDouble::CaFile();
    EntriesServiceSoap soap(service.Address(), options);
    const EntriesResult entries
        = soap.GetEntries(42, QStringLiteral("org@club.example"), QStringLiteral("pw"));
    EXPECT_EQ(entries.Quota, 500);
    ASSERT_TRUE(entries.Countries.has_value());
    EXPECT_EQ(entries.Countries->at(0).Clubs->at(0).Competitors->size(), 2u);

    const auto request = service.Requests().at(0);
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Path, "/EntriesService.asmx");
    // The header is looked up in lower case. In SOAP 1.2 the action travels inside the content
    // type rather than a separate header.
    EXPECT_EQ(request.Headers.value("content-type"),
        "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/GetEntries\"");
    EXPECT_EQ(request.Body, GetEntriesEnvelope(42, QStringLiteral("org@club.example"), QStringLiteral("pw")));

    service.SetAnswer("/EntriesService.asmx",
        SoapAnswer("GetArchive",
            "<GetArchiveResult><VeskoArchiveCompetitor_View><ID>1</ID><FirstName>Ana</FirstName>"
            "<ClubShortName>TIS</ClubShortName></"
            "VeskoArchiveCompetitor_View><VeskoArchiveCompetitor_View><ID>2</ID>"
            "<LastName xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
            "</VeskoArchiveCompetitor_View></GetArchiveResult>"));
    const ArrayOfVeskoArchiveCompetitor_View archive = soap.GetArchive();
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[0].FirstName, QStringLiteral("Ana"));
    EXPECT_EQ(archive[0].ClubShortName, QStringLiteral("TIS"));
    EXPECT_FALSE(archive[0].LastName.has_value());
    EXPECT_EQ(archive[1].ID, 2);
    EXPECT_FALSE(archive[1].LastName.has_value());
    EXPECT_EQ(service.Requests().at(1).Body, GetArchiveEnvelope());
}

TEST(EntriesServiceSoap, FaultsAndOddAnswersAreClearErrors)
{
    const QByteArray fault
        = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
          "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
          "<soap:Reason><soap:Text xml:lang=\"en\">Competition is closed</soap:Text></soap:Reason>"
          "</soap:Fault></soap:Body></soap:Envelope>";
    struct TCase
    {
        const char* Name;
        int Status;
        QByteArray Body;
        const char* Message;
    };
    // A fault becomes an ESoapFault with its code and reason whether the status is 500 or 200. The
    // other bodies name what was wrong with them.
    const QList<TCase> cases {
        { "fault with 500", 500, fault, "SOAP fault soap:Receiver: Competition is closed" },
        { "fault with 200", 200, fault, "SOAP fault soap:Receiver: Competition is closed" },
        { "not xml", 200, "Maintenance", "not an XML document" },
        { "not an envelope", 200, "<html/>", "not a SOAP envelope" },
        { "other operation", 200, SoapAnswer("GetArchive", "<GetArchiveResult/>"), "no GetEntriesResponse" },
    };
    TServiceDouble service;
    EntriesServiceSoap soap(service.Address());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TServiceDouble::TAnswer answer;
        answer.Status = c.Status;
        answer.Body = c.Body;
        service.SetAnswer("/EntriesService.asmx", answer);
        try {
            soap.GetEntries(1, QStringLiteral("e"), QStringLiteral("p"));
            ADD_FAILURE() << "no error";
        } catch (const ESoapFault& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.Message))) << e.what();
        }
    }
    // A 500 whose body is not a SOAP fault throws EHttpError instead of ESoapFault.
    TServiceDouble::TAnswer plain500;
    plain500.Status = 500;
    plain500.Body = "Internal error";
    service.SetAnswer("/EntriesService.asmx", plain500);
    EXPECT_THROW(soap.GetEntries(1, QStringLiteral("e"), QStringLiteral("p")), EHttpError);
}

TEST(EntriesServiceCopy, CopiesIntoAnEmptyCompetitionAndRefusesASecondTime)
{
    TempCompetitionDatabase db;
    TMessageCapture messages;
    ASSERT_TRUE(CopyEntriesIntoCompetition(SampleEntries(), db.FileName()));
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from qrvCategory")).toInt(), 2);
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from qrvClub")).toInt(), 2);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("select c.ShortName from qrvClub c join qrvCountry n on n.ID = c.CountryID "
                                 "where n.ShortName = 'SLO' and c.LongName = 'OK Tisa'"))
            .toString(),
        QStringLiteral("TIS"));
    EXPECT_EQ(
        db.Scalar(QStringLiteral(
                      "select k.CategoryName from qrvCompetitor p join qrvCategory k on k.ID = p.CategoryID "
                      "where p.FirstName = 'Ana'"))
            .toString(),
        QStringLiteral("M21"));
    // Ana's chip 512 fills both ChipNumber1 and ChipNumber10, and her entry ID 5001 is stored as
    // VeskoEntryID.
    EXPECT_EQ(
        db.Scalar(QStringLiteral(
                      "select count(*) from qrvCompetitor where ChipNumber1 = 512 and ChipNumber10 = 512 "
                      "and VeskoEntryID = 5001"))
            .toInt(),
        1);
    // Bor's chip 0 leaves ChipNumber1 null rather than storing zero.
    EXPECT_TRUE(
        db.Scalar(QStringLiteral("select ChipNumber1 from qrvCompetitor where FirstName = 'Bor'")).isNull());
    // A successful copy sends no other messages.
    EXPECT_TRUE(messages.Others.isEmpty());

    // The second copy is refused because competitors are already present. One message explains
    // why, and the counts stay at 2.
    EXPECT_FALSE(CopyEntriesIntoCompetition(SampleEntries(), db.FileName()));
    ASSERT_EQ(messages.Others.size(), 1);
    EXPECT_TRUE(messages.Others[0].contains(QStringLiteral("already holds competitors")));
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from qrvCompetitor")).toInt(), 2);
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from qrvCategory")).toInt(), 2);
}

TEST(EntriesServiceCopy, HiddenCommandAsksWithTheSettingsAccountAndShowsFailures)
{
    TempCompetitionDatabase db;
    TServiceDouble service;
    service.SetAnswer("/EntriesService.asmx", SoapAnswer("GetEntries", Serialized(SampleEntries())));
    // The account comes from globally installed settings. They are cleared at the end so later
    // tests do not see them.
    auto settings = std::make_shared<TSettings>();
    settings->VeskoEmail = QStringLiteral("org@club.example");
    settings->VeskoPassword = QStringLiteral("from the store");
    SetProgramSettings(settings);
    TMessageCapture messages;
    // The temporary database acts as the open competition here, as the competitor count below
    // shows.
    EXPECT_TRUE(GetEntriesIntoOpenCompetition(8, service.Address()));
    EXPECT_EQ(service.Requests().at(0).Body,
        GetEntriesEnvelope(8, QStringLiteral("org@club.example"), QStringLiteral("from the store")));
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from qrvCompetitor")).toInt(), 2);

    TServiceDouble::TAnswer broken;
    // A 503 with an empty body is shown as one error that names the status and leaves the stored
    // password out.
    broken.Status = 503;
    service.SetAnswer("/EntriesService.asmx", broken);
    EXPECT_FALSE(GetEntriesIntoOpenCompetition(8, service.Address()));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains(QStringLiteral("503")));
    EXPECT_FALSE(messages.Errors[0].contains(QStringLiteral("from the store")));
    SetProgramSettings(nullptr);
}

} // namespace
