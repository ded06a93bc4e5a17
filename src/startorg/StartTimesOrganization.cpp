/*
 * Holds the classes, courses, course groups and first controls of one stage, plus hash indexes of
 * raw pointers into those owned lists. ReloadData loads everything and hands it to SetData, which
 * takes ownership and calls BuildIndexes. It then counts runners through the window's own query
 * and clears conflicting settings. ClearData empties the indexes before the lists they point into.
 * The lookup methods and FindItem answer questions from the indexes. FindItem splits a key of the
 * form "kind_rest".
 */
#include "startorg/StartTimesOrganization.h"

#include "core/db/FirebirdDBHelper.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Empty vectors returned by reference when nothing is indexed, so callers always get a reference
// that stays valid.
const std::vector<TCategoryForStartTimes*> NoCategories;
const std::vector<TCourseForStartTimes*> NoCourses;

// Running competitors per course of the stage: the competitor's own course of the stage, else its
// class's.
QString CourseRunnersSQL(int aStage)
{
    // The left outer join keeps competitors without a class. Coalesce takes the competitor's own
    // course for the stage, else its class's. The inner join then drops anyone with neither, and
    // only running competitors on courses of pStage are counted.
    return QStringLiteral(
               "select qrvCourse.CourseName, qrvCourse.ID as CourseID, count(*) as NumRunners from "
               "(select qrvCompetitor.ID, qrvCompetitor.")
        + StageColumn(QStringLiteral("IsRunning"), aStage)
        + QStringLiteral(" as IsRunning, coalesce(qrvCompetitor.")
        + StageColumn(QStringLiteral("CourseID"), aStage) + QStringLiteral(", qrvCategory.")
        + StageColumn(QStringLiteral("CourseID"), aStage)
        + QStringLiteral(") as CourseID from qrvCompetitor left outer join qrvCategory on "
                         "qrvCategory.ID = qrvCompetitor.CategoryID) AAA "
                         "inner join qrvCourse on qrvCourse.ID = AAA.CourseID "
                         "where AAA.IsRunning = 1 and qrvCourse.Stage = :pStage "
                         "group by qrvCourse.CourseName, qrvCourse.ID");
}

} // namespace

TStartTimesOrganization::TStartTimesOrganization() = default;

TStartTimesOrganization::~TStartTimesOrganization()
{
    ClearData();
}

void TStartTimesOrganization::ClearData()
{
    fFirstControlOfCode.clear();
    fCoursesOfCode.clear();
    fClassesOfCourse.clear();
    fCourseByID.clear();
    fCategoryByID.clear();
    fFirstControls.clear();
    fCourseGroups.clear();
    fCourses.clear();
    fCategories.clear();
}

void TStartTimesOrganization::SetData(
    int aStage, TStartOrganizationData aData, TFirstControlsForStartTimes aFirstControls)
{
    // The result is discarded; the call is made only for the stage check it performs.
    StageColumn(QString(), aStage); // checks the stage
    ClearData();
    fStage = aStage;
    fCategories = std::move(aData.Categories);
    fCourses = std::move(aData.Courses);
    fCourseGroups = std::move(aData.CourseGroups);
    fFirstControls = std::move(aFirstControls);
    BuildIndexes();
}

void TStartTimesOrganization::ReloadData(int aStage, const qrvCompetition& aCompetition)
{
    StageColumn(QString(), aStage);
    // Both checks come before ClearData, so a bad stage leaves the held data untouched.
    if (aStage > aCompetition.NumberOfStages)
        throw std::invalid_argument("stage outside the competition: " + std::to_string(aStage));
    ClearData();
    try {
        // Created once and reused by later reloads and counts.
        if (!fQuery)
            fQuery = NewCompetitionQuery(true);
        TStartOrganizationData data = LoadStartOrganizationData(aStage);
        TFirstControlsForStartTimes controls = LoadFirstControlsForStartTimes(data.Courses, fQuery.get());
        SetData(aStage, std::move(data), std::move(controls));
        UpdateNumberOfRunners();
    } catch (...) {
        // Leaves nothing half-loaded behind. The clearing of conflicting settings runs outside
        // this try, so its errors pass on without this cleanup.
        ClearData();
        throw;
    }
    ClearConflictingStartSettings(fCategories, fCourses, fFirstControls, aCompetition);
}

// Expects empty indexes, which SetData guarantees by clearing first. For a repeated class ID the
// later class replaces the earlier one, because QHash::insert overwrites. For courses and
// first-control codes the first one is kept. Only courses of the stage with a non-empty
// first-control code are listed per code.
void TStartTimesOrganization::BuildIndexes()
{
    for (const auto& category : fCategories) {
        fCategoryByID.insert(category->ID, category.get());
    }
    for (const auto& course : fCourses) {
        if (!fCourseByID.contains(course->ID))
            fCourseByID.insert(course->ID, course.get());
        if (IsCourseOfStage(*course)) {
            const QString code = GetCourseFirstControlCode(*course);
            if (!code.isEmpty())
                fCoursesOfCode[code].push_back(course.get());
        }
    }
    for (const auto& category : fCategories) {
        const Variant courseID = category->GetCourseID(fStage);
        if (courseID.isNumber())
            fClassesOfCourse[courseID.toInt()].push_back(category.get());
    }
    for (const auto& control : fFirstControls)
        if (IsFirstControlOfStage(*control) && !fFirstControlOfCode.contains(control->Code))
            fFirstControlOfCode.insert(control->Code, control.get());
}

// Course counts must be stored before the first-control counts, because those are sums over the
// courses.
void TStartTimesOrganization::UpdateNumberOfRunners()
{
    if (!fQuery)
        fQuery = NewCompetitionQuery(true);
    fQuery->SetSQL(CourseRunnersSQL(fStage));
    fQuery->ParamByName(QStringLiteral("pStage")).SetValue(fStage);
    fQuery->Open();
    while (!fQuery->Eof()) {
        // Rows for a course ID that is not indexed are skipped.
        if (TCourseForStartTimes* course
            = FindCourse(fQuery->FieldByName(QStringLiteral("CourseID")).AsInteger()))
            course->NumRunners = fQuery->FieldByName(QStringLiteral("NumRunners")).AsInteger();
        fQuery->Next();
    }
    fQuery->Close();
    for (const auto& control : fFirstControls)
        if (IsFirstControlOfStage(*control))
            control->NumRunners = GetNumRunnersForFirstControl(control->Code);
}

// Courses that belong to a group are left out of the sum.
int TStartTimesOrganization::GetNumRunnersForFirstControl(const QString& aCode) const
{
    int count = 0;
    for (const TCourseForStartTimes* course : CoursesOfFirstControl(aCode))
        if (course->GroupID.isEmpty())
            count += course->NumRunners;
    return count;
}

TCourseForStartTimes* TStartTimesOrganization::CourseOf(const qrvCategory& aCategory) const
{
    const Variant courseID = aCategory.GetCourseID(fStage);
    return courseID.isNumber() ? FindCourse(courseID.toInt()) : nullptr;
}

QString TStartTimesOrganization::GetCategoryFirstControlCode(const qrvCategory& aCategory) const
{
    const TCourseForStartTimes* course = CourseOf(aCategory);
    return course ? GetCourseFirstControlCode(*course) : QString();
}

// Trims the code the same way CoursesOfFirstControl does, so lookups match however the code was
// padded.
TFirstControlForStartTimes* TStartTimesOrganization::FirstControlOf(const QString& aCode) const
{
    const QString code = aCode.trimmed();
    return code.isEmpty() ? nullptr : fFirstControlOfCode.value(code, nullptr);
}

const std::vector<TCategoryForStartTimes*>& TStartTimesOrganization::ClassesOfCourse(
    const qrvCourse& aCourse) const
{
    const auto it = fClassesOfCourse.constFind(aCourse.ID);
    return it == fClassesOfCourse.constEnd() ? NoCategories : *it;
}

const std::vector<TCourseForStartTimes*>& TStartTimesOrganization::CoursesOfFirstControl(
    const QString& aCode) const
{
    const auto it = fCoursesOfCode.constFind(aCode.trimmed());
    return it == fCoursesOfCode.constEnd() ? NoCourses : *it;
}

// The kind is the text before the first '_', and the rest is everything after it. Examples: "1_12"
// gives class 12, and "3_S_1" looks up first-control code "S_1". Kinds 1, 2 and 4 need a numeric
// rest, so "4_x" returns none.
TOrganizationItem TStartTimesOrganization::FindItem(const QString& aKey) const
{
    const QString kind = aKey.section(QLatin1Char('_'), 0, 0);
    const QString rest = aKey.section(QLatin1Char('_'), 1);
    bool isNumber = false;
    const int id = rest.toInt(&isNumber);
    if (kind == QLatin1String("1") && isNumber)
        return FindCategory(id);
    if (kind == QLatin1String("2") && isNumber)
        return FindCourse(id);
    if (kind == QLatin1String("3"))
        return FirstControlOf(rest);
    if (kind == QLatin1String("4") && isNumber)
        for (const auto& group : fCourseGroups)
            if (group->ID == id)
                return group.get();
    return {};
}

TCategoryForStartTimes* TStartTimesOrganization::FindCategory(int aID) const
{
    return fCategoryByID.value(aID, nullptr);
}

TCourseForStartTimes* TStartTimesOrganization::FindCourse(int aID) const
{
    return fCourseByID.value(aID, nullptr);
}

// Classes are not filtered by stage, because their box is read for fStage. Courses and first
// controls belong to a single stage, so those of other stages are skipped.
std::vector<TOrganizationItem> TStartTimesOrganization::OrganizedItems() const
{
    std::vector<TOrganizationItem> items;
    for (const auto& category : fCategories)
        if (!category->GetStartBox(fStage).isEmpty())
            items.emplace_back(category.get());
    for (const auto& course : fCourses)
        if (IsCourseOfStage(*course) && !course->GetStartBox(fStage).isEmpty())
            items.emplace_back(course.get());
    for (const auto& control : fFirstControls)
        if (IsFirstControlOfStage(*control) && !control->StartBox.isEmpty())
            items.emplace_back(control.get());
    return items;
}

// Non-numeric boxes are ignored.
int TStartTimesOrganization::GetLastUsedBox() const
{
    int last = 0;
    for (const TOrganizationItem& item : OrganizedItems()) {
        const Variant box = item.StartBox(fStage);
        if (box.isNumber())
            last = std::max(last, box.toInt());
    }
    return last;
}
