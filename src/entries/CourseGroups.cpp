/*
 * Reads a stage's courses and course groups, and moves courses into and out of groups, renames
 * groups and deletes them. Most changes go through Run, which opens a query with a transaction of
 * its own, commits after the change, and on any exception logs it and shows its message.
 * DeleteCourseGroup and SaveCourseGroup handle their transactions themselves. Stage numbers are
 * written into the statement text, so StageNumber rejects anything outside 1 to MaxStages before
 * any statement is built.
 */
#include "entries/CourseGroups.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditOutcome.h"

#include <stdexcept>

namespace {

QString StageNumber(int aStage)
{
    // For example, 0 or MaxStages + 1 throws invalid_argument. Inside Run it is caught as a
    // std::exception, so it is logged and shown.
    if (aStage < 1 || aStage > MaxStages)
        throw std::invalid_argument("stage " + std::to_string(aStage) + " is out of range");
    return QString::number(aStage);
}

void LogError(const QString& aWhere, const std::exception& aError)
{
    // Nothing is logged while ProgramLogger is unset.
    if (ProgramLogger)
        ProgramLogger->FatalError(aWhere + QStringLiteral(": ") + QString::fromUtf8(aError.what()));
}

// Runs aChange on a query of its own connection; an error is logged and shown with its message.
template <class Change> bool Run(const TFirebirdManager& aDatabase, const QString& aWhere, Change aChange)
{
    try {
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        aChange(*query);
        // Commit is reached only when aChange returns without throwing.
        query->OwnTransaction().Commit();
        return true;
    } catch (const std::exception& error) {
        LogError(aWhere, error);
        ShowErrorMessage(QString::fromUtf8(error.what()));
        return false;
    }
}

bool HasRow(TFbQuery& aQuery, const QString& aSql)
{
    aQuery.SetSQL(aSql);
    aQuery.Open();
    // True when the statement returns at least one row.
    const bool found = !aQuery.Eof();
    aQuery.Close();
    return found;
}

// "update qrvCourse set GroupID=null" for the course (aColumn "ID") or the group ("GroupID") aID.
bool Ungroup(const TFirebirdManager& aDatabase, const QString& aWhere, const QString& aColumn, int aID)
{
    return Run(aDatabase, QStringLiteral("TManageCourseGroupsForm.") + aWhere, [&](TFbQuery& aQuery) {
        // aColumn appears twice, so the parameter has the column's name; for example, "GroupID"
        // gives "where GroupID=:GroupID".
        aQuery.SetSQL(QStringLiteral("update qrvCourse set GroupID=null where %1=:%1").arg(aColumn));
        aQuery.ParamByName(aColumn).SetValue(aID);
        aQuery.ExecSQL();
    });
}

} // namespace

std::vector<const qrvCourse*> TStageCourseGroups::UngroupedCourses() const
{
    std::vector<const qrvCourse*> courses;
    for (const auto& course : Courses) {
        if (course->GroupID.isEmpty())
            courses.push_back(course.get());
    }
    return courses;
}

std::vector<const qrvCourse*> TStageCourseGroups::CoursesOfGroup(int aGroupID) const
{
    std::vector<const qrvCourse*> courses;
    for (const auto& course : Courses) {
        // The isEmpty test keeps courses with no group out before the comparison.
        if (!course->GroupID.isEmpty() && course->GroupID == Variant(aGroupID))
            courses.push_back(course.get());
    }
    return courses;
}

TStageCourseGroups LoadStageCourseGroups(const TFirebirdManager& aDatabase, int aStage)
{
    // A bad stage throws here, before any query is opened.
    const QString stage = StageNumber(aStage);
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    const TPersistentObjectLoader loader(&query->OwnConnection(), nullptr);
    TStageCourseGroups data;
    data.Courses = loader.LoadCollection<qrvCourse>(
        QStringLiteral("select * from qrvCourse where Stage = %1 order by ID").arg(stage), query.get());
    data.Groups = loader.LoadCollection<qrvCourseGroup>(
        QStringLiteral("select * from qrvCourseGroup where Stage = %1 order by ID").arg(stage), query.get());
    return data;
}

bool PutCoursesIntoGroup(
    const TFirebirdManager& aDatabase, int aStage, const std::vector<int>& aCourseIDs, int aGroupID)
{
    // An empty list returns false without touching the database or showing a message.
    if (aCourseIDs.empty())
        return false;
    bool refused = false;
    const bool stored = Run(
        aDatabase, QStringLiteral("TManageCourseGroupsForm.PutCoursesIntoGroup"), [&](TFbQuery& aQuery) {
            const QString courseID = QStringLiteral("CourseID") + StageNumber(aStage);
            const QString ids = FormatIDList(std::span<const int>(aCourseIDs));
            // If any class or competitor already uses one of the courses as its course for this
            // stage, the whole list is refused and no course is updated. The refusal message is
            // shown only after Run has returned.
            if (HasRow(aQuery,
                    QStringLiteral("select first 1 ID from qrvCategory where %1 in (%2)").arg(courseID, ids))
                || HasRow(aQuery,
                    QStringLiteral("select first 1 ID from qrvCompetitor where %1 in (%2)")
                        .arg(courseID, ids))) {
                refused = true;
                return;
            }
            // One statement is prepared, and its parameters are bound again for each course.
            aQuery.SetSQL(QStringLiteral("update qrvCourse set GroupID=:GroupID where ID=:ID"));
            for (const int id : aCourseIDs) {
                aQuery.ParamByName(QStringLiteral("GroupID")).SetValue(aGroupID);
                aQuery.ParamByName(QStringLiteral("ID")).SetValue(id);
                aQuery.ExecSQL();
            }
        });
    if (refused) {
        ShowErrorMessage(Tr(QStringLiteral("STR_CANT_MOVE_COURSE"),
            QStringLiteral("Can not move course(s) to the group because one of the courses is already linked "
                           "to a competitor or to a class.")));
    }
    return stored && !refused;
}

bool TakeCourseOutOfGroup(const TFirebirdManager& aDatabase, int aCourseID)
{
    return Ungroup(aDatabase, QStringLiteral("TakeCourseOutOfGroup"), QStringLiteral("ID"), aCourseID);
}

bool TakeCoursesOutOfGroup(const TFirebirdManager& aDatabase, int aGroupID)
{
    return Ungroup(aDatabase, QStringLiteral("TakeCoursesOutOfGroup"), QStringLiteral("GroupID"), aGroupID);
}

bool DeleteCourseGroup(const TFirebirdManager& aDatabase, int aGroupID)
{
    try {
        // The ungrouping and the delete share one transaction and are committed together, so a
        // failed delete does not leave the courses ungrouped.
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        query->SetSQL(QStringLiteral("update qrvCourse set GroupID=null where GroupID=:GroupID"));
        query->ParamByName(QStringLiteral("GroupID")).SetValue(aGroupID);
        query->ExecSQL();
        query->SetSQL(QStringLiteral("delete from qrvCourseGroup where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(aGroupID);
        query->ExecSQL();
        query->OwnTransaction().Commit();
        return true;
    } catch (const EFirebirdError& error) {
        // A foreign-key violation means a class still links to the group. It gets its own message
        // and is not logged; every other error is logged and gets the general message.
        if (error.IsForeignKeyViolation()) {
            ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_DELETING_GROUP"),
                QStringLiteral(
                    "You can not delete this course group because there are classes linked to it.")));
            return false;
        }
        LogError(QStringLiteral("TManageCourseGroupsForm.DeleteGroup"), error);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("TManageCourseGroupsForm.DeleteGroup"), error);
    }
    ShowErrorMessage(Tr(QStringLiteral("ERROR_DELETING_GROUP"),
        QStringLiteral("Unexpected error while deleting course group.")));
    return false;
}

std::optional<QString> LoadCourseGroupName(const TFirebirdManager& aDatabase, int aGroupID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select GroupName from qrvCourseGroup where ID=:ID"));
    query->ParamByName(QStringLiteral("ID")).SetValue(aGroupID);
    query->Open();
    // No group with that ID gives nullopt.
    if (query->Eof())
        return std::nullopt;
    return query->Field(0).AsString();
}

int SaveCourseGroup(
    const TFirebirdManager& aDatabase, std::optional<int> aGroupID, const QString& aGroupName, int aStage)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    qrvCourseGroup group(nullptr, query.get());
    group.GroupName = aGroupName;
    // With an ID, only GroupName is written; without one, a new group is inserted for aStage.
    // Exceptions from Update or Insert are not caught here and pass to the caller.
    if (aGroupID) {
        group.ID = *aGroupID;
        group.IsLoaded = true;
        group.Update({ QStringLiteral("GroupName") });
        // A group deleted at another station meanwhile is not renamed into being.
        if (query->RowsAffected() == 0) {
            // The transaction is rolled back before the exception is thrown.
            query->OwnTransaction().Rollback();
            throw EFirebirdError(CantUpdateDataText());
        }
    } else {
        group.Stage = aStage;
        group.Insert();
    }
    query->OwnTransaction().Commit();
    return group.ID;
}
