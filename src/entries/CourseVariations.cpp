/*
 * Reads and writes the per-stage course data behind the course-variations dialog: which classes
 * have a course group in a stage, which courses a class's group holds, and the SQL listing a
 * class's competitors with the course they run. Every statement takes its stage-specific column
 * from StageColumn, so the stage number decides which column is read or updated. SelectEveryKth
 * turns the organiser's "every k-th from row n" choice into 0-based row positions.
 * SetCompetitorsCourse or UnlinkCompetitorsCourse then set or clear the own course of the
 * competitors behind those rows.
 */
#include "entries/CourseVariations.h"

#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"

#include <algorithm>

int CorrectVariationStage(int aStage, int aNumberOfStages)
{
    // The inner max keeps the upper bound at 1 or more, so a stage count of 0 still gives stage 1.
    // Stage 5 of 3 gives 3; stage 0 or -2 gives 1.
    return std::max(1, std::min(aStage, std::max(1, aNumberOfStages)));
}

std::vector<TVariationItem> LoadVariationClasses(const TFirebirdManager& aDatabase, int aStage)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    // Only classes whose group column for this stage is set are listed.
    query->SetSQL(QStringLiteral("select CategoryName, ID from qrvCategory where ")
        + StageColumn(QStringLiteral("GroupID"), aStage) + QStringLiteral(" is not null"));
    std::vector<TVariationItem> items;
    for (query->Open(); !query->Eof(); query->Next())
        items.push_back({ query->Field(0).AsString(), query->Field(1).AsInteger() });
    return items;
}

std::vector<TVariationItem> LoadVariationCourses(const TFirebirdManager& aDatabase, int aStage, int aClassID)
{
    const QString groupColumn = StageColumn(QStringLiteral("GroupID"), aStage);
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select ") + groupColumn + QStringLiteral(" from qrvCategory where ID=:ID"));
    query->ParamByName(QStringLiteral("ID")).SetValue(aClassID);
    query->Open();
    std::vector<TVariationItem> items;
    // An unknown class ID, or a class with no group in the stage, gives the empty list without
    // running the second query.
    if (query->Eof() || query->Field(0).IsNull())
        return items;
    const int groupID = query->Field(0).AsInteger();
    // The same query object runs the course read, after the group ID has been taken from the first
    // result.
    query->SetSQL(QStringLiteral("select * from qrvCourse where GroupID=:GroupID"));
    query->ParamByName(QStringLiteral("GroupID")).SetValue(groupID);
    for (query->Open(); !query->Eof(); query->Next())
        items.push_back({ query->FieldByName(QStringLiteral("CourseName")).AsString(),
            query->FieldByName(QStringLiteral("ID")).AsInteger() });
    return items;
}

QString CourseVariationsSQL(int aStage, bool aShowVacants)
{
    // s is appended to both CourseID columns and is also compared with qrvCourse.Stage, so it
    // serves as the column suffix and as the stage value.
    const QString s = StageColumn(QString(), aStage);
    // coalesce takes the competitor's own course, else the class's, else -1. The where clause
    // keeps courses of this stage, plus rows with no joined course (the -1 case, where
    // qrvCourse.stage is null).
    QString sql
        = QStringLiteral(
              "select qrvCompetitor.ID, qrvClub.LongName as ClubName, qrvCountry.LongName as CountryName, "
              "coalesce (qrvCompetitor.COURSEID")
        + s + QStringLiteral(", qrvCategory.COURSEID") + s
        + QStringLiteral(
            ", -1) as CourseID, FirstName, LastName, CategoryName, CourseName from qrvCompetitor "
            "left outer join qrvCategory on qrvCompetitor.CategoryID = qrvCategory.ID "
            "left outer join qrvCourse  on coalesce (qrvCompetitor.CourseID")
        + s + QStringLiteral(", qrvCategory.CourseID") + s
        + QStringLiteral(
            " , -1) = qrvCourse.ID left outer join qrvClub on qrvCompetitor.ClubID = qrvClub.ID "
            "left outer join qrvCountry on qrvClub.CountryID = qrvCountry.ID where (QRVCOURSE.Stage=")
        + s + QStringLiteral("  or qrvcourse.stage is null)and CategoryID=:CategoryID ");
    if (!aShowVacants)
        sql += QStringLiteral(" and IsVacant=0 ");
    return sql;
}

std::vector<int> SelectEveryKth(int aRowCount, int aStartingFrom, int aEvery)
{
    std::vector<int> rows;
    // An aEvery below 1 counts as 1 so the loop always advances, and a start below 1 begins at row
    // 1. Every 3 from 2 over 10 rows visits rows 2, 5 and 8 and stores 1, 4 and 7.
    const int every = std::max(1, aEvery);
    for (int row = std::max(1, aStartingFrom); row <= aRowCount; row += every)
        rows.push_back(row - 1);
    return rows;
}

void SetCompetitorsCourse(
    const TFirebirdManager& aDatabase, int aStage, int aCourseID, const std::vector<int>& aCompetitorIDs)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(true, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("update qrvCompetitor set ")
        + StageColumn(QStringLiteral("CourseID"), aStage)
        + QStringLiteral("=:CourseID where ID=:CompetitorID"));
    // Both parameters are set again before each execution. An exception leaves the competitors
    // after the failing one unchanged.
    for (int id : aCompetitorIDs) {
        query->ParamByName(QStringLiteral("CourseID")).SetValue(aCourseID);
        query->ParamByName(QStringLiteral("CompetitorID")).SetValue(id);
        query->ExecSQL();
    }
}

void UnlinkCompetitorsCourse(
    const TFirebirdManager& aDatabase, int aStage, const std::vector<int>& aCompetitorIDs)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("update qrvCompetitor set ")
        + StageColumn(QStringLiteral("CourseID"), aStage) + QStringLiteral("=null where ID=:CompetitorID"));
    // The update is prepared once and then run once per competitor ID, with only the ID changing.
    query->Prepare();
    for (int id : aCompetitorIDs) {
        query->ParamByName(QStringLiteral("CompetitorID")).SetValue(id);
        query->ExecSQL();
    }
    // The commit happens only after every row has been updated, so an exception before it stores
    // none of them.
    query->OwnTransaction().Commit();
}
