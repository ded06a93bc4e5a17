#pragma once

#include "core/db/DBSchema.h"

#include <QString>
#include <memory>
#include <vector>

class TFbQuery;

// The data of start organisation: the start items of a stage (classes, courses and first
// controls, each with a start box, a first start and a start interval per stage, in hundredths)
// with their runner counts, the writing of one item's settings, and the clearing of settings that
// two levels hold at once, so that a group of runners is organised by one level only. A setting is
// "set" when its start box is not Null.

using TCategoriesForStartTimes = std::vector<std::unique_ptr<TCategoryForStartTimes>>;
using TCoursesForStartTimes = std::vector<std::unique_ptr<TCourseForStartTimes>>;
using TFirstControlsForStartTimes = std::vector<std::unique_ptr<TFirstControlForStartTimes>>;
using TCourseGroups = std::vector<std::unique_ptr<qrvCourseGroup>>;

// A query with a connection and a transaction of its own on the open competition database. Raises
// EFirebirdError when no competition database is open.
std::unique_ptr<TFbQuery> NewCompetitionQuery(bool aAutoCommit);

// The code of the course's first control as first-control items know it: Control1 without the
// blanks around it, empty when the course has none. Every comparison with a first control's code
// goes through this.
QString GetCourseFirstControlCode(const qrvCourse& aCourse);

// Write the item's three settings of aStage on aQuery (Null as NULL); the caller commits or rolls
// back. Database errors pass on.
void SaveCategoryStartSettings(const qrvCategory& aCategory, TFbQuery& aQuery, int aStage);
void SaveCourseStartSettings(const qrvCourse& aCourse, TFbQuery& aQuery, int aStage);
// Updates the row of the first control's code and stage, or inserts one; the object then carries
// that row's ID (marked loaded).
void SaveFirstControlStartSettings(qrvFirstControl& aFirstControl, TFbQuery& aQuery, int aStage);

// The loads read through the shared competition connection; database errors pass on.

// Every class with NumRunners, the number of its competitors running in aStage (0 when none).
TCategoriesForStartTimes LoadCategoriesWithRunnerCount(int aStage);

struct TCategoriesAndCourses
{
    TCategoriesForStartTimes Categories;
    TCoursesForStartTimes Courses;
};
// The classes as above and every course (NumRunners 0).
TCategoriesAndCourses LoadCategoriesAndCourses(int aStage);

struct TStartOrganizationData
{
    TCategoriesForStartTimes Categories;
    TCoursesForStartTimes Courses;
    TCourseGroups CourseGroups;
};
// The classes and courses as above and every course group.
TStartOrganizationData LoadStartOrganizationData(int aStage);

// The first controls of the courses, one per code and course stage, in course order: the stored
// row of that code and stage when there is one, else a new unsaved object that writes on aQuery.
// Courses without a first control are passed over. Stored rows that no course uses any more are
// deleted from the database (each committed at once).
TFirstControlsForStartTimes LoadFirstControlsForStartTimes(
    const TCoursesForStartTimes& aCourses, TFbQuery* aQuery);

// The first control of aCode in aStage, or null.
TFirstControlForStartTimes* FindFirstControl(
    const TFirstControlsForStartTimes& aFirstControls, const QString& aCode, int aStage);

// For every stage of the competition: in a colour-coded event (Set_CoursesType 1) every class
// setting is cleared; a class organised directly clears the courses of its course group; a class
// and its own course, a class and its course's first control, and a course and its first control
// that are organised together both lose their settings. Cleared items are written at once in one
// transaction of its own, committed after the last stage. Never raises: on a failure nothing is
// stored, the objects get their former values back, the cause is logged and shown
// (STR_ERROR_SAVING_DATA), and the result is false.
bool ClearConflictingStartSettings(TCategoriesForStartTimes& aCategories, TCoursesForStartTimes& aCourses,
    TFirstControlsForStartTimes& aFirstControls, const qrvCompetition& aCompetition);

// Asks aQuestion as a warning with Yes, No and Cancel; true only for Yes.
bool IsConfirmed(const QString& aQuestion);

// The cause of a failure, for the user: the database's own text, or the exception's.
QString ErrorCause(const std::exception& aError);
// Logs aContext with the cause and gives the message for the user: STR_ERROR_SAVING_DATA followed by
// the cause.
QString LogSavingError(const QString& aContext, const std::exception& aError);
// Logs as LogSavingError does and shows its message.
void ShowSavingError(const QString& aContext, const std::exception& aError);
