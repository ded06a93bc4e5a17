#pragma once

// The three-stage competition the export tests share. Stage 2 (first start 10:30) holds:
//   H21 on course B (5300 m, 120 m, controls 41 42 43):
//     100 Jan Dvořák, OK Žižkov (CZE), 60:00, second; every punch; a rented chip, National ID CZ123;
//     101 Ana Núñez, club 'Club "A"; B' without a country, 55:00, first; control 42 missed;
//     102 Søren with a line break in his last name, no club: the best time, not classified;
//     104 Not Running: IsRunning 0;
//   D21 on course Short (6000 m, 200 m, controls 51 52):
//     103 Eva "=1+1", no club, disqualified with a time; both punches;
//   Open, without a course:
//     105 Pat 'O"Brien; Jr', no result, IsRunning unset.
// Stage 1 and 3 carry a few results and chips for the stage columns.

#include "core/db/CompetitionData.h"
#include "support/TempCompetitionDatabase.h"

#include <QString>
#include <QStringList>

inline void FillExportCompetition(const TempCompetitionDatabase& aDatabase)
{
    const QStringList rows = {
        "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
        "FirstStart3, "
        "DBVersion) values (1, 'Export Cup', 3, 36000, 37800, 32400, 406)",
        "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')",
        "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'OK Žižkov', "
        "'ZIZ', 1, "
        "0)",
        "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (11, 'Club \"A\"; B', 'CAB', 0)",
        "insert into qrvCourse (ID, CourseName, Stage, Length, Climb, Control1, Control2, Control3) values "
        "(21, 'B', 2, 5300, 120, '41', '42', '43')",
        "insert into qrvCourse (ID, CourseName, Stage, Length, Climb, Control1, Control2) values "
        "(22, 'Short', 2, 6000, 200, '51', '52')",
        "insert into qrvCategory (ID, CategoryName, CourseID2) values (1, 'H21', 21)",
        "insert into qrvCategory (ID, CategoryName, CourseID2) values (2, 'D21', 22)",
        "insert into qrvCategory (ID, CategoryName) values (3, 'Open')",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, YearOfBirth, "
        "NationalID, ChipRented, ChipNumber1, ChipNumber2, ChipNumber3, StartTimeBlock2, IsRunning2, "
        "StartTime2, FinishTime2, CompetitionTime2, FinishType2, PunchID2, StartFeeType, IsVacant) values "
        "(100, 'Jan', 'Dvořák', 10, 1, 5, 1990, 'CZ123', 1, 500101, 500100, 500103, 2, 1, 6000, 366000, "
        "360000, 1, 1000, 0, 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, IsRunning2, StartTime2, "
        "FinishTime2, CompetitionTime2, FinishType2, PunchID2, ChipNumber1, StartFeeType, IsVacant) values "
        "(101, 'Ana', 'Núñez', 11, 1, 1, 12000, 342000, 330000, 1, 1001, 700001, 0, 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsRunning2, StartTime2, "
        "FinishTime2, "
        "CompetitionTime2, FinishType2, NotClassified2, StartFeeType, IsVacant) values "
        "(102, 'Søren', 'Line\nBreak', 1, 1, 18000, 318000, 300000, 1, 1, 0, 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsRunning2, StartTime2, "
        "FinishTime2, "
        "CompetitionTime2, FinishType2, PunchID2, StartFeeType, IsVacant) values "
        "(103, 'Eva', '=1+1', 2, 1, 0, 400000, 400000, 2, 1002, 0, 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsRunning2, StartTime2, "
        "StartFeeType, "
        "IsVacant) values (104, 'Not', 'Running', 1, 0, 24000, 0, 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartFeeType, IsVacant) "
        "values (105, 'Pat', 'O\"Brien; Jr', 3, 0, 0)",
        // Jan starts at 10:31:00: 41 after 5:00, 42 after 10:00, 43 after 15:00, finish after 60:00.
        "insert into qrvSICardReadout (ID, CardNumber, FinishTime, CardType) values (1000, 500100, 41460, 2)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1000, 41, 38160)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (2, 1000, 42, 38460)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (3, 1000, 43, 38760)",
        // Ana starts at 10:32:00: 41 after 4:00, no 42, 43 after 30:00.
        "insert into qrvSICardReadout (ID, CardNumber, FinishTime, CardType) values (1001, 700002, 41220, 2)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (4, 1001, 41, 38160)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (5, 1001, 43, 39720)",
        // Eva starts at 10:30:00: 51 after 10:00, 52 after 20:00.
        "insert into qrvSICardReadout (ID, CardNumber, FinishTime, CardType) values (1002, 700003, 41800, 2)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (6, 1002, 51, 38400)",
        "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (7, 1002, 52, 39000)",
    };
    for (const QString& row : rows)
        aDatabase.Exec(row);
    TCompetitionData::ReloadCompetitionData();
}

// The fixed export of stage 2 in Windows-1252 without the National ID, to the byte.
// clang-format off
inline const QByteArray FixedExportStage2Golden1252
    = "Stno;Chip;Database Id;Surname;First name;YB;S;Block;nc;Start;Finish;Time;Classifier;Club no.;Cl.name;"
      "City;Nat;Cl. no.;Short;Long;Num1;Num2;Num3;Text1;Text2;Text3;Adr. "
      "name;Street;Line2;Zip;City;Phone;Fax;EMail;Id/Club;Rented;Start fee;Paid;Course "
      "no.;Course;km;m;Course "
      "controls;Pl;Start punch;Finish "
      "punch;Control1;Punch1;Control2;Punch2;Control3;Punch3;Control4;Punch4;Control5;Punch5;Control6;Punch6;"
      "Control7;Punch7;Control8;Punch8;Control9;Punch9;Control10;Punch10;(may be more) ...\r\n"
      ";;\"103\";\"=1+1\";\"Eva\";;M;;0;00:00;66:40;66:40;4;;\"\";\"\";\"\";2;\"D21\";\"D21\";;;;\"\";\"\";"
      "\"\";"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;22;\"Short\";\"6\";\"200\";2;;;66:40;51;10:00;52;"
      "20:00;\r\n"
      ";;\"101\";\"N\xFA\xF1"
      "ez\";\"Ana\";;M;;0;02:00;57:00;55:00;0;11;\"CAB\";\"Club \"\"A\"\"; B\";\"\";1;\"H21\";\"H21\";;;;"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;21;\"B\";\"5.3\";\"120\";3;1;;57:"
      "00;"
      "41;04:00;;;43;30:00;\r\n"
      "5;500100;\"100\";\"Dvor\xE1k\";\"Jan\";1990;M;2;0;01:00;61:00;60:00;0;10;\"ZIZ\";\"OK "
      "\x8Ei\x9Ekov\";\"CZE\";1;\"H21\";\"H21\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;X;"
      "\"0,0\";0;21;\"B\";\"5.3\";\"120\";3;2;;61:00;41;05:00;42;10:00;43;15:00;\r\n"
      ";;\"102\";\"Line\nBreak\";\"S\xF8ren\";;M;;X;03:00;53:00;50:00;0;;\"\";\"\";\"\";1;\"H21\";\"H21\";;;;"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;21;\"B\";\"5.3\";\"120\";3;;;53:00;;;;;;;\r\n"
      ";;\"105\";\"O\"\"Brien; Jr\";\"Pat\";;M;;0;;;;0;;\"\";\"\";\"\";3;\"Open\";\"Open\";;;;\"\";\"\";\"\";"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;;\"\";\"0.0\";\"0\";0;;;;\r\n";
// clang-format on
