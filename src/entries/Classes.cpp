/*
 * Stores, checks and deletes the competition's classes and courses, and answers the classes
 * window's questions about them. Edits go through SaveRecord or DeleteRows, which take a context
 * name, the statements to run and the message to show on failure. Lookups each open their own
 * read-only query with its own transaction. SaveClass is the one place where a class's stage links
 * are changed as a side effect: after the row is posted, the links the courses type no longer
 * allows are cleared in the same body.
 */
#include "entries/Classes.h"

#include "core/base/Translations.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditRecord.h"

#include <array>

// Type 1 keeps every option off. Type 2 turns all five on. Every other value, 0 included, offers
// only the link commands and the course column. For example, type 7 gets the same rules as type 0.
TCoursesTypeRules CoursesTypeRules(int aCoursesType)
{
    TCoursesTypeRules rules;
    switch (aCoursesType) {
    case 1:
        break;
    case 2:
        rules = { true, true, true, true, true };
        break;
    default:
        rules.LinkCommands = true;
        rules.CourseColumn = true;
        break;
    }
    return rules;
}

TEditOutcome CheckClass(const TEditRecord& aClass)
{
    if (aClass.Text(QStringLiteral("CategoryName")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("PLEASE_INPUT_CLASS_NAME"), QStringLiteral("Please input class name.")),
            QStringLiteral("CategoryName"));
    return TEditOutcome::Done();
}

TEditOutcome SaveClass(TEditRecord& aClass, int aCoursesType)
{
    // The check runs before SaveRecord, so a class without a name never reaches the database.
    if (TEditOutcome check = CheckClass(aClass); !check)
        return check;
    return SaveRecord(
        aClass, QStringLiteral("TNewCategoryForm.OKButtonClick"),
        [&] {
            // Post returns the class's ID, which the link statements below need for a class that
            // is being inserted.
            const int classID = aClass.Post();
            // In this case the lambda returns after the post, so every course choice of the class
            // stays as it is.
            if (aCoursesType == 1)
                return;
            const auto query = aClass.NewQuery();
            std::array<bool, MaxStages> linkedToGroup {};
            query->SetSQL(QStringLiteral("select * from qrvCategory where ID=:ID"));
            query->ParamByName(QStringLiteral("ID")).SetValue(classID);
            query->Open();
            // Only the first row is read, and the query is never advanced. The Eof test only
            // guards against a class row that is not found; in that case every flag stays false
            // and every stage is cleared.
            for (int stage = 1; stage <= MaxStages && !query->Eof(); ++stage)
                linkedToGroup[std::size_t(stage - 1)]
                    = !query->FieldByName(StageColumn(QStringLiteral("GroupID"), stage)).IsNull();
            query->Close();
            // With loops, a stage whose class has a GroupID<n> is skipped. For example, GroupID3
            // set and GroupID1 null keeps stage 3 and clears stage 1. For type 0 every stage is
            // cleared: the competitors' own CourseID<n> and the class's GroupID<n>.
            for (int stage = 1; stage <= MaxStages; ++stage) {
                if (aCoursesType == 2 && linkedToGroup[std::size_t(stage - 1)])
                    continue;
                query->SetSQL(QStringLiteral("update qrvCompetitor set %1=null where CategoryID=:ID")
                                  .arg(StageColumn(QStringLiteral("CourseID"), stage)));
                query->ParamByName(QStringLiteral("ID")).SetValue(classID);
                query->ExecSQL();
                query->SetSQL(QStringLiteral("update qrvCategory set %1=null where ID=:ID")
                                  .arg(StageColumn(QStringLiteral("GroupID"), stage)));
                query->ParamByName(QStringLiteral("ID")).SetValue(classID);
                query->ExecSQL();
            }
        },
        [](const std::exception&) { return CantUpdateDataText(); });
}

// "first 1" fetches at most one row, so a class with many competitors costs no more than one with
// a single competitor.
bool ClassHasCompetitors(const TFirebirdManager& aDatabase, int aClassID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select first 1 ID from qrvCompetitor where CategoryID=:CategoryID"));
    query->ParamByName(QStringLiteral("CategoryID")).SetValue(aClassID);
    query->Open();
    return !query->Eof();
}

std::vector<TClassChoice> ClassesForMovingCompetitors(const TFirebirdManager& aDatabase, int aClassID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select ID, CategoryName from qrvCategory"));
    std::vector<TClassChoice> classes;
    // No order clause is given, so the classes come in the order the database returns them. The
    // class being deleted is left out by comparing IDs.
    for (query->Open(); !query->Eof(); query->Next()) {
        if (query->Field(0).AsInteger() != aClassID)
            classes.push_back({ query->Field(0).AsInteger(), query->Field(1).AsString() });
    }
    return classes;
}

TEditOutcome DeleteClass(const TFirebirdManager& aDatabase, int aClassID, std::optional<int> aNewClassID)
{
    return DeleteRows(aDatabase, QStringLiteral("TEditClassesForm.DeleteClassButtonClick"),
        Tr(QStringLiteral("STR_CANT_DELETE_CLASS"),
            QStringLiteral("Can not delete this class, since you have runners in this class.")),
        [&](TFbQuery& aQuery) {
            // Competitors move before the delete, so the class row is no longer referenced once it
            // is removed.
            if (aNewClassID) {
                aQuery.SetSQL(QStringLiteral(
                    "update qrvCompetitor set CategoryID=:NewCategoryID where CategoryID=:OldCategoryID"));
                aQuery.ParamByName(QStringLiteral("NewCategoryID")).SetValue(*aNewClassID);
                aQuery.ParamByName(QStringLiteral("OldCategoryID")).SetValue(aClassID);
                aQuery.ExecSQL();
            }
            aQuery.SetSQL(QStringLiteral("delete from qrvCategory where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aClassID);
            aQuery.ExecSQL();
            // This is the row count of the delete alone; the update of the competitors is not
            // counted in it.
            return aQuery.RowsAffected();
        });
}

TEditOutcome DeleteCourse(const TFirebirdManager& aDatabase, int aCourseID)
{
    return DeleteRows(aDatabase, QStringLiteral("TEditClassesForm.DeleteCourseButtonClick"),
        Tr(QStringLiteral("STR_CANT_DELETE_COURSE"),
            QStringLiteral(
                "Can not delete this course, since you have classes/runners linked to this course.")),
        [aCourseID](TFbQuery& aQuery) {
            // No links are cleared first, so a class or competitor that still uses the course
            // makes the delete fail inside DeleteRows.
            aQuery.SetSQL(QStringLiteral("delete from qrvCourse where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCourseID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected();
        });
}

bool StageHasCourseGroups(const TFirebirdManager& aDatabase, int aStage)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select first 1 ID from qrvCourseGroup where Stage=:Stage"));
    query->ParamByName(QStringLiteral("Stage")).SetValue(aStage);
    query->Open();
    return !query->Eof();
}
