#pragma once

// Competitions for the list tests, written through the shared competition connection of a fresh
// embedded database, and the settings and clock the lists are generated with.

#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/lists/ListGeneration.h"
#include "output/lists/Report.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QDateTime>
#include <QStringList>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace lists_fixture {

using TColumns = std::vector<std::pair<QString, Variant>>;

// Writes the fixture's rows through a query: the shared competition connection's (TListsDatabase)
// or one of a connection of its own on a file that the program opens later.
class TListsWriter
{
public:
    explicit TListsWriter(TFbQuery& aWriter)
        : fWriter(aWriter)
    {
    }

    // insert into aTable (columns) values (parameters).
    void Insert(const QString& aTable, const TColumns& aColumns)
    {
        QStringList names, params;
        for (std::size_t i = 0; i < aColumns.size(); ++i) {
            names << aColumns[i].first;
            params << QStringLiteral(":p%1").arg(i);
        }
        fWriter.SetSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(aTable, names.join(u','), params.join(u',')));
        for (std::size_t i = 0; i < aColumns.size(); ++i)
            fWriter.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(aColumns[i].second);
        fWriter.ExecSQL();
    }
    void Exec(const QString& aSql)
    {
        fWriter.SetSQL(aSql);
        fWriter.ExecSQL();
    }

    // A competitor as the program writes one: not vacant, and for every stage finish type 0,
    // classified and running unless aColumns says otherwise.
    void Competitor(int aID, const TColumns& aColumns, int aStages = 3)
    {
        TColumns columns { { QStringLiteral("ID"), aID }, { QStringLiteral("IsVacant"), 0 },
            { QStringLiteral("StartFeeType"), 0 } };
        for (int stage = 1; stage <= aStages; ++stage) {
            columns.emplace_back(QStringLiteral("FinishType%1").arg(stage), 0);
            columns.emplace_back(QStringLiteral("NotClassified%1").arg(stage), 0);
        }
        for (const auto& [name, value] : aColumns) {
            bool replaced = false;
            for (auto& column : columns)
                if (column.first.compare(name, Qt::CaseInsensitive) == 0) {
                    column.second = value;
                    replaced = true;
                }
            if (!replaced)
                columns.emplace_back(name, value);
        }
        Insert(QStringLiteral("qrvCompetitor"), columns);
    }

    void Course(int aID, const QString& aName, int aStage, const Variant& aLength, const Variant& aClimb,
        const QList<int>& aControls)
    {
        TColumns columns { { "ID", aID }, { "CourseName", aName }, { "Stage", aStage }, { "Length", aLength },
            { "Climb", aClimb } };
        for (int k = 0; k < aControls.size(); ++k)
            columns.emplace_back(QStringLiteral("Control%1").arg(k + 1), QString::number(aControls[k]));
        Insert(QStringLiteral("qrvCourse"), columns);
    }

    // A stored readout of a 24-hour card with punches (code, clock seconds) and its finish.
    void Readout(int aID, int aFinish, const std::vector<std::pair<int, int>>& aPunches)
    {
        Insert(QStringLiteral("qrvSICardReadout"),
            { { "ID", aID }, { "CardNumber", 1000 + aID },
                { "ReadoutTime", QDateTime(QDate(2026, 6, 13), QTime(12, 0)) }, { "StartTime", 61166 },
                { "FinishTime", aFinish }, { "CardType", 2 } });
        for (const auto& [code, time] : aPunches)
            Insert(QStringLiteral("qrvSIPunches"),
                { { "ReadoutID", aID }, { "Code", code }, { "PunchTime", time } });
    }

private:
    TFbQuery& fWriter;
};

class TListsDatabase : public TListsWriter
{
public:
    TListsDatabase()
        : TListsWriter(fQuery)
    {
        fQuery.SetConnection(CompetitionConnection);
        CreatePredefinedReports();
    }
    ~TListsDatabase()
    {
        fQuery.Close();
        CompetitionTransaction->Commit();
        FreePredefinedReports();
        ReportSelections.Reset();
    }

    // The list of aType for aStage as the lists window makes it: a working copy of the catalogue
    // entry, generated on the shared connection.
    TListTable List(TReportType aType, int aStage, const TListEnvironment& aEnvironment = Environment())
    {
        const TReport copy = TReport::WorkingCopy(
            *PredefinedReports[aType], aStage, PredefinedReports[aType]->AllStagesValue);
        return GenerateList(fQuery, copy, aStage, aEnvironment);
    }

    // The program's default settings; lists show the clock time of starts (10:00:00 first starts).
    static TListEnvironment Environment()
    {
        TListEnvironment environment;
        environment.Settings = std::make_shared<TSettings>();
        environment.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(11, 0)); };
        return environment;
    }

    TFbQuery& Query() { return fQuery; }

private:
    TempCompetitionDatabase fDatabase;
    TFbQuery fQuery;
};

// The three-stage competition of the golden lists. Stage 1 "Sprint" (10:00:00 on 13 June 2026),
// stage 2 without a name, stage 3 "Long"; courses of the classes (Set_CoursesType 0).
//   H21 (course A, 3 controls; A2; A3): two tied winners, a third, an own course C, a runner with
//     finish type 1 and no time yet, a faster runner not classified, a mispunch, a did-not-finish
//     without club, start number, chip or start time, a vacant place.
//   D21 (course B without length or climb; B2): disqualified, did not start, one still out, one
//     not running the stage, one without a club.
//   H50: no competitors. Open: no course in stage 1.
// Stage 1 has an unsynchronised control (42) and a voided leg (32 to 33); course A3 belongs to
// stage 3 only.
inline void FillThreeStages(TListsWriter& db)
{
    db.Insert("qrvCompetition",
        { { "ID", 1 }, { "CompetitionName", "Fjord Cup" }, { "NumberOfStages", 3 }, { "Set_CoursesType", 0 },
            { "Name1", "Sprint" }, { "Name3", "Long" },
            { "Date1", QDateTime(QDate(2026, 6, 13), QTime(0, 0)) },
            { "Date2", QDateTime(QDate(2026, 6, 14), QTime(0, 0)) },
            { "Date3", QDateTime(QDate(2026, 6, 15), QTime(0, 0)) }, { "FirstStart1", 36000 },
            { "FirstStart2", 36000 }, { "FirstStart3", 36000 }, { "DBVersion", 406 } });
    db.Insert("qrvCountry", { { "ID", 1 }, { "LongName", "Norway" }, { "ShortName", "NOR" } });
    db.Insert("qrvCountry", { { "ID", 2 }, { "LongName", "Sweden" }, { "ShortName", "SWE" } });
    db.Insert("qrvClub",
        { { "ID", 1 }, { "LongName", "Alpha OK" }, { "ShortName", "ALP" }, { "CountryID", 1 },
            { "StartFeeType", 0 } });
    db.Insert("qrvClub",
        { { "ID", 2 }, { "LongName", "Beta IF" }, { "ShortName", "BET" }, { "CountryID", 2 },
            { "StartFeeType", 0 } });
    db.Insert("qrvClub",
        { { "ID", 3 }, { "LongName", "Gamma SK" }, { "ShortName", "GAM" }, { "CountryID", 1 },
            { "StartFeeType", 0 } });

    db.Course(11, "A", 1, 5200, 180, { 31, 32, 33 });
    db.Course(12, "B", 1, Variant::Null(), Variant::Null(), { 41, 42 });
    db.Course(13, "C", 1, 2500, 60, { 31, 33 });
    db.Course(21, "A2", 2, 4000, 100, { 34, 35 });
    db.Course(22, "B2", 2, 3000, 90, { 44 });
    db.Course(31, "A3", 3, 9000, 300, { 36 });
    db.Insert("qrvCategory",
        { { "ID", 1 }, { "CategoryName", "H21" }, { "CourseID1", 11 }, { "CourseID2", 21 },
            { "CourseID3", 31 } });
    db.Insert(
        "qrvCategory", { { "ID", 2 }, { "CategoryName", "D21" }, { "CourseID1", 12 }, { "CourseID2", 22 } });
    db.Insert("qrvCategory", { { "ID", 3 }, { "CategoryName", "H50" }, { "CourseID1", 11 } });
    db.Insert("qrvCategory", { { "ID", 4 }, { "CategoryName", "Open" } });
    db.Insert("qrvUnsyncControl", { { "ID", 1 }, { "Stage", 1 }, { "ControlCode", 42 } });
    db.Insert("qrvVoidedLegs", { { "ID", 1 }, { "Stage", 1 }, { "FromControl", 32 }, { "ToControl", 33 } });

    // Punch clocks: 36000 is the stage's 10:00:00.
    db.Readout(1, 37800, { { 31, 36300 }, { 32, 36900 }, { 33, 37500 } });
    db.Readout(2, 37860, { { 31, 36420 }, { 32, 36960 }, { 33, 37560 } });
    db.Readout(3, 37980, { { 31, 36420 }, { 33, 37600 } });
    db.Readout(9, 38420, { { 31, 36720 }, { 33, 37900 } });
    db.Readout(10, 38300, { { 41, 36400 }, { 42, 37000 } });
    db.Readout(14, 38240, { { 41, 36840 }, { 42, 37400 } });

    using C = TColumns;
    // H21
    db.Competitor(1,
        C { { "FirstName", "Ola" }, { "LastName", "Hansen" }, { "ClubID", 1 }, { "CategoryID", 1 },
            { "StartNumber", 101 }, { "ChipNumber1", 5001 }, { "ChipNumber2", 5101 }, { "StartTime1", 0 },
            { "FinishType1", 1 }, { "CompetitionTime1", 180000 }, { "FinishTime1", 180000 },
            { "PunchID1", 1 }, { "StartTime2", 0 }, { "FinishType2", 1 }, { "CompetitionTime2", 120000 } });
    db.Competitor(2,
        C { { "FirstName", "Per" }, { "LastName", "Olsen" }, { "ClubID", 2 }, { "CategoryID", 1 },
            { "StartNumber", 102 }, { "ChipNumber1", 5002 }, { "StartTime1", 6000 }, { "FinishType1", 1 },
            { "CompetitionTime1", 180000 }, { "PunchID1", 2 }, { "StartTime2", 6000 }, { "FinishType2", 1 },
            { "CompetitionTime2", 130000 } });
    db.Competitor(3,
        C { { "FirstName", "Erik" }, { "LastName", "Dahl" }, { "ClubID", 1 }, { "CategoryID", 1 },
            { "StartNumber", 103 }, { "ChipNumber1", 5003 }, { "StartTime1", 12000 }, { "FinishType1", 1 },
            { "CompetitionTime1", 186000 }, { "PunchID1", 3 }, { "StartTime2", 12000 }, { "FinishType2", 1 },
            { "CompetitionTime2", 110000 } });
    db.Competitor(4,
        C { { "FirstName", "Jon" }, { "LastName", "Moen" }, { "CategoryID", 1 }, { "FinishType1", 3 },
            { "IsRunning2", 0 } });
    db.Competitor(5,
        C { { "FirstName", "Lars" }, { "LastName", "Strand" }, { "ClubID", 2 }, { "CategoryID", 1 },
            { "StartNumber", 105 }, { "StartTime1", 18000 }, { "FinishType1", 5 },
            { "CompetitionTime1", 170000 }, { "StartTime2", 18000 } });
    db.Competitor(6,
        C { { "FirstName", "Tor" }, { "LastName", "Vik" }, { "ClubID", 1 }, { "CategoryID", 1 },
            { "StartNumber", 106 }, { "StartTime1", 24000 }, { "FinishType1", 1 }, { "StartTime2", 24000 },
            { "FinishType2", 1 }, { "CompetitionTime2", 125000 } });
    db.Competitor(7,
        C { { "FirstName", "Nils" }, { "LastName", "Eide" }, { "ClubID", 2 }, { "CategoryID", 1 },
            { "StartNumber", 107 }, { "StartTime1", 30000 }, { "FinishType1", 1 },
            { "CompetitionTime1", 170000 }, { "NotClassified1", 1 }, { "StartTime2", 30000 } });
    db.Competitor(8,
        C { { "LastName", "Vacant" }, { "CategoryID", 1 }, { "IsVacant", 1 }, { "StartNumber", 108 },
            { "StartTime1", 36000 }, { "StartTime2", 36000 } });
    db.Competitor(9,
        C { { "FirstName", "Ivar" }, { "LastName", "Berg" }, { "ClubID", 1 }, { "CategoryID", 1 },
            { "StartNumber", 109 }, { "CourseID1", 13 }, { "StartTime1", 42000 }, { "FinishType1", 1 },
            { "CompetitionTime1", 200000 }, { "PunchID1", 9 }, { "StartTime2", 42000 } });
    // D21
    db.Competitor(10,
        C { { "FirstName", "Ingrid" }, { "LastName", "Ask" }, { "ClubID", 2 }, { "CategoryID", 2 },
            { "StartNumber", 201 }, { "StartTime1", 0 }, { "FinishType1", 2 }, { "CompetitionTime1", 190000 },
            { "PunchID1", 10 }, { "StartTime2", 0 } });
    db.Competitor(11,
        C { { "FirstName", "Liv" }, { "LastName", "Bakke" }, { "ClubID", 1 }, { "CategoryID", 2 },
            { "StartNumber", 202 }, { "StartTime1", 6000 }, { "FinishType1", 4 }, { "StartTime2", 6000 } });
    db.Competitor(12,
        C { { "FirstName", "Mari" }, { "LastName", "Foss" }, { "ClubID", 2 }, { "CategoryID", 2 },
            { "StartNumber", 203 }, { "StartTime1", 12000 }, { "StartTime2", 12000 } });
    db.Competitor(13,
        C { { "FirstName", "Siri" }, { "LastName", "Hauge" }, { "ClubID", 1 }, { "CategoryID", 2 },
            { "StartNumber", 204 }, { "StartTime1", 18000 }, { "IsRunning1", 0 }, { "StartTime2", 18000 } });
    db.Competitor(14,
        C { { "FirstName", "Tone" }, { "LastName", "Lie" }, { "CategoryID", 2 }, { "StartNumber", 205 },
            { "StartTime1", 24000 }, { "FinishType1", 1 }, { "CompetitionTime1", 200000 }, { "PunchID1", 14 },
            { "StartTime2", 24000 } });
    // Open
    db.Competitor(15,
        C { { "FirstName", "Bjorn" }, { "LastName", "Nes" }, { "ClubID", 1 }, { "CategoryID", 4 },
            { "StartNumber", 301 }, { "FinishType1", 1 }, { "CompetitionTime1", 210000 } });
}

} // namespace lists_fixture
