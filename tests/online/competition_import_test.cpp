// The import of a competition's data into a real competition database.
#include "core/base/Exceptions.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/CompetitionDataImport.h"
#include "support/LogCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A two-stage competition with every kind of row; the comments name what each part exercises.
const QByteArray FullAnswer = R"(<?xml version="1.0" encoding="utf-8"?>
<vesko>
  <competitionData>
    <name>Spring "Open" '; delete from qrvClub; --</name>
    <organizer>OK Tisa</organizer>
    <location>Ljubljana</location>
    <numberOfStages>2</numberOfStages>
    <competitionStartDate>31.05.2024</competitionStartDate>
    <entryDate1>01.05.2024</entryDate1>
    <entryDate2>15.05.2024</entryDate2>
    <entryDate3></entryDate3>
    <oneDayChipRentFee>2.5</oneDayChipRentFee>
    <allDaysChipRentFee>4</allDaysChipRentFee>
  </competitionData>
  <customFields>
    <field><id>11</id><type>1</type><name>Note</name><description>Free text</description><order>1</order>
      <textField><defaultTextValue>none</defaultTextValue></textField></field>
    <field><id>12</id><type>2</type><name>Meal</name><description>Lunch</description><order>2</order>
      <comboField><defaultComboValueId>202</defaultComboValueId><comboItems>
        <item><id>201</id><value>veg</value><displayText>Vegetarian</displayText><order>1</order><fee>7.5</fee><maxCompetitors></maxCompetitors></item>
        <item><id>202</id><value>meat</value><displayText>Meat</displayText><order>2</order><fee>8</fee><maxCompetitors>50</maxCompetitors></item>
      </comboItems></comboField></field>
    <field><id>13</id><type>3</type><name>Bus</name><description>Bus to the start</description><order>3</order>
      <applyFee>1</applyFee><checkField><defaultCheckValue>0</defaultCheckValue><feeChecked>5</feeChecked><feeUnchecked>0</feeUnchecked></checkField></field>
    <field><id>14</id><type>4</type><name>Future kind</name></field>
  </customFields>
  <classes>
    <class><id>1</id><name>M21</name><dateOneDayFee1>10</dateOneDayFee1><dateAllDaysFee1>18</dateAllDaysFee1>
      <dateOneDayFee2>12.5</dateOneDayFee2><dateAllDaysFee2></dateAllDaysFee2></class>
    <class><id>2</id><name>W21</name></class>
  </classes>
  <countries>
    <country><id>5</id><countryName>Slovenia</countryName><countryShortName>SLO</countryShortName></country>
  </countries>
  <clubs>
    <club><id>100</id><longName>OK Tisa</longName><shortName>TIS</shortName><paymentNote>by bank</paymentNote><countryId>5</countryId><customEntryFee></customEntryFee></club>
    <club><id>101</id><longName>Far Club</longName><shortName>FAR</shortName><paymentNote></paymentNote><countryId>99</countryId><customEntryFee>12.50</customEntryFee><isIndividuals>0</isIndividuals></club>
    <club><id>102</id><longName>Individuals</longName><shortName>IND</shortName><paymentNote></paymentNote><isIndividuals>1</isIndividuals></club>
  </clubs>
  <payments>
    <payment><clubId>100</clubId><amount>40.5</amount><paymentDate>20.05.2024</paymentDate></payment>
    <payment><clubId>102</clubId><amount>10</amount><paymentDate>20.05.2024</paymentDate></payment>
  </payments>
  <entries>
    <entry><firstName>Ana</firstName><lastName>Novak</lastName><nationalId>123</nationalId><wreId>W1</wreId>
      <classId>1</classId><clubId>100</clubId><customEntryFee></customEntryFee><insertDate>10.05.2024</insertDate>
      <day1>1</day1><day2>0</day2><chipNumber>512</chipNumber><userProfileId>9001</userProfileId><entryId>5001</entryId>
      <paymentDate>11.05.2024</paymentDate>
      <customFields>
        <value><fieldId>11</fieldId><value>XL "big" '; --</value></value>
        <value><fieldId>12</fieldId><itemId>201</itemId></value>
        <value><fieldId>13</fieldId><value>1</value></value>
      </customFields></entry>
    <entry><firstName>Bor</firstName><lastName>O'Brien</lastName>
      <classId>2</classId><clubId>102</clubId><customEntryFee>12.50</customEntryFee><insertDate></insertDate>
      <day1>1</day1><day2>1</day2><chipNumber></chipNumber><userProfileId></userProfileId><entryId>5002</entryId>
      <paymentDate></paymentDate>
      <customFields>
        <value><fieldId>12</fieldId><itemId></itemId></value>
        <value><fieldId>13</fieldId><value></value></value>
        <value><fieldId>14</fieldId><value>skipped</value></value>
      </customFields></entry>
    <entry><firstName>Cene</firstName><lastName>Kos</lastName><classId>1</classId><clubId>101</clubId>
      <insertDate>20.05.2024</insertDate><day1>0</day1><day2>1</day2><chipNumber>ABC</chipNumber>
      <userProfileId>9003</userProfileId><entryId>5003</entryId><paymentDate>12.05.2024</paymentDate></entry>
    <entry><firstName>Dita</firstName><lastName>Zupan</lastName><classId>2</classId><clubId>100</clubId>
      <day1>1</day1><day2>1</day2><chipNumber>0</chipNumber>
      <userProfileId>9004</userProfileId><entryId>5004</entryId><paymentDate></paymentDate></entry>
  </entries>
</vesko>
)";

// Rows of a select as "a|b|c", NULL as "~".
QStringList Rows(const TempCompetitionDatabase& aDb, const QString& aSql)
{
    // Each call opens its own manager on the fixture's file, so it reads what other connections
    // have committed.
    TFirebirdManager manager(aDb.FileName());
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    QStringList rows;
    for (query->Open(); !query->Eof(); query->Next()) {
        QStringList values;
        for (int i = 0; i < query->FieldCount(); ++i) {
            // Date-times print to the minute, other values go through toString, and NULL prints as
            // "~". This keeps a null apart from an empty text: "Far Club|FAR||..." has an empty
            // payment note, not a null one.
            const Variant value = query->Field(i).AsVariant();
            values << (value.isNull() ? QStringLiteral("~")
                    : value.type() == Variant::Type::DateTime
                    ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                    : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Each test starts from a one-stage competition named Before. It has one row in each table an
// import replaces (country, club, course, class, competitor, payment) and one row in each readout
// table the import must leave alone.
class CompetitionImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FirstStart1 and FirstStart2 are set here so that the full import can be seen to reset
        // them to 0.
        fDb.Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                           "FirstStart2, DBVersion) values (1, 'Before', 1, 36000, 36000, 406)"));
        // What an import replaces, and what it must leave alone.
        fDb.Exec(
            QStringLiteral("insert into qrvCountry (ID, LongName, ShortName) values (1, 'Old land', 'OLD')"));
        fDb.Exec(QStringLiteral(
            "insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'Old club', 'OC', 1)"));
        fDb.Exec(QStringLiteral("insert into qrvCourse (ID, CourseName, Stage) values (1, 'Long', 1)"));
        fDb.Exec(QStringLiteral(
            "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'Old class', 1)"));
        fDb.Exec(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1) "
            "values (1, 'Old', 'Runner', 1, 1, 77)"));
        fDb.Exec(QStringLiteral("insert into qrvPayment (ID, ClubID, Amount) values (1, 1, 99)"));
        // From here on the rows belong to the readout tables, each of which must still hold
        // exactly its one row after a full import.
        fDb.Exec(QStringLiteral("insert into qrvSICardReadout (ID, CardNumber, CardType) values (1, 77, 2)"));
        fDb.Exec(QStringLiteral(
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1, 31, 100)"));
        fDb.Exec(QStringLiteral(
            "insert into qrvSIReadoutBuffer (ReadoutID, Stage, ProblemType) values (1, 1, 1)"));
        fDb.Exec(QStringLiteral("insert into qrvUnsyncControl (ID, Stage, ControlCode) values (1, 1, 45)"));
        fDb.Exec(QStringLiteral(
            "insert into qrvVoidedLegs (ID, Stage, FromControl, ToControl) values (1, 1, 31, 32)"));
    }

    // Everything an import may change, and what it must not.
    QStringList Snapshot() const
    {
        // Every table is listed by name, followed by its rows ordered by ID. Two snapshots
        // therefore compare equal only if no table gained, lost or changed a row.
        QStringList all;
        for (const char* table : { "qrvCompetition", "qrvCompetitor", "qrvClub", "qrvCountry", "qrvCategory",
                 "qrvCourse", "qrvPayment", "qrvCustomField", "qrvCustomFieldItem_Combo", "qrvSICardReadout",
                 "qrvSIPunches", "qrvSIReadoutBuffer", "qrvUnsyncControl", "qrvVoidedLegs" })
            all << QString::fromLatin1(table)
                << Rows(fDb, QStringLiteral("select * from %1 order by ID").arg(QLatin1String(table)));
        // The three value tables are ordered by FieldID and EntryID instead of ID.
        for (const char* table :
            { "qrvCustomFieldValue_Text", "qrvCustomFieldValue_Check", "qrvCustomFieldValue_Combo" })
            all << QString::fromLatin1(table)
                << Rows(fDb,
                       QStringLiteral("select * from %1 order by FieldID, EntryID")
                           .arg(QLatin1String(table)));
        return all;
    }

    QStringList Column(const QString& aSql) const { return Rows(fDb, aSql); }

    // The QRVBasicException number of an import (0: it succeeded).
    int Import(const QByteArray& aAnswer, const TImportOptions& aOptions = {},
        const std::atomic<bool>* aCanceled = nullptr, int* aParam = nullptr)
    {
        // Only QRVBasicException is caught; any other exception escapes and fails the test. The
        // exception's parameter is copied out when a pointer is given.
        try {
            ParseCompetitionData(aAnswer, *CompetitionDatabase, aOptions, aCanceled);
        } catch (const QRVBasicException& e) {
            if (aParam)
                *aParam = e.Param();
            return e.ErrorNumber();
        }
        return 0;
    }

    TempCompetitionDatabase fDb;
};

TEST_F(CompetitionImport, FullAnswerRowByRow)
{
    TImportOptions options;
    options.MarkRentChip = true;
    ASSERT_EQ(Import(FullAnswer, options), 0);

    // The name with quotes and SQL text is stored exactly as sent. Two stages give Date1 from the
    // start date and Date2 one day later, while Date3 and Date10 are null. The empty entryDate3
    // and the absent EntryDate5 are both null, and the first starts set in SetUp become 0.
    EXPECT_EQ(Column(QStringLiteral(
                  "select CompetitionName, Organizer, CompetitionPlace, NumberOfStages, Date1, Date2, Date3, "
                  "Date10, "
                  "FirstStart1, FirstStart2, FirstStart10, EntryDate1, EntryDate2, EntryDate3, EntryDate5, "
                  "OneDayChipRentFee, AllDaysChipRentFee from qrvCompetition")),
        QStringList {
            QStringLiteral("Spring \"Open\" '; delete from qrvClub; --|OK Tisa|Ljubljana|2|2024-05-31 00:00|"
                           "2024-06-01 00:00|~|~|0|0|0|2024-05-01 00:00|2024-05-15 00:00|~|~|2.5|4") });

    // Field 14 has the unknown type 4 and is not imported, which leaves three rows. Only Bus sets
    // ApplyFee; the others get 0. The combo default 202 is stored as the ID of the local item row,
    // which the sub-select resolves to "meat".
    EXPECT_EQ(Column(QStringLiteral(
                  "select FieldName, FieldType, Description, OrderID, ApplyFee, DefaultTextValue, "
                  "DefaultCheckValue, FeeChecked, FeeUnchecked, Enabled, "
                  "(select ItemValue from qrvCustomFieldItem_Combo i where i.ID = f.DefaultComboValueID) "
                  "from qrvCustomField f order by OrderID")),
        (QStringList { QStringLiteral("Note|1|Free text|1|0|none|~|~|~|1|~"),
            QStringLiteral("Meal|2|Lunch|2|0|~|~|~|~|1|meat"),
            QStringLiteral("Bus|3|Bus to the start|3|1|~|0|5|0|1|~") }));
    // Each field gets a GUID in braces with upper-case hex digits, and the first two must differ.
    const QStringList guids = Column(QStringLiteral("select Guid from qrvCustomField"));
    ASSERT_EQ(guids.size(), 3);
    for (const QString& guid : guids)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                        .match(guid)
                        .hasMatch())
            << guid.toStdString();
    EXPECT_NE(guids[0], guids[1]);
    // The empty maxCompetitors of "veg" becomes null, while "meat" keeps 50.
    EXPECT_EQ(
        Column(QStringLiteral(
            "select f.FieldName, i.ItemValue, i.DisplayText, i.OrderID, i.Fee, i.MaxNumCompetitors "
            "from qrvCustomFieldItem_Combo i join qrvCustomField f on f.ID = i.FieldID order by i.OrderID")),
        (QStringList {
            QStringLiteral("Meal|veg|Vegetarian|1|7.5|~"), QStringLiteral("Meal|meat|Meat|2|8|50") }));

    // Empty or absent fees are null. CourseID1 is null because the old course is gone and the
    // answer brings none.
    EXPECT_EQ(Column(QStringLiteral(
                  "select CategoryName, Date1OneDayFee, Date1AllDaysFee, Date2OneDayFee, Date2AllDaysFee, "
                  "Date3OneDayFee, Date5AllDaysFee, CourseID1 from qrvCategory order by ID")),
        (QStringList { QStringLiteral("M21|10|18|12.5|~|~|~|~"), QStringLiteral("W21|~|~|~|~|~|~|~") }));
    // The old country is replaced by the one from the answer.
    EXPECT_EQ(Column(QStringLiteral("select LongName, ShortName from qrvCountry")),
        QStringList { QStringLiteral("Slovenia|SLO") });
    // The individuals' club 102 is not stored, which leaves two clubs. Far Club's country 99 is
    // not in the answer, so its country is null. Its custom fee of 12.50 sets StartFeeType 1,
    // while OK Tisa's empty fee gives type 0 and a null fee.
    EXPECT_EQ(Column(QStringLiteral(
                  "select c.LongName, c.ShortName, c.PaymentNote, c.StartFeeType, c.CustomStartFee, "
                  "n.ShortName from qrvClub c left join qrvCountry n on n.ID = c.CountryID order by c.ID")),
        (QStringList {
            QStringLiteral("OK Tisa|TIS|by bank|0|~|SLO"), QStringLiteral("Far Club|FAR||1|12.5|~") }));
    // The individuals' club is not a club: its payment is skipped.
    EXPECT_EQ(Column(QStringLiteral("select c.ShortName, p.Amount, p.PaymentDate from qrvPayment p join "
                                    "qrvClub c on c.ID = p.ClubID")),
        QStringList { QStringLiteral("TIS|40.5|2024-05-20 00:00") });

    // day1 and day2 set IsRunning1 and IsRunning2, and the stages past the count (3 and 10) are 1.
    // Ana's chip 512 goes to both ChipNumber1 and ChipNumber10. Bor's individuals' club becomes a
    // null club, and his custom fee gives StartFeeType 1. An empty chip (Bor) and a non-numeric
    // one (ABC, Cene) are stored as null and marked rented. Dita's chip 0 is null but not rented.
    // PaidAmount stays null in this payment mode.
    EXPECT_EQ(
        Column(QStringLiteral(
            "select p.FirstName, p.LastName, p.NationalID, p.WREID, k.CategoryName, c.ShortName, p.IsVacant, "
            "p.FinishType1, p.FinishType10, p.ChipNumber1, p.ChipNumber10, p.IsRunning1, p.IsRunning2, "
            "p.IsRunning3, p.IsRunning10, p.NotClassified1, p.NotClassified10, p.StartTimeType1, "
            "p.StartTimeType10, p.StartFeeType, p.EntryDate, p.CustomStartFee, p.ChipRented, p.ChipReturned, "
            "p.VeskoProfileID, p.VeskoEntryID, p.PaidAmount "
            "from qrvCompetitor p left join qrvCategory k on k.ID = p.CategoryID "
            "left join qrvClub c on c.ID = p.ClubID order by p.VeskoEntryID")),
        (QStringList {
            QStringLiteral("Ana|Novak|123|W1|M21|TIS|0|0|0|512|512|1|0|1|1|0|0|1|1|0|2024-05-10 "
                           "00:00|~|0|0|9001|5001|~"),
            QStringLiteral("Bor|O'Brien|~|~|W21|~|0|0|0|~|~|1|1|1|1|0|0|1|1|1|~|12.5|1|0|~|5002|~"),
            QStringLiteral(
                "Cene|Kos|~|~|M21|FAR|0|0|0|~|~|0|1|1|1|0|0|1|1|0|2024-05-20 00:00|~|1|0|9003|5003|~"),
            QStringLiteral("Dita|Zupan|~|~|W21|TIS|0|0|0|~|~|1|1|1|1|0|0|1|1|0|~|~|0|0|9004|5004|~"),
        }));

    // Values reach their competitor through EntryID, which holds the local competitor ID, and
    // their field through FieldID.
    const QString valueJoin = QStringLiteral(
        " v join qrvCustomField f on f.ID = v.FieldID join qrvCompetitor p on p.ID = v.EntryID "
        "order by p.VeskoEntryID, f.OrderID");
    // Only Ana has a text value, stored as sent, quotes included.
    EXPECT_EQ(
        Column(QStringLiteral("select p.FirstName, f.FieldName, v.FieldValue from qrvCustomFieldValue_Text")
            + valueJoin),
        QStringList { QStringLiteral("Ana|Note|XL \"big\" '; --") });
    // Bor's empty check value is stored as 0, not skipped.
    EXPECT_EQ(
        Column(QStringLiteral("select p.FirstName, f.FieldName, v.Checked from qrvCustomFieldValue_Check")
            + valueJoin),
        (QStringList { QStringLiteral("Ana|Bus|1"), QStringLiteral("Bor|Bus|0") }));
    // Bor's empty itemId still gives a combo row, with a null ValueID. His value for the
    // unimported field 14 gives no row.
    EXPECT_EQ(Column(QStringLiteral(
                         "select p.FirstName, f.FieldName, (select ItemValue from qrvCustomFieldItem_Combo i "
                         "where i.ID = v.ValueID) from qrvCustomFieldValue_Combo")
                  + valueJoin),
        (QStringList { QStringLiteral("Ana|Meal|veg"), QStringLiteral("Bor|Meal|~") }));

    // The old entries, classes, courses and payments are gone; the readout desk's tables are not.
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvCourse")).toInt(), 0);
    // The old competitor, found by its last name, is gone.
    EXPECT_EQ(
        fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor where LastName = 'Runner'")).toInt(),
        0);
    for (const char* table :
        { "qrvSICardReadout", "qrvSIPunches", "qrvSIReadoutBuffer", "qrvUnsyncControl", "qrvVoidedLegs" })
        EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 1)
            << table;
}

// Without MarkRentChip no entry is marked, not even Bor, who has no chip, or Cene, whose chip is
// not a number.
TEST_F(CompetitionImport, RentedChipIsMarkedOnlyWhenAsked)
{
    ASSERT_EQ(Import(FullAnswer), 0);
    EXPECT_EQ(Column(QStringLiteral("select ChipRented from qrvCompetitor order by VeskoEntryID")),
        (QStringList { QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") }));
}

TEST_F(CompetitionImport, PaidStatusSetsThePaidEntriesFeesAndNoClubPayments)
{
    TImportOptions options;
    options.MarkRentChip = true;
    options.Payments = TPaymentImport::PaidStatus;
    ASSERT_EQ(Import(FullAnswer, options), 0);
    // Ana: one stage of M21 in period 2 (12.5) and the bus (5). Cene: one stage in period 2 (12.5), a
    // rented chip for one stage (2.5) and no bus (0). The others did not pay and keep no amount.
    EXPECT_EQ(Column(QStringLiteral("select FirstName, PaidAmount from qrvCompetitor order by VeskoEntryID")),
        (QStringList { QStringLiteral("Ana|17.5"), QStringLiteral("Bor|~"), QStringLiteral("Cene|15"),
            QStringLiteral("Dita|~") }));
    // In this mode qrvPayment ends empty: the answer's payment for OK Tisa is not stored, and the
    // old payment is still removed.
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvPayment")).toInt(), 0);
}

TEST_F(CompetitionImport, SecondImportGivesTheSameContent)
{
    const QString content
        = QStringLiteral("select p.FirstName, p.LastName, k.CategoryName, c.LongName, n.LongName, "
                         "p.ChipNumber1, p.VeskoEntryID, "
                         "(select count(*) from qrvCustomFieldValue_Text t where t.EntryID = p.ID), "
                         "(select count(*) from qrvCustomFieldValue_Combo t where t.EntryID = p.ID) "
                         "from qrvCompetitor p left join qrvCategory k on k.ID = p.CategoryID left join "
                         "qrvClub c on c.ID = p.ClubID "
                         "left join qrvCountry n on n.ID = c.CountryID order by p.VeskoEntryID");
    const QString counts = QStringLiteral(
        "select (select count(*) from qrvClub), (select count(*) from qrvCountry), (select count(*) from "
        "qrvCategory), "
        "(select count(*) from qrvPayment), (select count(*) from qrvCustomField), "
        "(select count(*) from qrvCustomFieldItem_Combo), (select count(*) from qrvCustomFieldValue_Check) "
        "from rdb$database");
    // The first import's content is the baseline.
    ASSERT_EQ(Import(FullAnswer), 0);
    const QStringList first = Column(content) + Column(counts);
    ASSERT_EQ(Import(FullAnswer), 0);
    // Importing the same answer again replaces rather than adds, giving the same rows and the same
    // counts.
    EXPECT_EQ(Column(content) + Column(counts), first);
    // The counts are 2 clubs, 1 country, 2 classes, 1 payment, 3 fields, 2 combo items and 2 check
    // values.
    EXPECT_EQ(Column(counts), QStringList { QStringLiteral("2|1|2|1|3|2|2") });
}

// Every failure leaves the competition exactly as it was and says why in the log.
TEST_F(CompetitionImport, FailureChangesNothing)
{
    struct TCase
    {
        const char* Name;
        QByteArray Answer;
        int Error;
        const char* LogText;
    };
    // Returns a copy of FullAnswer with every occurrence of aFrom replaced by aTo.
    const auto replaced
        = [](const char* aFrom, const char* aTo) { return QByteArray(FullAnswer).replace(aFrom, aTo); };
    // Each case breaks one rule in an otherwise full answer. A service error element gives 6;
    // every other failure gives 4 and a FATAL log line. Some failures show up only while entries
    // are stored, such as an unknown classId or itemId, yet the database must still match the
    // snapshot.
    const QList<TCase> cases {
        { "duplicate class id", replaced("<class><id>2</id>", "<class><id>1</id>"), 4,
            "Class 1 appears twice" },
        { "duplicate combo item", replaced("<item><id>202</id>", "<item><id>201</id>"), 4, "appears twice" },
        { "unknown classId", replaced("<classId>2</classId>", "<classId>7</classId>"), 4, "Class 7" },
        { "unknown itemId", replaced("<itemId>201</itemId>", "<itemId>999</itemId>"), 4, "item 999" },
        { "over-long text",
            replaced("<name>W21</name>", QByteArray("<name>" + QByteArray(60, 'W') + "</name>").constData()),
            4, "ParseCompetitionData: Exception = " },
        { "value that does not convert", replaced("<day2>0</day2>", "<day2>no</day2>"), 4,
            "\"day2\" is not an integer" },
        { "missing required element", replaced("<entryId>5004</entryId>", ""), 4, "\"entryId\" is missing" },
        { "too many stages",
            replaced("<numberOfStages>2</numberOfStages>", "<numberOfStages>11</numberOfStages>"), 4,
            "numberOfStages" },
        { "not xml", "<html>Bad gateway", 4, "not a complete XML document" },
        { "cut off", FullAnswer.left(FullAnswer.size() / 2), 4, "not a complete XML document" },
        { "no competitionData", "<vesko><classes/></vesko>", 4, "no \"competitionData\"" },
        { "error 2",
            "<r><error><number>2</number><message>No such "
            "competition</message></error><competitionData/></r>",
            6,
            "INFO: ParseCompetitionData: Error returned from Vesko API...error code=2, message=No such "
            "competition" },
    };
    // One snapshot is taken before all cases, so a case that left anything behind would also break
    // every case after it.
    const QStringList before = Snapshot();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        int param = 0;
        EXPECT_EQ(Import(c.Answer, {}, nullptr, &param), c.Error);
        // For the service error, the parameter carries the service's error number 2.
        if (c.Error == 6)
            EXPECT_EQ(param, 2);
        else
            EXPECT_TRUE(
                log.Text().contains(QStringLiteral("FATAL ERROR: ParseCompetitionData: Exception = ")));
        EXPECT_TRUE(log.Text().contains(QString::fromUtf8(c.LogText))) << log.Text().toStdString();
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(CompetitionImport, CancelBetweenEntriesUndoesEverything)
{
    const QStringList before = Snapshot();
    // The flag is already set, so the import stops at its first cancel check, with the same number
    // 4 as other failures.
    const std::atomic<bool> canceled { true };
    TLogCapture log;
    EXPECT_EQ(Import(FullAnswer, {}, &canceled), 4);
    EXPECT_TRUE(
        log.Text().contains(QStringLiteral("ParseCompetitionData: Exception = User canceled operation.")));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CompetitionImport, StepsBindEveryParameterTheyName)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<c><entryDate1>02.03.2024</entryDate1><entryDate2></entryDate2>"
                                     "<dateOneDayFee1>7.25</dateOneDayFee1></c>"));
    const pugi::xml_node node = document.document_element();
    TFbQuery query;
    query.SetSQL(QStringLiteral("select :A, :B, :C, :D, :E from rdb$database"));
    // Every parameter starts non-null, so a step that leaves one untouched fails the checks below.
    for (int i = 0; i < query.ParamCount(); ++i)
        query.Param(i).SetValue(Variant(99)); // a stale value from an earlier row
    // entryDate1 is read day first, so "02" is the day and "03" the month. An empty element
    // (entryDate2) and a missing one (entryDate3) both bind null.
    SetEntryDateParam("entryDate1", QStringLiteral("A"), node, query);
    SetEntryDateParam("entryDate2", QStringLiteral("B"), node, query);
    SetEntryDateParam("entryDate3", QStringLiteral("C"), node, query);
    // The one-day fee binds 7.25 to D, and the absent dateAllDaysFee1 binds null to E.
    SetDayFee("dateOneDayFee1", QStringLiteral("D"), query, node, QStringLiteral("E"), "dateAllDaysFee1");
    EXPECT_EQ(query.ParamByName(QStringLiteral("A")).AsDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_TRUE(query.ParamByName(QStringLiteral("B")).IsNull());
    EXPECT_TRUE(query.ParamByName(QStringLiteral("C")).IsNull());
    EXPECT_EQ(query.ParamByName(QStringLiteral("D")).AsFloat(), 7.25);
    EXPECT_TRUE(query.ParamByName(QStringLiteral("E")).IsNull());
}

} // namespace
