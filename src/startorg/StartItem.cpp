/*
 * Builds a start item from a category, a course or a first control: the first two read their
 * settings for aStage through the per-stage getters, while a first control carries its own stage
 * and plain fields.
 */
#include "startorg/StartItem.h"

#include "core/db/DBSchema.h"

TStartItem StartItemOf(const qrvCategory& aCategory, int aStage)
{
    return { TStartItemKind::Category, aCategory.ID, aCategory.CategoryName, aStage,
        aCategory.GetStartBox(aStage), aCategory.GetFirstStart(aStage), aCategory.GetStartInterval(aStage) };
}

TStartItem StartItemOf(const qrvCourse& aCourse, int aStage)
{
    return { TStartItemKind::Course, aCourse.ID, aCourse.CourseName, aStage, aCourse.GetStartBox(aStage),
        aCourse.GetFirstStart(aStage), aCourse.GetStartInterval(aStage) };
}

TStartItem StartItemOf(const qrvFirstControl& aFirstControl)
{
    return { TStartItemKind::FirstControl, aFirstControl.ID, aFirstControl.Code, aFirstControl.Stage,
        aFirstControl.StartBox, aFirstControl.FirstStart, aFirstControl.StartInterval };
}
