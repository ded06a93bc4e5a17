#pragma once

#include "entries/EditOutcome.h"

#include <QString>
#include <optional>
#include <vector>

class TEditRecord;
class TFirebirdManager;

// The competition's classes (qrvCategory) and what the classes window does with them and with the
// courses of a stage. For a stage n a class is linked to a course (CourseID<n>), to a course group
// (GroupID<n>) or to nothing, never to both.

// What the classes window offers for the competition's courses type (Set_CoursesType): 0 normal,
// 1 colour-coded event (competitors choose their courses), 2 courses use loops.
struct TCoursesTypeRules
{
    bool LinkCommands = false; // link, unlink and the linking wizard
    bool CourseColumn = false; // the classes grid's course column
    bool GroupCommand = false; // "Set course groups"
    bool GroupColumn = false; // the classes grid's group column
    bool GroupCourses = false; // the courses grid is grouped by course group
};
TCoursesTypeRules CoursesTypeRules(int aCoursesType);

// The class dialog's check: a class name.
TEditOutcome CheckClass(const TEditRecord& aClass);
// Checks and stores the class, then clears the course choices its courses type no longer allows,
// stage by stage (all ten): kept in a colour-coded event; with loops kept where the class is linked
// to a group; otherwise the competitors' own courses of the stage and the class's group link are
// cleared. All in one transaction; a failure (STR_CANT_UPDATE_DATA) stores nothing.
TEditOutcome SaveClass(TEditRecord& aClass, int aCoursesType);

// Whether any competitor belongs to the class.
bool ClassHasCompetitors(const TFirebirdManager& aDatabase, int aClassID);
// The classes that may take over the competitors of aClassID: every other class, in table order.
struct TClassChoice
{
    int ID = 0;
    QString Name;
};
std::vector<TClassChoice> ClassesForMovingCompetitors(const TFirebirdManager& aDatabase, int aClassID);
// Deletes a class; with aNewClassID its competitors move there first, in the same transaction.
// A foreign-key failure (competitors left in the class, or the new class gone) gives
// STR_CANT_DELETE_CLASS and changes nothing.
TEditOutcome DeleteClass(const TFirebirdManager& aDatabase, int aClassID, std::optional<int> aNewClassID);
// Deletes a course; refused (STR_CANT_DELETE_COURSE) while a class or a competitor uses it.
TEditOutcome DeleteCourse(const TFirebirdManager& aDatabase, int aCourseID);

// Whether the stage has a course group.
bool StageHasCourseGroups(const TFirebirdManager& aDatabase, int aStage);
