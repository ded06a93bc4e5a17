/*
 * Fills an empty competition database with fixed data that the upload tests compare against,
 * sending one insert statement at a time through the fixture's Exec.
 */
#include "support/UploadCompetition.h"

#include <QStringList>

void FillUploadCompetition(const TempCompetitionDatabase& aDatabase)
{
    // The IDs tie the rows together. Clubs point at countries 1 and 2, and both categories use
    // courses 20, 21 and 22, one per stage. Competitors point at clubs and categories, and
    // competitors 100 and 103 name their stage-1 readouts 1000 and 1001 through PunchID1. The
    // punches then name those readouts by ReadoutID. Readout 1000 holds controls 31, 32 and 33 of
    // course A1, while readout 1001 holds only 31 and 33, and competitor 103 has FinishType1 5.
    // Card 500100 matches competitor 100's ChipNumber1. Competitor 102 is the vacant entry:
    // IsVacant 1, no club and start times only.
    const QStringList rows = {
        "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
        "FirstStart3, DBVersion) values (1, 'Tri Cup', 3, 36000, 37800, 39600, 406)",
        "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenija', 'SLO')",
        "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Österreich & <Co>', 'AUT')",
        "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'OK Tisa', "
        "'TIS', 1, 0)",
        "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (11, 'Ski \"Club\" "
        "<Š>', 'SKC', 2, 0)",
        "insert into qrvCourse (ID, CourseName, Stage, Length, Control1, Control2, Control3) values (20, "
        "'A1', 1, 4500, '31', '32', '33')",
        "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (21, 'A2', 2, '41', '42')",
        "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (22, 'A3', 3, '51', '52')",
        "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, CourseID3) values (1, 'H21', 20, "
        "21, 22)",
        "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, CourseID3) values (2, 'Ž21', 20, "
        "21, 22)",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1, "
        "VeskoProfileID, VeskoEntryID, IsVacant, StartFeeType, StartTime1, StartTime2, StartTime3, "
        "FinishType1, CompetitionTime1, FinishType2, CompetitionTime2, FinishType3, CompetitionTime3, "
        "PunchID1) values (100, 'Jan', 'Novák', 10, 1, 500100, 9001, 5001, 0, 0, 6000, 3000, 1200, 1, "
        "110000, 1, 360000, 1, 370000, 1000)",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, VeskoProfileID, "
        "VeskoEntryID, IsVacant, StartFeeType, StartTime1, StartTime2, StartTime3, FinishType1, "
        "CompetitionTime1, FinishType2, FinishType3, CompetitionTime3) values (101, 'Eva', 'Řezníčková', "
        "11, 2, 9002, 5002, 0, 0, 12000, 9000, 4800, 1, 400000, 3, 1, 410000)",
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, StartFeeType, StartTime1, "
        "StartTime2, StartTime3) values (102, '', 'Vacant', 1, 1, 0, 18000, 15000, 2400)",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, VeskoEntryID, IsVacant, "
        "StartFeeType, StartTime1, StartTime2, StartTime3, FinishType1, CompetitionTime1, FinishType2, "
        "CompetitionTime2, FinishType3, CompetitionTime3, PunchID1) values (103, 'Petr', 'Kos & <Syn>', "
        "10, 1, 5003, 0, 0, 24000, 6000, 3600, 5, 300000, 1, 300000, 1, 390000, 1001)",
        "insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, FinishTime, CardType) values (1000, "
        "500100, '2026-04-01 11:00:00', 37160, 2)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1000, 31, 36360)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (2, 1000, 32, 36660)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (3, 1000, 33, 37000)",
        "insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, FinishTime, CardType) values (1001, "
        "500103, '2026-04-01 11:05:00', 37240, 2)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (4, 1001, 31, 36540)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (5, 1001, 33, 36900)",
    };
    // The statements run in list order, so countries, courses, categories and readouts are
    // inserted before the rows that name them.
    for (const QString& row : rows)
        aDatabase.Exec(row);
}
