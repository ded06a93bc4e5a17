#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/PunchRecordFixer.h"
#include "core/model/Competition.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QLocale>
#include <algorithm>
#include <memory>
#include <QStringList>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A two-stage competition: two countries, three clubs (one with payments), two courses, two classes,
// four entries (one vacant, one mispunched) and two stored readouts of stage 1.
class CompetitionLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QStringList rows = {
            "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
            "EntryDate1, "
            "EntryDate2, OneDayChipRentFee, AllDaysChipRentFee, DBVersion) values (1, 'Test', 2, 36000, "
            "39600, "
            "'2026-03-01', '2026-03-15', 2.5, 4, 406)",
            "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Česko', 'CZE')",
            "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Rock & <Roll>', 'R&R')",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'OK Žižkov', "
            "'ZIZ', 1, 0)",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
            "(11, 'Fast & \"Furious\" <club>', 'F&F', 2, 0)",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (12, 'Empty "
            "club', 'EC', 1, 0)",
            "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (1, 10, '2026-03-05', 100)",
            "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (2, 10, '2026-03-01', 50)",
            "insert into qrvCourse (ID, CourseName, Stage, Length, Control1, Control2, Control3) values "
            "(20, 'A', 1, 4500, '31', '32;132', '33')",
            "insert into qrvCourse (ID, CourseName, Stage, Climb, Control1, Control2) values (21, 'B', 2, "
            "120, '41', '42&43')",
            "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, Date1OneDayFee, "
            "Date1AllDaysFee, "
            "Date2OneDayFee, Date2AllDaysFee) values (1, 'H21', 20, 21, 10, 18, 12, 22)",
            "insert into qrvCategory (ID, CategoryName, CourseID1) values (2, 'D21', 20)",
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1, "
            "StartNumber, "
            "VeskoProfileID, VeskoEntryID, StartTime1, FinishType1, CompetitionTime1, FinishType2, "
            "EntryDate, "
            "ChipRented, StartFeeType, IsVacant, PunchID1) values (100, 'Jan', 'Novák', 10, 1, 500100, 5, "
            "77, 88, 6000, "
            "1, 350000, 3, '2026-03-10', 1, 0, 0, 1000)",
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartTime1, StartTime2, "
            "FinishType1, NotClassified1, CompetitionTime1, FinishType2, NotClassified2, CompetitionTime2, "
            "IsVacant) "
            "values (101, 'Eva', 'Řezníčková 😀', 11, 2, 12000, 3000, 1, 0, 400000, 1, 0, 410000, 0)",
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartTime1, IsVacant, "
            "PaidAmount) values "
            "(102, '', 'Vacant', 1, 18000, 1, 7)",
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartTime1, "
            "FinishType1, "
            "NotClassified1, CompetitionTime1, IsVacant, PunchID1, CourseID2) values "
            "(103, 'Petr', 'Mispunch', 10, 1, 24000, 5, 0, 300000, 0, 1001, 20)",
            "insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, FinishTime, CardType) values "
            "(1000, 500100, '2026-04-01 11:00:00', 37100, 2)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1000, 31, 36360)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (2, 1000, 132, 36660)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (3, 1000, 33, 37000)",
            "insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, FinishTime, CardType) values "
            "(1001, 500103, '2026-04-01 11:05:00', 37000, 2)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (4, 1001, 31, 36540)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (5, 1001, 33, 36900)",
        };
        for (const QString& row : rows)
            db.Exec(row);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Load with the ten switches, on the program's competition database.
    void Load(TCompetition& c, std::initializer_list<bool> parts)
    {
        ASSERT_EQ(parts.size(), 10u);
        const bool* p = parts.begin();
        c.Load(*CompetitionDatabase, *CompetitionConnection, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
            p[8], p[9]);
    }

    static QList<int> IDs(const std::vector<TCompetitorForLoad*>& aList)
    {
        QList<int> ids;
        for (const auto* competitor : aList)
            ids << competitor->ID;
        return ids;
    }
    static QList<int> IDs(const TCompetition::TOwnedList<TCompetitorForLoad>& aList)
    {
        QList<int> ids;
        for (const auto& competitor : aList)
            ids << competitor->ID;
        return ids;
    }

    TempCompetitionDatabase db;
};

const QString Head = QStringLiteral("<document><version>1.0</version>");

const QString Lists = QStringLiteral(
    "<countries><country><id>1</id><countryName>&#268;esko</countryName><countryShortName>CZE</"
    "countryShortName>"
    "</country><country><id>2</id><countryName>Rock &amp; &lt;Roll&gt;</countryName><countryShortName>R&amp;R"
    "</countryShortName></country></countries>"
    "<classes><class><id>1</id><name>H21</name><courseId1>20</courseId1><courseId2>21</courseId2></class>"
    "<class><id>2</id><name>D21</name><courseId1>20</courseId1><courseId2></courseId2></class></classes>"
    "<courses><course><id>20</id><name>A</name><stage>1</stage><length>4500</length><climb></climb>"
    "<controlCode>31</controlCode><controlCode>32;132</controlCode><controlCode>33</controlCode></course>"
    "<course><id>21</id><name>B</name><stage>2</stage><length></length><climb>120</climb>"
    "<controlCode>41</controlCode><controlCode>42&amp;43</controlCode></course></courses>"
    "<clubs><club><id>10</id><longName>OK &#381;i&#382;kov</longName><shortName>ZIZ</shortName>"
    "<countryId>1</countryId></club><club><id>11</id><longName>Fast &amp; &quot;Furious&quot; &lt;club&gt;"
    "</longName><shortName>F&amp;F</shortName><countryId>2</countryId></club><club><id>12</id>"
    "<longName>Empty club</longName><shortName>EC</shortName><countryId>1</countryId></club></clubs>");

QString Entry(int id, const QString& profile, const QString& entry, const QString& chip, const QString& first,
    const QString& last, int classID, const QString& club, const QString& stages, const QString& overall)
{
    return QStringLiteral("<entry><id>%1</id><userProfileId>%2</userProfileId><entryId>%3</entryId>"
                          "<chipNumber>%4</chipNumber><firstName>%5</firstName><lastName>%6</lastName>"
                          "<courseName></courseName><classId>%7</classId><clubId>%8</clubId>")
               .arg(id)
               .arg(profile, entry, chip, first, last)
               .arg(classID)
               .arg(club)
        + stages + QStringLiteral("<overallPosition>") + overall
        + QStringLiteral("</overallPosition></entry>");
}

QString Split(int code, int leg, int total)
{
    return QStringLiteral(
        "<splitTime><code>%1</code><timeValid>1</timeValid><legTime>%2</legTime><totalTime>%3"
        "</totalTime></splitTime>")
        .arg(code)
        .arg(leg)
        .arg(total);
}

QString Missing()
{
    return QStringLiteral(
        "<splitTime><code>0</code><timeValid>0</timeValid><legTime></legTime><totalTime></totalTime>"
        "</splitTime>");
}

QString Result(int n, const QString& nc, const QString& type, const QString& time, const QString& position,
    const QString& splits)
{
    const QString s = QString::number(n);
    return "<notClassified" + s + ">" + nc + "</notClassified" + s + "><finishType" + s + ">" + type
        + "</finishType" + s + "><competitionTime" + s + ">" + time + "</competitionTime" + s + "><position"
        + s + ">" + position + "</position" + s + "><splitTimes" + s + ">" + splits + "</splitTimes" + s
        + ">";
}

const QString Novak = QStringLiteral("Nov&#225;k");
const QString Reznickova = QStringLiteral("&#344;ezn&#237;&#269;kov&#225; &#55357;&#56832;");

} // namespace

TEST_F(CompetitionLoad, StartTimeDocumentWithAndWithoutVacants)
{
    TCompetition c;
    Load(c, { true, true, true, true, true, true, false, false, false, false });
    const QString data
        = QStringLiteral("<competitionData><reportType>1</reportType><id>555</id><numberOfStages>2"
                         "</numberOfStages><startTime1>36000</startTime1><startTime2>39600</startTime2>"
                         "</competitionData>");
    const QString novak = Entry(100, "77", "88", "500100", "Jan", Novak, 1, "10",
        "<startTime1>6000</startTime1><startTime2></startTime2>", "");
    const QString eva = Entry(101, "", "", "", "Eva", Reznickova, 2, "11",
        "<startTime1>12000</startTime1><startTime2>3000</startTime2>", "1");
    const QString vacant = Entry(
        102, "", "", "", "", "Vacant", 1, "", "<startTime1>18000</startTime1><startTime2></startTime2>", "");
    const QString mispunch = Entry(103, "", "", "", "Petr", "Mispunch", 1, "10",
        "<startTime1>24000</startTime1><startTime2></startTime2>", "");
    EXPECT_EQ(c.GetXML(555, false, xtStartTimes, 2, false),
        Head + data + Lists + "<entries>" + novak + eva + mispunch + "</entries></document>");
    EXPECT_EQ(c.GetXML(555, true, xtStartTimes, 2, false),
        Head + data + Lists + "<entries>" + novak + eva + vacant + mispunch + "</entries></document>");
}

TEST_F(CompetitionLoad, ResultDocumentWithSplitTimesAndAMispunch)
{
    TCompetition c;
    // As the result upload loads it: no courses asked, but the punches bring them.
    Load(c, { true, true, true, true, false, true, false, false, false, true });
    const QString data
        = QStringLiteral("<competitionData><reportType>2</reportType><id>9</id><numberOfStages>2"
                         "</numberOfStages><startTime1>36000</startTime1><startTime2>39600</startTime2>"
                         "</competitionData>");
    const QString noCard = Missing() + Missing() + Missing() + Missing();
    const QString novak = Entry(100, "77", "88", "500100", "Jan", Novak, 1, "10",
        Result(1, "0", "1", "350000", "1",
            Split(31, 300, 300) + Split(132, 300, 600) + Split(33, 340, 940) + Split(0, 100, 1040))
            + Result(2, "0", "3", "", "", ""),
        "");
    const QString eva = Entry(101, "", "", "", "Eva", Reznickova, 2, "11",
        Result(1, "0", "1", "400000", "1", noCard) + Result(2, "0", "1", "410000", "1", ""), "1");
    const QString vacant = Entry(102, "", "", "", "", "Vacant", 1, "",
        Result(1, "0", "0", "", "", noCard) + Result(2, "0", "0", "", "", ""), "");
    const QString mispunch = Entry(103, "", "", "", "Petr", "Mispunch", 1, "10",
        Result(1, "0", "5", "300000", "",
            Split(31, 300, 300) + Missing() + Split(33, 360, 660) + Split(0, 100, 760))
            + Result(2, "0", "0", "", "", ""),
        "");
    EXPECT_EQ(c.GetXML(9, true, xtResults, 2, true),
        Head + data + Lists + "<entries>" + novak + eva + vacant + mispunch + "</entries></document>");
}

TEST_F(CompetitionLoad, SortsBeforeLinkingClubsClassesAndPayments)
{
    TCompetition c;
    c.SortCompetitorsBy = cstLastName;
    c.SortClubsBy = clstCountryLongName;
    c.SortClubsBySecondLevel = clstDatabaseId;
    Load(c, { true, true, true, true, true, true, false, false, true, false });

    EXPECT_EQ(IDs(c.ListOfCompetitors), QList<int>({ 103, 100, 101, 102 }));
    // Česko before Rock & Roll; within Česko by ID.
    ASSERT_EQ(c.ListOfClubs.size(), 3u);
    EXPECT_EQ(c.ListOfClubs[0]->ID, 10);
    EXPECT_EQ(c.ListOfClubs[1]->ID, 12);
    EXPECT_EQ(c.ListOfClubs[2]->ID, 11);

    TClubForLoad* club = c.GetClubByID(Variant(10));
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(IDs(club->ListOfCompetitors), QList<int>({ 103, 100 }));
    ASSERT_EQ(club->ListOfPayments.size(), 2u);
    EXPECT_DOUBLE_EQ(club->ListOfPayments[0]->Amount, 50.0); // by date
    EXPECT_TRUE(c.GetClubByID(Variant(12))->ListOfCompetitors.empty());
    EXPECT_EQ(IDs(c.ListOfCompetitorsWithNoClub), QList<int>({ 102 }));
    EXPECT_EQ(IDs(c.GetCategoryByID(Variant(1))->ListOfCompetitors), QList<int>({ 103, 100, 102 }));

    const TCompetitorForLoad* novak = c.GetCompetitorByID(Variant(100));
    ASSERT_NE(novak, nullptr);
    EXPECT_EQ(novak->Club, club);
    EXPECT_EQ(novak->Category, c.GetCategoryByID(Variant(1)));
    EXPECT_EQ(c.GetCompetitorByID(Variant(102))->Club, nullptr);

    // Look-ups.
    EXPECT_EQ(c.GetCourseByID(Variant::Null()), nullptr);
    EXPECT_EQ(c.GetClubByID(Variant::Null()), nullptr);
    EXPECT_EQ(c.GetClubByID(Variant("10")), nullptr);
    EXPECT_EQ(c.GetCountryByID(Variant(2))->ShortName, "R&R");
    EXPECT_EQ(c.GetCategoryByName("D21")->ID, 2);
    EXPECT_EQ(c.GetCategoryByName("d21"), nullptr);
    EXPECT_EQ(c.GetClubByName("Empty club", "EC")->ID, 12);
    EXPECT_EQ(c.GetClubByName("Empty club", "ec"), nullptr);
    EXPECT_EQ(c.GetCountryByName("Česko", "CZE")->ID, 1);
    // Own course first, else the class's.
    EXPECT_EQ(c.GetCompetitorsCourse(novak, 2)->ID, 21);
    EXPECT_EQ(c.GetCompetitorsCourse(c.GetCompetitorByID(Variant(103)), 2)->ID, 20);
    EXPECT_EQ(c.GetCompetitorsCourse(c.GetCompetitorByID(Variant(101)), 2), nullptr);
    EXPECT_EQ(c.GetCompetitorsCourse(nullptr, 1), nullptr);
    EXPECT_FALSE(c.ListOfCustomFields.has_value());
}

TEST_F(CompetitionLoad, PunchesBringClassesAndCoursesWithoutLinkingThem)
{
    TCompetition c;
    Load(c, { true, false, false, false, false, true, false, false, false, true });
    EXPECT_EQ(c.ListOfCategories.size(), 2u);
    EXPECT_EQ(c.ListOfCourses.size(), 2u);
    EXPECT_TRUE(c.ListOfClubs.empty());
    const TCompetitorForLoad* novak = c.GetCompetitorByID(Variant(100));
    EXPECT_EQ(novak->Category, nullptr);
    EXPECT_TRUE(c.GetCategoryByID(Variant(1))->ListOfCompetitors.empty());
    EXPECT_EQ(novak->ListOfPunchRecords[0].size(), 4u);
    EXPECT_EQ(novak->CourseNumControls, 3);

    // Loading again replaces what was there.
    Load(c, { true, true, true, false, false, true, false, false, false, false });
    EXPECT_EQ(c.ListOfCompetitors.size(), 4u);
    EXPECT_EQ(c.CompetitorIDsDictionary.size(), 4);
    EXPECT_EQ(c.GetClubByID(Variant(10))->ListOfCompetitors.size(), 2u);
    EXPECT_EQ(c.ListOfCompetitorsWithNoClub.size(), 1u);
}

TEST_F(CompetitionLoad, FiltersByIDsClubsTopAndVacants)
{
    {
        TCompetition c;
        c.SetIDsToLoad({ 100, 102, 103 });
        c.ProcessPunchesToResembleCourse = false;
        Load(c, { true, true, false, false, false, false, false, false, false, true });
        EXPECT_EQ(IDs(c.ListOfCompetitors), QList<int>({ 100, 103 }));
        // Unmatched: the punches as punched, no finish record.
        const auto& records = c.GetCompetitorByID(Variant(100))->ListOfPunchRecords[0];
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[1]->Code, 132);
        EXPECT_EQ(records[1]->FixedRelativeTime, 600);
        EXPECT_EQ(c.GetCompetitorByID(Variant(103))->ListOfPunchRecords[0].size(), 2u);
    }
    {
        TCompetition c;
        c.SetClubIDsToLoad({ 10, 11 });
        Load(c, { true, false, false, false, false, true, false, false, false, false });
        EXPECT_EQ(IDs(c.ListOfCompetitors), QList<int>({ 100, 101, 103 }));
        EXPECT_THROW(c.SetIDsToLoad({ 1 }), std::logic_error);
        EXPECT_EQ(c.ListOfClubIDsToLoad(), "10,11");
    }
    {
        TCompetition c;
        c.TopCompetitorsToLoad = 2;
        Load(c, { true, false, false, false, false, false, false, false, false, false });
        EXPECT_EQ(c.ListOfCompetitors.size(), 2u);
    }
    {
        TCompetition c;
        c.CompetitorsQueryString
            = QStringLiteral("select * from qrvCompetitor where CategoryID=1 order by ID desc");
        Load(c, { true, false, false, false, false, false, false, false, false, false });
        EXPECT_EQ(IDs(c.ListOfCompetitors), QList<int>({ 103, 102, 100 })); // vacants not filtered
    }
}

TEST_F(CompetitionLoad, CustomFieldFeesAndClubTotals)
{
    const QStringList rows = {
        "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
        "FeeUnchecked, "
        "GUID) values (4, 'Bus', 3, 2, 1, 1, 5, 1, 'g4')",
        "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, GUID) values "
        "(5, 'Meal', 2, 1, 1, 1, 'g5')",
        "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, GUID) values "
        "(6, 'Note', 1, 3, 1, 0, 'g6')",
        "insert into qrvCustomFieldItem_Combo (ID, FieldID, ItemValue, DisplayText, OrderID, Fee) values "
        "(50, 5, 'big', 'Big', 1, 7)",
        "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (4, 100, 1)",
        "insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) values (5, 100, 50)",
    };
    for (const QString& row : rows)
        db.Exec(row);

    TCompetition c;
    c.SetClubIDsToLoad({ 10 });
    Load(c, { true, true, true, true, true, true, true, true, true, false });
    ASSERT_TRUE(c.ListOfCustomFields.has_value());
    ASSERT_EQ(c.ListOfCustomFields->size(), 3u);
    EXPECT_EQ(c.ListOfCustomFields->front()->ID, 5); // by OrderID
    const TCompetitorForLoad* novak = c.GetCompetitorByID(Variant(100));
    const TCompetitorForLoad* petr = c.GetCompetitorByID(Variant(103));
    ASSERT_NE(petr, nullptr);
    EXPECT_DOUBLE_EQ(c.GetCustomFieldFee(novak, 4), 5.0);
    EXPECT_DOUBLE_EQ(c.GetCustomFieldFee(novak, 5), 7.0);
    EXPECT_DOUBLE_EQ(c.GetCustomFieldFee(petr, 4), 1.0); // no stored value: unchecked fee
    EXPECT_DOUBLE_EQ(c.GetCustomFieldFee(petr, 5), 0.0);
    EXPECT_DOUBLE_EQ(c.GetCustomFieldFee(petr, 6), 0.0);

    // Entered on 10 March (period 2) and running both stages: the all-days fee 22; a rented chip
    // for both stages: 4.
    EXPECT_DOUBLE_EQ(c.GetStartFee(novak), 22.0);
    EXPECT_DOUBLE_EQ(c.GetChipRentFee(novak), 4.0);
    EXPECT_DOUBLE_EQ(c.GetStartFee(petr), 0.0); // no entry date

    for (const auto& competitor : c.ListOfCompetitors)
        competitor->ShowThisCompetitor = true;
    c.ClubForExpression = c.GetClubByID(Variant(10));
    EXPECT_DOUBLE_EQ(c.GetStartFeeForClub(), 22.0);
    EXPECT_DOUBLE_EQ(c.GetChipRentFeeForClub(), 4.0);
    EXPECT_DOUBLE_EQ(c.GetAllCustomFieldsFeeForClub(), 13.0);
    EXPECT_DOUBLE_EQ(c.GetTotalClubPaymentsForClub(), 150.0);

    // Competitor IDs and a top-N limit together with the fee columns: the joined tables have ID
    // columns of their own, and the limit must keep the fee columns.
    TCompetition byID;
    byID.SetIDsToLoad({ 100, 103 });
    byID.TopCompetitorsToLoad = 1;
    Load(byID, { true, false, false, false, false, true, false, true, false, false });
    ASSERT_EQ(byID.ListOfCompetitors.size(), 1u);
    EXPECT_EQ(byID.ListOfCompetitors[0]->CustomFieldFees.size(), 2);
}

TEST_F(CompetitionLoad, LoadsOnAWorkerThreadWithItsOwnConnection)
{
    TCompetition onMain;
    Load(onMain, { true, true, true, true, false, true, false, false, false, true });
    const QString expected = onMain.GetXML(1, true, xtResults, 2, true);

    QString onWorker;
    std::string failure;
    std::thread worker([&] {
        try {
            TFirebirdManager manager(db.FileName());
            auto transaction = manager.GetFirebirdTransaction();
            auto connection = manager.GetFirebirdConnection(false);
            connection->SetDefaultTransaction(transaction.get());
            transaction->SetDefaultConnection(connection.get());
            manager.OpenConnection(*connection, *transaction);
            TCompetition c;
            c.Load(manager, *connection, true, true, true, true, false, true, false, false, false, true);
            onWorker = c.GetXML(1, true, xtResults, 2, true);
            transaction->Commit();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(onWorker, expected);
}

TEST_F(CompetitionLoad, ReadsItsCompetitorsOnTheGivenConnectionWhenAsked)
{
    // A competitor inserted but not committed on a connection of its own is seen only by a load
    // that reads the competitors on that connection and its transaction.
    TPooledQuery pooled(*CompetitionDatabase, false);
    pooled->SetSQL("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, StartFeeType) "
                   "values (150, 'Uncommitted', 'Runner', 1, 0, 0)");
    pooled->ExecSQL();
    const auto load = [&](bool aOnGivenConnection) {
        TCompetition c;
        c.LoadCompetitorsOnGivenConnection = aOnGivenConnection;
        c.Load(*CompetitionDatabase, *pooled->Connection(), true, true, false, false, false, true, false,
            false, false, false);
        return c.GetCompetitorByID(150) != nullptr;
    };
    EXPECT_TRUE(load(true));
    EXPECT_FALSE(load(false));
    pooled->Transaction()->Rollback();
}

TEST_F(CompetitionLoad, ManyReadoutsAreReadInOnePassInStoredOrder)
{
    // 30 more competitors of H21 with a readout each, so that the punches are read all at once. Their
    // punches are stored out of order across readouts; each readout keeps its own order by ID.
    for (int i = 0; i < 30; ++i) {
        const int id = 200 + i;
        db.Exec(QStringLiteral(
            "insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, FinishTime, CardType) values "
            "(%1, %1, '2026-04-01 12:00:00', 37300, 2)")
                    .arg(2000 + i));
        db.Exec(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartTime1, FinishType1, "
            "IsVacant, PunchID1) values (%1, 'R', 'Runner', 1, 0, 1, 0, %2)")
                    .arg(id)
                    .arg(2000 + i));
    }
    for (int i = 0; i < 30; ++i)
        db.Exec(QStringLiteral(
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (%1, %2, 33, 36900)")
                    .arg(300 + i)
                    .arg(2000 + i));
    for (int i = 0; i < 30; ++i)
        db.Exec(QStringLiteral(
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (%1, %2, 31, 36300)")
                    .arg(100 + i)
                    .arg(2000 + i));

    TCompetition c;
    Load(c, { true, true, false, false, true, true, false, false, false, true });
    for (int i = 0; i < 30; ++i) {
        const TCompetitorForLoad* runner = c.GetCompetitorByID(Variant(200 + i));
        ASSERT_NE(runner, nullptr);
        const auto& records = runner->ListOfPunchRecords[0];
        ASSERT_EQ(records.size(), 4u);
        // 31 at 300 s, 32 missing, 33 at 900 s, finish at 1300 s.
        EXPECT_EQ(records[0]->Code, 31);
        EXPECT_EQ(records[0]->FixedRelativeTime, 300);
        EXPECT_FALSE(records[1]->IsTimeValid);
        EXPECT_EQ(records[2]->Code, 33);
        EXPECT_EQ(records[2]->LegTime, 600);
        EXPECT_EQ(records[3]->FixedRelativeTime, 1300);
    }
    // The first competitors keep their own readouts.
    EXPECT_EQ(c.GetCompetitorByID(Variant(100))->ListOfPunchRecords[0][1]->Code, 132);
    EXPECT_EQ(c.GetCompetitorByID(Variant(103))->ListOfPunchRecords[0][2]->FixedRelativeTime, 660);
}

// Printing by ID with places: the listed competitors' classes are read first, then every competitor
// of them (and a listed one without a class); lists longer than one "in" list takes load whole.
TEST_F(CompetitionLoad, ClassesOfListedCompetitorsAndListsBeyondOneStatement)
{
    {
        TFbQuery insert;
        insert.SetConnection(CompetitionConnection);
        insert.SetSQL(QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant) "
                                     "values (:ID, 'R', 'Runner', :Class, 0)"));
        for (int id = 1000; id < 3200; ++id) {
            insert.ParamByName(QStringLiteral("ID")).SetValue(id);
            insert.ParamByName(QStringLiteral("Class")).SetValue(id == 3199 ? Variant::Null() : Variant(2));
            insert.ExecSQL();
        }
        CompetitionTransaction->Commit();
    }
    const auto load = [&](const QList<int>& aIDs, bool aClasses, bool aVacants) {
        auto c = std::make_unique<TCompetition>();
        c->SetIDsToLoad(aIDs);
        c->LoadClassesOfIDs = aClasses;
        Load(*c, { true, true, false, false, false, aVacants, false, false, false, false });
        return c;
    };
    const auto sorted = [](QList<int> aIDs) {
        std::sort(aIDs.begin(), aIDs.end());
        return aIDs;
    };

    EXPECT_EQ(IDs(load({ 100 }, true, true)->ListOfCompetitors), QList<int>({ 100, 102, 103 }));
    EXPECT_EQ(IDs(load({ 100 }, true, false)->ListOfCompetitors), QList<int>({ 100, 103 }));
    EXPECT_EQ(IDs(load({ 3199, 4000 }, true, true)->ListOfCompetitors), QList<int>({ 3199 }));
    EXPECT_TRUE(load({ 4000 }, true, true)->ListOfCompetitors.empty());

    QList<int> many;
    for (int id = 3198; id >= 1000; --id)
        many << id;
    const auto byID = load(many, false, true);
    EXPECT_EQ(IDs(byID->ListOfCompetitors), sorted(many));
    EXPECT_EQ(byID->ListOfCompetitors.front()->Category, byID->GetCategoryByID(Variant(2)));

    // 2,199 listed of class 2 and one of class 1: both classes whole, the class-less one not.
    many << 103;
    const auto withClasses = load(many, true, true);
    QList<int> expected = many;
    expected << 100 << 101 << 102;
    EXPECT_EQ(sorted(IDs(withClasses->ListOfCompetitors)), sorted(expected));

    auto top = std::make_unique<TCompetition>();
    top->SetIDsToLoad(many);
    top->TopCompetitorsToLoad = 1500;
    Load(*top, { true, false, false, false, false, true, false, false, false, false });
    EXPECT_EQ(top->ListOfCompetitors.size(), 1500u);
}
