/*
 * Decides for each imported course whether storing inserts, updates or skips it. In the reuse mode
 * the planner remembers the first ID for each exact course name, seeded from the stage's courses
 * and extended as rows are stored.
 */
#include "entries/CourseImportPlan.h"

QString StoredCourseName(const TImportCourse& aCourse, const TImportVariation& aVariation)
{
    // One variation keeps the bare name "A"; two give "A - 1" and "A - 2".
    if (aCourse.ListOfVariations.size() > 1)
        return aCourse.CourseName + QStringLiteral(" - ") + aVariation.VariationName;
    return aCourse.CourseName;
}

TCourseImportPlanner::TCourseImportPlanner(
    TCourseImportMode aMode, const std::vector<std::pair<QString, int>>& aStageCourses)
    : fMode(aMode)
{
    // The other modes never look names up, so the hash stays empty.
    if (fMode != TCourseImportMode::UseExistingCourses)
        return;
    for (const auto& [name, id] : aStageCourses)
        Stored(name, id);
}

TCourseImportPlanner::TStep TCourseImportPlanner::Plan(const TImportCourse& aCourse) const
{
    if (fMode == TCourseImportMode::UseExistingCourses) {
        const auto found = fByName.constFind(aCourse.CourseName);
        if (found != fByName.constEnd()) {
            // A matched course with several variations, or none, stays as it is: one row cannot
            // take a group.
            return { aCourse.ListOfVariations.size() == 1 ? TCourseImportAction::Update
                                                          : TCourseImportAction::LeaveUnchanged,
                *found };
        }
    }
    if (aCourse.ListOfVariations.empty())
        return { TCourseImportAction::Nothing, 0 };
    return { TCourseImportAction::Insert, 0 };
}

void TCourseImportPlanner::Stored(const QString& aCourseName, int aID)
{
    if (fMode == TCourseImportMode::UseExistingCourses && !fByName.contains(aCourseName))
        fByName.insert(aCourseName, aID);
}
