/*
 * Supports the start organisation: it opens queries on the competition database, asks Yes/No
 * questions, and logs and shows saving errors. It also loads and saves the per-stage start
 * settings (start box, first start, interval) of classes, courses and first controls. The savers
 * take the caller's query, so several writes can share one transaction that the caller commits.
 * LoadFirstControlsForStartTimes derives the first controls from courses, so the courses must be
 * loaded first. ClearConflictingStartSettings removes start settings wherever two linked levels
 * both carry a start box, all in one transaction, and puts the in-memory values back if any write
 * fails.
 */
#include "startorg/StartOrganizationData.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "core/db/Lookups.h"

#include <algorithm>
#include <stdexcept>

std::unique_ptr<TFbQuery> NewCompetitionQuery(bool aAutoCommit)
{
    // Throwing EFirebirdError here lets callers that catch database errors also handle a closed
    // competition.
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return CompetitionDatabase->GetFirebirdQueryObject(nullptr, aAutoCommit, true);
}

QString GetCourseFirstControlCode(const qrvCourse& aCourse)
{
    // The code is trimmed, so a code of only spaces counts as no first control and padded codes
    // compare equal.
    return aCourse.GetFirstControl().trimmed();
}

bool IsConfirmed(const QString& aQuestion)
{
    // Only Yes confirms; No and Cancel both refuse.
    return MessageDlg(aQuestion, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        == TModalResult::mrYes;
}

QString ErrorCause(const std::exception& aError)
{
    return QString::fromUtf8(aError.what());
}

// The log line carries aContext to locate the failure, and it is written only when a logger
// exists; the returned user text holds just the translated message and the cause.
QString LogSavingError(const QString& aContext, const std::exception& aError)
{
    if (ProgramLogger)
        ProgramLogger->Error(aContext + QStringLiteral(": ") + ErrorCause(aError));
    return Tr(QStringLiteral("STR_ERROR_SAVING_DATA"),
               QStringLiteral("Error occured while saving saving data."))
        + QStringLiteral("\n\n") + ErrorCause(aError);
}

void ShowSavingError(const QString& aContext, const std::exception& aError)
{
    ShowErrorMessage(LogSavingError(aContext, aError));
}

namespace {

void SaveStageSettings(const QString& aTable, int aID, const Variant& aStartBox, const Variant& aFirstStart,
    const Variant& aStartInterval, TFbQuery& aQuery, int aStage)
{
    // StageColumn supplies the stage-specific column names. The values are bound parameters, so a
    // Null value clears its column. Only the row with aID is changed.
    aQuery.SetSQL(QStringLiteral("update ") + aTable + QStringLiteral(" set ")
        + StageColumn(QStringLiteral("STARTBOX"), aStage) + QStringLiteral(" =:pStartBox, ")
        + StageColumn(QStringLiteral("FIRSTSTART"), aStage) + QStringLiteral("=:pFirstStart, ")
        + StageColumn(QStringLiteral("STARTINTERVAL"), aStage) + QStringLiteral("=:pStartInterval where ID=")
        + QString::number(aID));
    aQuery.ParamByName(QStringLiteral("pStartBox")).SetValue(aStartBox);
    aQuery.ParamByName(QStringLiteral("pFirstStart")).SetValue(aFirstStart);
    aQuery.ParamByName(QStringLiteral("pStartInterval")).SetValue(aStartInterval);
    aQuery.ExecSQL();
}

// The left outer join keeps classes with no running competitor, whose NumRunners is then null.
// Only competitors whose IsRunning column for the stage is 1 are counted.
QString RunnerCountSQL(int aStage)
{
    return QStringLiteral(
               "select * from qrvCategory left outer join (select CategoryID, count(*) as NumRunners "
               "from qrvCategory, qrvCompetitor where CategoryID = qrvCategory.ID and ")
        + StageColumn(QStringLiteral("IsRunning"), aStage)
        + QStringLiteral("=1 group by CategoryID) as CountRunners on qrvCategory.ID=CountRunners.CategoryID");
}

// A null connection stands for the shared competition connection.
TPersistentObjectLoader SharedLoader()
{
    return TPersistentObjectLoader(nullptr, CompetitionDatabase);
}

TCoursesForStartTimes LoadCourses()
{
    // Courses are not filtered by stage here; each one carries its own Stage.
    return SharedLoader().LoadCollection<TCourseForStartTimes>(QStringLiteral("select * from qrvCourse"));
}

} // namespace

void SaveCategoryStartSettings(const qrvCategory& aCategory, TFbQuery& aQuery, int aStage)
{
    SaveStageSettings(QStringLiteral("qrvCategory"), aCategory.ID, aCategory.GetStartBox(aStage),
        aCategory.GetFirstStart(aStage), aCategory.GetStartInterval(aStage), aQuery, aStage);
}

void SaveCourseStartSettings(const qrvCourse& aCourse, TFbQuery& aQuery, int aStage)
{
    SaveStageSettings(QStringLiteral("qrvCourse"), aCourse.ID, aCourse.GetStartBox(aStage),
        aCourse.GetFirstStart(aStage), aCourse.GetStartInterval(aStage), aQuery, aStage);
}

void SaveFirstControlStartSettings(qrvFirstControl& aFirstControl, TFbQuery& aQuery, int aStage)
{
    // The row is looked up by code and stage instead of trusting aFirstControl.ID, and the
    // object's ID is set from whichever row is written.
    aQuery.SetSQL(QStringLiteral("select * from qrvFirstControl where Stage=:pStage and Code=:pCode"));
    aQuery.ParamByName(QStringLiteral("pStage")).SetValue(aStage);
    aQuery.ParamByName(QStringLiteral("pCode")).SetValue(aFirstControl.Code);
    aQuery.Open();
    const bool found = !aQuery.Eof();
    // The row of this code and stage, also one another station inserted since this one was made.
    const int foundID = found ? aQuery.FieldByName(QStringLiteral("ID")).AsInteger() : 0;
    aQuery.Close();
    if (!found) {
        // The new row's ID comes back through "returning ID" and is read from the RET_ID parameter
        // after ExecSQL.
        aQuery.SetSQL(QStringLiteral("insert into qrvFirstControl (CODE, STAGE, STARTBOX, FIRSTSTART, "
                                     "STARTINTERVAL) values(:pCode, :pStage, :pStartBox, :pFirstStart, "
                                     ":pStartInterval) returning ID"));
        aQuery.ParamByName(QStringLiteral("pStage")).SetValue(aStage);
        aQuery.ParamByName(QStringLiteral("pCode")).SetValue(aFirstControl.Code);
    } else {
        aQuery.SetSQL(
            QStringLiteral("update qrvFirstControl set STARTBOX =:pStartBox, FIRSTSTART=:pFirstStart, "
                           "STARTINTERVAL=:pStartInterval where ID=")
            + QString::number(foundID));
    }
    // These three parameters are bound after SetSQL for either statement, since both statements
    // name them.
    aQuery.ParamByName(QStringLiteral("pStartBox")).SetValue(aFirstControl.StartBox);
    aQuery.ParamByName(QStringLiteral("pFirstStart")).SetValue(aFirstControl.FirstStart);
    aQuery.ParamByName(QStringLiteral("pStartInterval")).SetValue(aFirstControl.StartInterval);
    aQuery.ExecSQL();
    aFirstControl.ID = found ? foundID : aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();
    // From here on, IsLoaded marks the object as backed by a database row.
    aFirstControl.IsLoaded = true;
}

TCategoriesForStartTimes LoadCategoriesWithRunnerCount(int aStage)
{
    return SharedLoader().LoadCollection<TCategoryForStartTimes>(RunnerCountSQL(aStage));
}

TCategoriesAndCourses LoadCategoriesAndCourses(int aStage)
{
    TCategoriesAndCourses data;
    data.Categories = LoadCategoriesWithRunnerCount(aStage);
    data.Courses = LoadCourses();
    return data;
}

TStartOrganizationData LoadStartOrganizationData(int aStage)
{
    TStartOrganizationData data;
    data.Categories = LoadCategoriesWithRunnerCount(aStage);
    data.Courses = LoadCourses();
    // Unlike LoadCategoriesAndCourses, this also loads the course groups.
    data.CourseGroups = SharedLoader().LoadCollection<qrvCourseGroup>();
    return data;
}

TFirstControlForStartTimes* FindFirstControl(
    const TFirstControlsForStartTimes& aFirstControls, const QString& aCode, int aStage)
{
    return FindFirstControlByCode(aCode, aFirstControls, aStage);
}

TFirstControlsForStartTimes LoadFirstControlsForStartTimes(
    const TCoursesForStartTimes& aCourses, TFbQuery* aQuery)
{
    // Every stored first control is read; NumRunners is given as 0 because the statement counts
    // nothing.
    TFirstControlsForStartTimes stored = SharedLoader().LoadCollection<TFirstControlForStartTimes>(
        QStringLiteral("select qrvFirstControl.*, 0 as NumRunners from qrvFirstControl"));
    TFirstControlsForStartTimes firstControls;
    // Builds one entry per distinct code and stage, in course order. Courses without a first
    // control code are skipped, and a code already taken for that stage adds nothing.
    for (const auto& course : aCourses) {
        const QString code = GetCourseFirstControlCode(*course);
        if (code.isEmpty() || FindFirstControl(firstControls, code, course->Stage))
            continue;
        // Null entries are passed over by the search.
        const auto at = std::find_if(stored.begin(), stored.end(), [&](const auto& aStored) {
            return aStored && aStored->Code == code && aStored->Stage == course->Stage;
        });
        if (at != stored.end()) {
            firstControls.push_back(std::move(*at));
            // Erasing the match leaves in stored only the rows that no course uses.
            stored.erase(at);
            continue;
        }
        // A code with no stored row gets a new object bound to the competition database and to
        // aQuery; nothing is written for it here.
        auto created = std::make_unique<TFirstControlForStartTimes>();
        created->SetFirebirdManager(CompetitionDatabase);
        created->SetQuery(aQuery);
        created->Code = code;
        created->Stage = course->Stage;
        firstControls.push_back(std::move(created));
    }
    // Delete is called for each stored first control that matches no course's first control at its
    // stage.
    for (const auto& unused : stored)
        unused->Delete();
    return firstControls;
}

namespace {

// The start settings of every item, to put back when clearing fails.
struct TStoredSettings
{
    struct TStages
    {
        TStageValues StartBox, FirstStart, StartInterval;
    };
    // ID and IsLoaded are kept as well, because saving a first control can give it a new ID from
    // an insert.
    struct TFirstControl
    {
        Variant StartBox, FirstStart, StartInterval;
        int ID = 0;
        bool IsLoaded = false;
    };
    std::vector<TStages> Categories;
    std::vector<TStages> Courses;
    std::vector<TFirstControl> FirstControls;
};

template <class Item> TStoredSettings::TStages StagesOf(const Item& aItem)
{
    return { aItem.StartBox, aItem.FirstStart, aItem.StartInterval };
}

template <class Item> void PutBack(Item& aItem, const TStoredSettings::TStages& aStages)
{
    aItem.StartBox = aStages.StartBox;
    aItem.FirstStart = aStages.FirstStart;
    aItem.StartInterval = aStages.StartInterval;
}

// A start box counts as set when it is not empty; an item with only a first start or an interval
// does not count as organising starts.
bool IsSet(const Variant& aStartBox)
{
    return !aStartBox.isEmpty();
}

} // namespace

bool ClearConflictingStartSettings(TCategoriesForStartTimes& aCategories, TCoursesForStartTimes& aCourses,
    TFirstControlsForStartTimes& aFirstControls, const qrvCompetition& aCompetition)
{
    // The snapshot is taken before any change and is restored by index, so the entries of the
    // three collections must stay in place until the catch.
    TStoredSettings before;
    for (const auto& category : aCategories)
        before.Categories.push_back(StagesOf(*category));
    for (const auto& course : aCourses)
        before.Courses.push_back(StagesOf(*course));
    for (const auto& control : aFirstControls)
        before.FirstControls.push_back({ control->StartBox, control->FirstStart, control->StartInterval,
            control->ID, control->IsLoaded });

    try {
        auto query = NewCompetitionQuery(false);
        // The lambdas capture stage by reference, so each clears the columns of the stage the loop
        // is currently at.
        int stage = 0;
        const auto clearCategory = [&](qrvCategory& aCategory) {
            aCategory.SetStartBox(stage, Variant::Null());
            aCategory.SetFirstStart(stage, Variant::Null());
            aCategory.SetStartInterval(stage, Variant::Null());
            SaveCategoryStartSettings(aCategory, *query, stage);
        };
        const auto clearCourse = [&](qrvCourse& aCourse) {
            aCourse.SetStartBox(stage, Variant::Null());
            aCourse.SetFirstStart(stage, Variant::Null());
            aCourse.SetStartInterval(stage, Variant::Null());
            SaveCourseStartSettings(aCourse, *query, stage);
        };
        const auto clearFirstControl = [&](qrvFirstControl& aFirstControl) {
            aFirstControl.StartBox = Variant::Null();
            aFirstControl.FirstStart = Variant::Null();
            aFirstControl.StartInterval = Variant::Null();
            SaveFirstControlStartSettings(aFirstControl, *query, stage);
        };
        // The course's first control of the stage when it carries a start box.
        const auto organisedFirstControl = [&](const qrvCourse& aCourse) -> TFirstControlForStartTimes* {
            TFirstControlForStartTimes* control
                = FindFirstControl(aFirstControls, GetCourseFirstControlCode(aCourse), stage);
            return control && IsSet(control->StartBox) ? control : nullptr;
        };

        // Stages beyond MaxStages are not visited.
        const int stages = std::min(aCompetition.NumberOfStages, MaxStages);
        for (stage = 1; stage <= stages; ++stage) {
            // When Set_CoursesType is 1, every class with a start box in the stage is cleared
            // before the other rules run, so those classes take part in none of them.
            if (aCompetition.Set_CoursesType == 1)
                for (const auto& category : aCategories)
                    if (IsSet(category->GetStartBox(stage)))
                        clearCategory(*category);
            // A class with a start box and a course group makes every course of that group lose
            // its settings, while the class keeps its own.
            for (const auto& category : aCategories) {
                const Variant group = category->GetGroupID(stage);
                if (!IsSet(category->GetStartBox(stage)) || group.isEmpty())
                    continue;
                for (const auto& course : aCourses)
                    if (course->GroupID == group)
                        clearCourse(*course);
            }
            // When a class with a start box runs a course that also has one, both are cleared.
            // When that course's first control has a start box, the control and the class are
            // cleared too. Example: class A on course C, both with a start box, ends with neither
            // having one. The two checks run independently, so a class can be cleared twice.
            for (const auto& category : aCategories) {
                if (!IsSet(category->GetStartBox(stage)) || category->GetCourseID(stage).isEmpty())
                    continue;
                qrvCourse* course = FindCourseByID(category->GetCourseID(stage), aCourses);
                if (!course)
                    continue;
                if (IsSet(course->GetStartBox(stage))) {
                    clearCourse(*course);
                    clearCategory(*category);
                }
                if (TFirstControlForStartTimes* control = organisedFirstControl(*course)) {
                    clearFirstControl(*control);
                    clearCategory(*category);
                }
            }
            // This runs after the class rules, so courses cleared there no longer count. A course
            // still holding a start box whose first control also has one loses its settings,
            // together with that control's settings.
            for (const auto& course : aCourses) {
                if (!IsSet(course->GetStartBox(stage)))
                    continue;
                if (TFirstControlForStartTimes* control = organisedFirstControl(*course)) {
                    clearFirstControl(*control);
                    clearCourse(*course);
                }
            }
        }
        // The clears of every stage are committed at once here.
        query->Transaction()->Commit();
        return true;
    } catch (const std::exception& e) {
        // The query's own transaction rolled back as it went; memory follows the database.
        for (std::size_t i = 0; i < aCategories.size() && i < before.Categories.size(); ++i)
            PutBack(*aCategories[i], before.Categories[i]);
        for (std::size_t i = 0; i < aCourses.size() && i < before.Courses.size(); ++i)
            PutBack(*aCourses[i], before.Courses[i]);
        // ID and IsLoaded are restored too, because an insert made while clearing may have given a
        // first control an ID that no longer has a row.
        for (std::size_t i = 0; i < aFirstControls.size() && i < before.FirstControls.size(); ++i) {
            const auto& stored = before.FirstControls[i];
            auto& control = *aFirstControls[i];
            control.StartBox = stored.StartBox;
            control.FirstStart = stored.FirstStart;
            control.StartInterval = stored.StartInterval;
            control.ID = stored.ID;
            control.IsLoaded = stored.IsLoaded;
        }
        ShowSavingError(QStringLiteral("Clearing conflicting start settings failed"), e);
        return false;
    }
}
