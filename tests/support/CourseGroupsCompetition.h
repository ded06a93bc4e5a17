#pragma once

#include "support/TempCompetitionDatabase.h"

// A two-stage loop-course competition for the course-group tests. Stage 1: courses A (1), B (2),
// C (3), D (4) in no group; E (5) in Loop (1); F (6) in Linked (2), which the class W21 runs.
// H21 runs A in stage 1; M35 runs B in stage 2 only; a competitor chose C himself. Stage 2: G (7)
// in Later (3). New groups get IDs above 100.
inline void FillCourseGroupsCompetition(const TempCompetitionDatabase& aDatabase)
{
    for (const char* sql : {
             "set generator QRVCOURSEGROUP_ID_GEN to 100",
             "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, DBVersion) "
             "values (1, 'Loops', 2, 2, 406)",
             "insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loop', 1)",
             "insert into qrvCourseGroup (ID, GroupName, Stage) values (2, 'Linked', 1)",
             "insert into qrvCourseGroup (ID, GroupName, Stage) values (3, 'Later', 2)",
             "insert into qrvCourse (ID, CourseName, Stage) values (1, 'A', 1)",
             "insert into qrvCourse (ID, CourseName, Stage) values (2, 'B', 1)",
             "insert into qrvCourse (ID, CourseName, Stage) values (3, 'C', 1)",
             "insert into qrvCourse (ID, CourseName, Stage) values (4, 'D', 1)",
             "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (5, 'E', 1, 1)",
             "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (6, 'F', 1, 2)",
             "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (7, 'G', 2, 3)",
             "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)",
             "insert into qrvCategory (ID, CategoryName, CourseID2) values (2, 'M35', 2)",
             "insert into qrvCategory (ID, CategoryName, GroupID1) values (3, 'W21', 2)",
             "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CourseID1) "
             "values (1, 'Ana', 'Novak', 1, 3)",
         })
        aDatabase.Exec(QString::fromUtf8(sql));
}
