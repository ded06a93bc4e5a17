/*
 * Writes the imported courses to the database within a single transaction held by TCourseStore:
 * the stage's old courses and groups go first in the delete mode, then each course is updated or
 * inserted as the planner decides, then classes are linked, then the transaction commits.
 * Statements used once per course are prepared on first use and reused. Any exception ends the
 * store before the commit, and StoreImportedCourses then clears the InsertedID values.
 */
#include "entries/CourseImportStore.h"

#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"

#include <QHash>
#include <stdexcept>

namespace {

QString Stage(int aStage)
{
    // The stage number becomes part of column names such as CourseID3, so it is range-checked
    // before it enters SQL text.
    if (aStage < 1 || aStage > MaxStages)
        throw std::invalid_argument("stage " + std::to_string(aStage) + " is out of range");
    return QString::number(aStage);
}

// "Control1, Control2, ..., Control70" with aPrefix before each name.
QString ControlList(const QString& aPrefix)
{
    // With the prefix ":" the list names the parameters of the columns the bare list names, so the
    // insert's two lists line up position by position.
    QStringList names;
    for (int i = 1; i <= MaxCourseControls; ++i)
        names.append(aPrefix + QStringLiteral("Control") + QString::number(i));
    return names.join(QStringLiteral(", "));
}

QString ControlAssignments()
{
    // Yields "Control1=:Control1, Control2=:Control2, ..." for the update's set clause.
    QStringList assignments;
    for (int i = 1; i <= MaxCourseControls; ++i) {
        const QString name = QStringLiteral("Control") + QString::number(i);
        assignments.append(name + QStringLiteral("=:") + name);
    }
    return assignments.join(QStringLiteral(", "));
}

Variant Optional(const std::optional<int>& aValue)
{
    // An absent length or climb is stored as NULL, not 0.
    return aValue ? Variant(*aValue) : Variant::Null();
}

// Length, climb and Control1..Control70 of a course row from a variation; NULL after the last code.
void SetVariationParams(TFbQuery& aQuery, const TImportVariation& aVariation)
{
    // The check runs before any parameter is set, so a long variation fails the whole store
    // instead of losing codes.
    if (aVariation.Controls.size() > MaxCourseControls)
        throw std::length_error("a variation has more controls than a course can hold");
    aQuery.ParamByName(QStringLiteral("Length")).SetValue(Optional(aVariation.Length));
    aQuery.ParamByName(QStringLiteral("Climb")).SetValue(Optional(aVariation.Climb));
    // Every control parameter is set on each call, so a reused statement keeps no codes of a
    // longer earlier variation: 12 codes leave Control13 to Control70 NULL.
    for (int i = 0; i < MaxCourseControls; ++i) {
        aQuery.ParamByName(QStringLiteral("Control") + QString::number(i + 1))
            .SetValue(i < aVariation.Controls.size() ? Variant(aVariation.Controls[i]) : Variant::Null());
    }
}

class TCourseStore
{
public:
    // An out-of-range stage throws from Stage() before fQuery and its transaction are created,
    // since members start in declaration order.
    TCourseStore(const TFirebirdManager& aDatabase, const TCourseImportOptions& aOptions)
        : fDatabase(aDatabase)
        , fOptions(aOptions)
        , fStage(Stage(aOptions.Stage))
        , fQuery(TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase))
    {
    }

    void Store(std::vector<TImportCourse>& aCourses)
    {
        if (fOptions.Mode == TCourseImportMode::DeleteOldCourses)
            DeleteOldCourses();
        // The stage's courses are loaded only in the reuse mode; the other modes give the planner
        // an empty list.
        TCourseImportPlanner planner(fOptions.Mode,
            fOptions.Mode == TCourseImportMode::UseExistingCourses ? LoadStageCourses(*fQuery, fOptions.Stage)
                                                                   : std::vector<std::pair<QString, int>> {});
        // Planning in list order lets a course stored earlier be found by the planner for later
        // courses of its name.
        for (TImportCourse& course : aCourses) {
            const TCourseImportPlanner::TStep step = planner.Plan(course);
            if (step.Action == TCourseImportAction::Update)
                UpdateCourse(step.ExistingID, course);
            else if (step.Action == TCourseImportAction::Insert)
                InsertCourse(course, planner);
        }
        // Linking follows every insert, so each course's InsertedID is known.
        if (fOptions.AutoLinkClassesAndCourses)
            LinkClasses(aCourses);
        // Nothing is committed unless every earlier step finished.
        fQuery->OwnTransaction().Commit();
    }

private:
    // The SQL is used only when the slot is empty, so each slot must always be asked with the same
    // text.
    TFbQuery& Statement(std::unique_ptr<TFbQuery>& aSlot, const QString& aSql)
    {
        if (!aSlot) {
            aSlot = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
            aSlot->SetSQL(aSql);
        }
        return *aSlot;
    }

    // One-off statements get a fresh query each time; Stage is bound only when the SQL names it.
    void Exec(const QString& aSql)
    {
        auto query = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
        query->SetSQL(aSql);
        if (query->FindParam(QStringLiteral("Stage")))
            query->ParamByName(QStringLiteral("Stage")).SetValue(fOptions.Stage);
        query->ExecSQL();
    }

    void DeleteOldCourses()
    {
        // Every group of the stage goes, so the classes' group links go with the course links.
        const QString courseID = QStringLiteral("CourseID") + fStage;
        const QString groupID = QStringLiteral("GroupID") + fStage;
        // Links are cleared in every row that has one, since these columns belong to this stage,
        // and before the course and group rows are deleted.
        Exec(QStringLiteral("update qrvCompetitor set %1=null where %1 is not null").arg(courseID));
        Exec(QStringLiteral("update qrvCategory set %1=null, %2=null where %1 is not null or %2 is not null")
                 .arg(courseID, groupID));
        Exec(QStringLiteral("delete from qrvCourse where Stage=:Stage"));
        Exec(QStringLiteral("delete from qrvCourseGroup where Stage=:Stage"));
    }

    void UpdateCourse(int aID, const TImportCourse& aCourse)
    {
        TFbQuery& update = Statement(fUpdate,
            QStringLiteral("update qrvCourse set CourseName=:CourseName, Length=:Length, Climb=:Climb, %1 "
                           "where ID=:ID")
                .arg(ControlAssignments()));
        update.ParamByName(QStringLiteral("CourseName")).SetValue(aCourse.CourseName);
        // The planner chooses Update only for exactly one variation, so front() exists; the name
        // written equals the existing one, found by exact match, and the row keeps its ID.
        SetVariationParams(update, aCourse.ListOfVariations.front());
        update.ParamByName(QStringLiteral("ID")).SetValue(aID);
        update.ExecSQL();
    }

    void InsertCourse(TImportCourse& aCourse, TCourseImportPlanner& aPlanner)
    {
        // A single-variation course is inserted with a NULL GroupID.
        Variant groupID = Variant::Null();
        if (aCourse.ListOfVariations.size() > 1) {
            TFbQuery& group = Statement(fInsertGroup,
                QStringLiteral("insert into qrvCourseGroup (GroupName, Stage) values (:GroupName, :Stage) "
                               "returning ID"));
            group.ParamByName(QStringLiteral("GroupName")).SetValue(aCourse.CourseName);
            group.ParamByName(QStringLiteral("Stage")).SetValue(fOptions.Stage);
            group.ExecSQL();
            // The new group's ID is read back through the returning clause.
            groupID = group.ParamByName(QStringLiteral("RET_ID")).AsInteger();
        }
        TFbQuery& insert = Statement(fInsertCourse,
            QStringLiteral("insert into qrvCourse (CourseName, GroupID, Stage, Length, Climb, %1) "
                           "values (:CourseName, :GroupID, :Stage, :Length, :Climb, %2) returning ID")
                .arg(ControlList({}), ControlList(QStringLiteral(":"))));
        for (const TImportVariation& variation : aCourse.ListOfVariations) {
            const QString name = StoredCourseName(aCourse, variation);
            insert.ParamByName(QStringLiteral("CourseName")).SetValue(name);
            insert.ParamByName(QStringLiteral("GroupID")).SetValue(groupID);
            insert.ParamByName(QStringLiteral("Stage")).SetValue(fOptions.Stage);
            SetVariationParams(insert, variation);
            insert.ExecSQL();
            // For a group, InsertedID ends as the last variation's row; LinkClasses skips such
            // courses.
            aCourse.InsertedID = insert.ParamByName(QStringLiteral("RET_ID")).AsInteger();
            // A later course of the file with this stored name is then updated instead of inserted
            // again, in the reuse mode.
            aPlanner.Stored(name, aCourse.InsertedID);
        }
    }

    void LinkClasses(const std::vector<TImportCourse>& aCourses)
    {
        // The same first-of-each-case-folded-name rule as the preview, so the links made are the
        // ones previewed.
        QHash<QString, int> classes; // case-folded name -> first class of that name
        for (const auto& [name, id] : LoadClassNames(*fQuery)) {
            const QString key = name.toCaseFolded();
            if (!classes.contains(key))
                classes.insert(key, id);
        }
        TFbQuery& link = Statement(fLink,
            QStringLiteral("update qrvCategory set GroupID%1=null, CourseID%1=:CourseID where ID=:CategoryID")
                .arg(fStage));
        for (const TImportCourse& course : aCourses) {
            // Courses arriving with InsertedID 0 keep it unless inserted here, so updated,
            // unchanged and empty courses are skipped, and groups by their count.
            if (course.InsertedID == 0 || course.ListOfVariations.size() != 1)
                continue;
            for (const QString& className : course.ListOfCategories) {
                const auto found = classes.constFind(className.toCaseFolded());
                if (found == classes.constEnd())
                    continue;
                link.ParamByName(QStringLiteral("CourseID")).SetValue(course.InsertedID);
                link.ParamByName(QStringLiteral("CategoryID")).SetValue(*found);
                // A class named by several courses is linked again each time; the last course
                // wins.
                link.ExecSQL();
            }
        }
    }

    const TFirebirdManager& fDatabase;
    TCourseImportOptions fOptions;
    QString fStage;
    // Every statement of the store joins this object's transaction.
    std::unique_ptr<TIBCQueryWithTransaction> fQuery;
    std::unique_ptr<TFbQuery> fUpdate, fInsertGroup, fInsertCourse, fLink;
};

} // namespace

std::vector<std::pair<QString, int>> LoadStageCourses(TFbQuery& aQuery, int aStage)
{
    // The pairs are (name, ID) in ID order, so the planner's first course of a name is the oldest.
    aQuery.SetSQL(QStringLiteral("select ID, CourseName from qrvCourse where Stage=:Stage order by ID"));
    aQuery.ParamByName(QStringLiteral("Stage")).SetValue(aStage);
    std::vector<std::pair<QString, int>> courses;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        courses.emplace_back(aQuery.Field(1).AsString(), aQuery.Field(0).AsInteger());
    aQuery.Close();
    return courses;
}

std::vector<std::pair<QString, int>> LoadClassNames(TFbQuery& aQuery)
{
    // Classes of every stage are loaded; the table has no stage filter here.
    aQuery.SetSQL(QStringLiteral("select ID, CategoryName from qrvCategory order by ID"));
    std::vector<std::pair<QString, int>> classes;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        classes.emplace_back(aQuery.Field(1).AsString(), aQuery.Field(0).AsInteger());
    aQuery.Close();
    return classes;
}

bool StoreImportedCourses(std::vector<TImportCourse>& aCourses, const TCourseImportOptions& aOptions,
    const TFirebirdManager& aDatabase)
{
    try {
        TCourseStore(aDatabase, aOptions).Store(aCourses);
        return true;
    } catch (const std::exception& error) {
        // The store's own transaction is rolled back as it goes.
        for (TImportCourse& course : aCourses)
            course.InsertedID = 0;
        // Logging is skipped when no logger is set.
        if (ProgramLogger)
            ProgramLogger->FatalError(
                QStringLiteral("TImportCoursesForm.StoreCourses: ") + QString::fromUtf8(error.what()));
        return false;
    }
}
